#version 430 core
// An image taken down to a reduced blur target: a tent twice a block wide around each block's
// centre. The bright image goes as four filtered taps along each axis (offsets in texels of the
// image read; a tap of weight 0 where a narrower tent needs fewer), sixteen fetches. With
// FROM_SCENE and DIVISOR defined, the scene's own image goes texel by texel, each texel keeping
// only what blooms, just as the scene program would have written it to a second target.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform vec4 tapOffsets;
uniform vec4 tapWeights;

#ifdef FROM_SCENE
// What blooms of a scene texel: the part beyond white where its luminance (kept in alpha, 0 where
// nothing may bloom) passes 1.
vec3 bright(vec4 texel) {
    return texel.a > 1.0 ? texel.rgb - vec3(1.0) : vec3(0.0);
}

void main() {
    const float d = float(DIVISOR);
    ivec2 size = textureSize(image, 0);
    // The tent's 2 x DIVISOR texels along each axis start half a block before this block.
    ivec2 first = ivec2(gl_FragCoord.xy) * DIVISOR - DIVISOR / 2;
    // Most of a frame has nothing that blooms: the alphas of the tent's texels, four by four,
    // tell. A software renderer runs both sides of a branch, but leaves a loop once no pixel of
    // its group goes on, so the texel by texel sum below is a loop that runs 0 times there.
    float most = 0.0;
    for (int j = 0; j < DIVISOR; ++j) {
        for (int i = 0; i < DIVISOR; ++i) {
            vec4 a = textureGather(image, (vec2(first + 2 * ivec2(i, j)) + 1.0) / vec2(size), 3);
            most = max(most, max(max(a.x, a.y), max(a.z, a.w)));
        }
    }
    int rows = most > 1.0 ? 2 * DIVISOR : 0;
    ivec2 last = size - 1;
    vec3 sum = vec3(0.0);
    for (int j = 0; j < rows; ++j) {
        int y = clamp(first.y + j, 0, last.y);
        vec3 row = vec3(0.0);
        for (int i = 0; i < 2 * DIVISOR; ++i) {
            int x = clamp(first.x + i, 0, last.x);
            row += bright(texelFetch(image, ivec2(x, y), 0)) * (1.0 - abs(float(i) + 0.5 - d) / d);
        }
        sum += row * (1.0 - abs(float(j) + 0.5 - d) / d);
    }
    fragColor = vec4(sum / (d * d), 1.0);
}
#else
void main() {
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec3 sum = vec3(0.0);
    for (int j = 0; j < 4; ++j) {
        vec3 row = vec3(0.0);
        for (int i = 0; i < 4; ++i) {
            row += texture(image, uv + vec2(tapOffsets[i], tapOffsets[j]) * texel).rgb * tapWeights[i];
        }
        sum += row * tapWeights[j];
    }
    fragColor = vec4(sum, 1.0);
}
#endif

#version 430 core
// The bright image taken down to a reduced blur target: a tent twice a block wide around each
// block's centre, as four filtered taps along each axis (offsets in texels of the image read;
// a tap of weight 0 where a narrower tent needs fewer). Sixteen fetches, unrolled.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform vec4 tapOffsets;
uniform vec4 tapWeights;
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

#version 430 core
// The frame on screen: scene plus bloom, tone-mapped and gamma-encoded.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform sampler2D blurImage;
const float exposure = 1.6;
const float bloomStrength = 0.9;

// pow(c, 1 / 2.2) for c in [0, 1] as a polynomial in the fourth root: within a quarter of a level
// of it, for two square roots instead of a logarithm and an exponential per channel.
vec3 toDisplay(vec3 c) {
    vec3 q = sqrt(sqrt(c));
    return q * q * (1.53369 + q * (-1.22205 + q * (1.02673 - 0.33837 * q)));
}

void main() {
    // At the scene's own size each pixel takes its texel unfiltered, a quarter of the reads of a
    // filtered fetch; a framebuffer of another size scales the image.
#ifdef SAME_SIZE
    vec3 scene = texelFetch(image, ivec2(gl_FragCoord.xy), 0).rgb;
#else
    vec3 scene = texture(image, uv).rgb;
#endif
    vec3 hdr = scene + texture(blurImage, uv).rgb * bloomStrength;
    vec3 mapped = vec3(1.0) - exp(-hdr * exposure);
    fragColor = vec4(toDisplay(mapped), 1.0);
}

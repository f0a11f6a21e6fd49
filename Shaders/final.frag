#version 430 core
// The frame on screen: scene plus bloom, tone-mapped and gamma-encoded.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform sampler2D blurImage;
const float exposure = 1.6;
const float bloomStrength = 0.9;
void main() {
    vec3 hdr = texture(image, uv).rgb + texture(blurImage, uv).rgb * bloomStrength;
    vec3 mapped = vec3(1.0) - exp(-hdr * exposure);
    fragColor = vec4(pow(mapped, vec3(1.0 / 2.2)), 1.0);
}

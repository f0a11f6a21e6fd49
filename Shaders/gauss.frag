#version 430 core
// One direction of a separable Gaussian blur in five fetches. The bloom's look was set by nine
// taps two texels apart (weights of a Gaussian with sigma of about 1.8 taps); this kernel was
// fitted so that two passes along an axis give the same glow: taps at 0 and 2 texels, and a
// filtered tap just past 4 texels standing in for the outer three. Within a level of the
// nine-tap frame at 1280 x 960.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform int horizontal;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 step = horizontal == 1 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 near = step * 2.0;
    vec2 far = step * 4.094;
    vec3 sum = texture(image, uv).rgb * 0.2028;
    sum += (texture(image, uv + near).rgb + texture(image, uv - near).rgb) * 0.1696;
    sum += (texture(image, uv + far).rgb + texture(image, uv - far).rgb) * 0.2290;
    fragColor = vec4(sum, 1.0);
}

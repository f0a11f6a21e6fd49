#version 430 core
// One direction of a separable Gaussian blur in five fetches: the centre and a filtered tap near
// and far on each side, weights and offsets (in texels) from the renderer. At the window's size
// the look's kernel: nine taps two texels apart (a Gaussian with sigma of about 1.8 taps) fitted
// so that two passes along an axis give the same glow, with taps at 0 and 2 texels and one just
// past 4 standing in for the outer three. On a reduced chain, one pass of a kernel fitted to the
// same glow.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform int horizontal;
uniform float centreWeight;
uniform float nearOffset;
uniform float nearWeight;
uniform float farOffset;
uniform float farWeight;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 step = horizontal == 1 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 near = step * nearOffset;
    vec2 far = step * farOffset;
    vec3 sum = texture(image, uv).rgb * centreWeight;
    sum += (texture(image, uv + near).rgb + texture(image, uv - near).rgb) * nearWeight;
    sum += (texture(image, uv + far).rgb + texture(image, uv - far).rgb) * farWeight;
    fragColor = vec4(sum, 1.0);
}

#version 430 core
// One direction of a separable Gaussian blur; taps two texels apart widen the glow cheaply.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform int horizontal;
const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
void main() {
    vec2 step = 2.0 / vec2(textureSize(image, 0));
    step = horizontal == 1 ? vec2(step.x, 0.0) : vec2(0.0, step.y);
    vec3 sum = texture(image, uv).rgb * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(image, uv + step * float(i)).rgb * weights[i];
        sum += texture(image, uv - step * float(i)).rgb * weights[i];
    }
    fragColor = vec4(sum, 1.0);
}

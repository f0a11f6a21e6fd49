#version 430 core
// A glowing spark: its colour well beyond white so it reads against the sky after tone mapping,
// fading out through its alpha (brightness).
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;

in vec4 sparkColour;

const float intensity = 1.8;

void main() {
    float brightness = clamp(sparkColour.a, 0.0, 1.0);
    vec3 glow = sparkColour.rgb * intensity * (0.5 + 0.5 * brightness);
    fragColor = vec4(glow, brightness);
    // The blur has already run when the particles are drawn; keep the second target defined.
    brightColor = vec4(max(glow - vec3(1.0), vec3(0.0)), brightness);
}

#version 430 core
// The sun glows beyond white so that the bloom picks it up; drawn additively.
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;
in vec2 uv;
uniform sampler2D sunTexture;
uniform vec3 viewPos;
void main() {
    vec3 glow = pow(texture(sunTexture, uv).rgb, vec3(2.2)) * 4.0;
    fragColor = vec4(glow, 1.0);
    brightColor = vec4(max(glow - vec3(1.0), vec3(0.0)), 1.0);
}

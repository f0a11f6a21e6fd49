#version 430 core
// Shows the sun's depth as grey.
out vec4 fragColor;
in vec2 uv;
uniform sampler2D depthMap;
void main() {
    fragColor = vec4(vec3(texture(depthMap, uv).r), 1.0);
}

#version 430 core
// Debug view of the shadow map on a full-screen quad.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoords;
out vec2 uv;
void main() {
    uv = texCoords;
    gl_Position = vec4(position, 1.0);
}

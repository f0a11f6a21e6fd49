#version 430 core
// A flare sprite placed directly in normalised device coordinates.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoords;
uniform mat4 model;
out vec2 uv;
void main() {
    uv = texCoords;
    gl_Position = model * vec4(position, 1.0);
}

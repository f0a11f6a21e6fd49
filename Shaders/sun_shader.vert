#version 430 core
// The sun sprite: a quad placed and turned to the camera by its model matrix.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoords;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec2 uv;
void main() {
    uv = texCoords;
    gl_Position = projection * view * model * vec4(position, 1.0);
}

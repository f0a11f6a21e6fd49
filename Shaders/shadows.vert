#version 430 core
// Depth from the sun.
layout(location = 0) in vec3 position;
uniform mat4 lightSpaceMatrix;
uniform mat4 model;
void main() {
    gl_Position = lightSpaceMatrix * (model * vec4(position, 1.0));  // two matrix-vector products, no matrix product
}

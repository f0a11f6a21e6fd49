#version 430 core
// Scene geometry: world-space position and normal for lighting, light-space position for shadows.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoords;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 lightSpaceMatrix;

out VS_OUT {
    vec3 fragPos;
    vec3 normal;
    vec2 texCoords;
    vec4 fragPosLightSpace;
} vs_out;

void main() {
    vec4 world = model * vec4(position, 1.0);
    vs_out.fragPos = world.xyz;
    vs_out.normal = mat3(transpose(inverse(model))) * normal;
    vs_out.texCoords = texCoords;
    vs_out.fragPosLightSpace = lightSpaceMatrix * world;
    gl_Position = projection * view * world;
}

#version 430 core
// The ghost's spheres: the unit sphere placed and sized by its instance.
layout(location = 0) in vec3 corner;
layout(location = 1) in vec4 centreRadius;
layout(location = 2) in vec4 colour;

uniform mat4 view;
uniform mat4 projection;

out vec4 ghostColour;
out float facing;

void main() {
    vec4 eye = view * vec4(centreRadius.xyz + corner * centreRadius.w, 1.0);
    // Brighter where the surface faces the eye, fainter at the rim: a glassy sphere.
    vec3 normal = mat3(view) * corner;
    facing = max(dot(normalize(normal), normalize(-eye.xyz)), 0.0);
    // Its opacity comes faded near the eye already (ghostSeenFrom).
    ghostColour = colour;
    gl_Position = projection * eye;
}

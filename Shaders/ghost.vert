#version 430 core
// The ghost's spheres: the unit sphere placed and sized by its instance.
layout(location = 0) in vec3 corner;
layout(location = 1) in vec4 centreRadius;
layout(location = 2) in vec4 colour;

uniform mat4 view;
uniform mat4 projection;

out vec4 ghostColour;
out float facing;
out float nearFade;

void main() {
    vec4 eye = view * vec4(centreRadius.xyz + corner * centreRadius.w, 1.0);
    // Brighter where the surface faces the eye, fainter at the rim: a glassy sphere.
    vec3 normal = mat3(view) * corner;
    facing = max(dot(normalize(normal), normalize(-eye.xyz)), 0.0);
    ghostColour = colour;
    // A ghost passing through the player would fill the view: it fades out close to the eye.
    float distance = length((view * vec4(centreRadius.xyz, 1.0)).xyz);
    nearFade = smoothstep(centreRadius.w + 0.5, centreRadius.w + 4.0, distance);
    gl_Position = projection * eye;
}

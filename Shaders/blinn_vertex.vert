#version 430 core
// Scene geometry: world-space position and normal for lighting, light-space position for shadows.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoords;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 lightSpaceMatrix;
#ifdef SKY_CLIP
// The background's variant: the eye and the sine of the lowest elevation at which the sky can
// show from it (below -1 where it may show anywhere); the sky is clipped below.
uniform vec4 skyClip;
#endif

out VS_OUT {
    vec3 fragPos;
    vec3 normal;
    vec2 texCoords;
    vec4 fragPosLightSpace;
} vs_out;

void main() {
    vec4 world = model * vec4(position, 1.0);
    vs_out.fragPos = world.xyz;
    // The inverse transpose up to a factor (the cofactors); the fragment shader normalises,
    // and the sign of the determinant keeps mirrored models' normals pointing out.
    mat3 m = mat3(model);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vs_out.normal = sign(dot(m[0], cofactors[0])) * (cofactors * normal);
    vs_out.texCoords = texCoords;
    vs_out.fragPosLightSpace = lightSpaceMatrix * world;
    gl_Position = projection * (view * world);  // no matrix product per vertex
#ifdef SKY_CLIP
    gl_ClipDistance[0] = normalize(world.xyz - skyClip.xyz).y - skyClip.w;
#endif
}

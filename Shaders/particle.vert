#version 430 core
// One firework particle: the octahedron placed around the instance's position and scaled by its
// size (position.w); the instance data come from the list the update has just written.
layout(location = 0) in vec4 position1;
layout(location = 1) in vec4 colour1;
layout(location = 2) in vec4 position0;
layout(location = 3) in vec4 colour0;
layout(location = 4) in vec3 corner;

uniform mat4 view;
uniform mat4 projection;
uniform vec3 viewPos;
uniform int useBuf1;

out vec4 sparkColour;

void main() {
    vec4 place = useBuf1 == 1 ? position1 : position0;
    sparkColour = useBuf1 == 1 ? colour1 : colour0;
    gl_Position = projection * view * vec4(place.xyz + corner * place.w, 1.0);
}

#version 430 core
// A ghost's surface: its colour, more opaque at the rim than where it faces the eye.
in vec4 ghostColour;
in float facing;

layout(location = 0) out vec4 fragColour;

void main() {
    float rim = 1.0 - facing;
    fragColour = vec4(ghostColour.rgb * (0.8 + 0.6 * rim), ghostColour.a * (0.45 + 0.55 * rim));
}

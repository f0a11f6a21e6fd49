#version 430 core
// Flares strengthen as the sun nears the screen centre; drawn additively.
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;
in vec2 uv;
uniform sampler2D flareTexture;
uniform float distanceFactor;
void main() {
    vec4 flare = texture(flareTexture, uv);
    vec3 color = flare.rgb * flare.a * distanceFactor * 0.6;
    fragColor = vec4(color, 1.0);
    brightColor = vec4(color * 0.5, 1.0);
}

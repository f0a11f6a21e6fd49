#version 430 core
// The glyph's coverage becomes the alpha of the text colour.
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;
in vec2 uv;
uniform sampler2D glyph;
uniform vec4 textColor;
void main() {
    float coverage = texture(glyph, uv).r;
    fragColor = vec4(textColor.rgb, textColor.a * coverage);
    brightColor = vec4(0.0);
}

// The overlay step: the layout handed to the text renderers.
#include "app/hud.h"

#include "render/scene_renderer.h"
#include "text/text_renderer.h"

#include <algorithm>

void drawHud(const Shader& textProgram, TextRenderer& hudFont, TextRenderer& helpTitleFont, KeySwitches& switches,
             int pictureWidth, int pictureHeight, const ModeOverlay& overlay) {
    // No GL state of its own: blending (F9), depth test and target are as the frame left them.
    const float width = static_cast<float>(pictureWidth);
    const float height = static_cast<float>(pictureHeight);
    const MeasureText measure = [&](HudFont font, const std::string& text, float scale) {
        return measureText((font == HudFont::HelpTitle ? helpTitleFont : hudFont).glyphs, text, scale);
    };
    static const GameState noGame;
    const std::vector<TextDraw> draws = layoutHud(switches, overlay.game ? *overlay.game : noGame, renderedObjectCount,
                                                  width, height, measure, overlay);
    for (const TextDraw& draw : draws) {
        TextRenderer& font = draw.font == HudFont::HelpTitle ? helpTitleFont : hudFont;
        if (draw.shadowed) {
            // The shadow writes no depth, so the text over it passes the depth test.
            const float offset = std::max(1.0f, 3.0f * draw.scale);
            glDepthMask(GL_FALSE);
            font.renderText(textProgram, draw.text, draw.x + offset, draw.y - offset, draw.scale,
                            glm::vec4(0.0f, 0.0f, 0.0f, 0.8f * draw.colour.a));
            glDepthMask(GL_TRUE);
        }
        font.renderText(textProgram, draw.text, draw.x, draw.y, draw.scale, draw.colour);
    }
    switches.statusTimer = fadeStatusTimer(switches.statusTimer);
}

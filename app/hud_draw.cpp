// The overlay step: the layout handed to the text renderers.
#include "app/hud.h"

#include "core/launch_options.h"
#include "render/scene_renderer.h"
#include "text/text_renderer.h"

void drawHud(const Shader& textProgram, TextRenderer& hudFont, TextRenderer& helpTitleFont) {
    // No GL state of its own: blending (F9), depth test and target are as the frame left them.
    const float width = static_cast<float>(launchOptions.windowWidth);
    const float height = static_cast<float>(launchOptions.windowHeight);
    const MeasureText measure = [&](HudFont font, const std::string& text, float scale) {
        return measureText((font == HudFont::HelpTitle ? helpTitleFont : hudFont).glyphs, text, scale);
    };
    const std::vector<TextDraw> draws =
        layoutHud(runtimeSettings, gameState, renderedObjectCount, width, height, measure, gameOverScores);
    for (const TextDraw& draw : draws) {
        TextRenderer& font = draw.font == HudFont::HelpTitle ? helpTitleFont : hudFont;
        font.renderText(textProgram, draw.text, draw.x, draw.y, draw.scale, draw.colour);
    }
    runtimeSettings.statusTimer = fadeStatusTimer(runtimeSettings.statusTimer);
}

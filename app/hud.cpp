// The overlay's layout and fade.
#include "app/hud.h"

#include <algorithm>

namespace {

const glm::vec4 hudWhite(0.99f, 0.99f, 0.99f, 1.0f);

// The help column: the title, then one line per key 40 pixels apart (F7 does nothing to show),
// and the object count 60 pixels under the last key.
void addHelpPage(std::vector<TextDraw>& draws, int renderedObjects, float height, float s) {
    const float x = 80.0f * s;
    const float scale = 0.8f * s;
    draws.push_back({HudFont::HelpTitle, "Help", x, height - 100.0f * s, scale, hudWhite});
    const char* lines[] = {"F1: this help on/off",
                           "F2: TBD Frametime on/off",
                           "F3: Wireframemode on/off",
                           "F4: Texturesampling - Quality NN/BL",
                           "F5: Mipmap Quality off/NN/lin",
                           "F6: Effect #1 Feuerwerk (Partikel)",
                           "F8: Frustum - Culling on/off",
                           "F9: Blending on/off"};
    float y = height - 180.0f * s;
    for (const char* line : lines) {
        draws.push_back({HudFont::Hud, line, x, y, scale, hudWhite});
        y -= 40.0f * s;
    }
    draws.push_back({HudFont::Hud, "Rendered objects: " + std::to_string(renderedObjects), x, height - 520.0f * s,
                     scale, hudWhite});
}

}  // namespace

std::string timeLeftText(double timeLeft) {
    return std::to_string(static_cast<long long>(timeLeft));
}

float fadeStatusTimer(float statusTimer) {
    if (statusTimer <= 0.0f) return statusTimer;
    return static_cast<float>(static_cast<double>(statusTimer) - 0.01);
}

float hudScale(float width, float height) {
    return std::min(height / 960.0f, width / 1280.0f);
}

std::vector<TextDraw> layoutHud(const RuntimeSettings& settings, const GameState& game, int renderedObjects,
                                float width, float height, const MeasureText& measure) {
    const float s = hudScale(width, height);
    std::vector<TextDraw> draws;
    if (settings.showHelp) addHelpPage(draws, renderedObjects, height, s);
    if (settings.statusTimer > 0.0f) {
        // The timer is the alpha, unclamped: the message stays fully opaque for its first second.
        glm::vec4 colour(0.99f, 0.99f, 0.99f, settings.statusTimer);
        draws.push_back({HudFont::Hud, settings.statusMessage, 80.0f * s, height - 100.0f * s, 0.9f * s, colour});
    }
    if (!game.gameOver) {
        draws.push_back({HudFont::Hud, "Score: " + std::to_string(game.score), width / 30.0f, height / 20.0f,
                         1.2f * s, hudWhite});
        const std::string time = "Time left: " + timeLeftText(game.timeLeft);
        const float scale = 1.2f * s;
        const float rightMost = width - 8.0f * s - measure(HudFont::Hud, time, scale).right;
        draws.push_back({HudFont::Hud, time, std::min(width * 0.8f, rightMost), height * 0.9f, scale, hudWhite});
    } else {
        draws.push_back({HudFont::Hud, "GAME OVER!", width * 0.2f, height * 0.6f, 3.0f * s, hudWhite});
        draws.push_back({HudFont::Hud, "You scored " + std::to_string(game.score) + " goals.", width * 0.28f,
                         height * 0.35f, 2.0f * s, hudWhite});
    }
    return draws;
}

// The overlay's layout and fade.
#include "app/hud.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const glm::vec4 hudWhite(0.99f, 0.99f, 0.99f, 1.0f);
const glm::vec4 hudGold(1.0f, 0.7f, 0.1f, 1.0f);
const glm::vec4 ghostBlue(0.55f, 0.8f, 1.0f, 1.0f);
// A medal's colour: none, bronze, silver, gold, the author's.
const glm::vec4 medalColours[] = {{0.99f, 0.99f, 0.99f, 1.0f},
                                  {0.85f, 0.52f, 0.25f, 1.0f},
                                  {0.8f, 0.85f, 0.92f, 1.0f},
                                  {1.0f, 0.78f, 0.15f, 1.0f},
                                  {0.45f, 1.0f, 0.6f, 1.0f}};

// The words of a line in as many lines as it takes to fit the width at the scale.
std::vector<std::string> wrapped(const std::string& text, float maxWidth, float scale, const MeasureText& measure) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(from, end - from);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(HudFont::Hud, longer, scale).right > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        from = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A level's lines in play: its name over the score, and its lesson as a game starts, each line
// wrapped to the middle four fifths of the window.
void addLevelLines(std::vector<TextDraw>& draws, const LevelOverlay& level, float width, float height, float s,
                   const MeasureText& measure) {
    if (level.name.empty()) return;
    draws.push_back({HudFont::Hud, level.name, width / 30.0f, height / 20.0f + 100.0f * s, 0.7f * s, hudWhite, true});
    if (level.lessonAlpha <= 0.0f) return;
    const float scale = 0.95f * s;
    float y = height * 0.75f;
    glm::vec4 colour = hudWhite;
    colour.a = std::min(level.lessonAlpha, 1.0f);
    for (const std::string& text : level.lesson) {
        for (const std::string& line : wrapped(text, width * 0.8f, scale, measure)) {
            draws.push_back({HudFont::Hud, line, width * 0.1f, y, scale, colour, true});
            y -= 48.0f * s;
        }
        y -= 12.0f * s;
    }
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", value);
    return text;
}

// The help column: the title, then one line per key 40 pixels apart (F7 does nothing to show),
// and the object count 60 pixels under the last key.
void addHelpPage(std::vector<TextDraw>& draws, int renderedObjects, float height, float s) {
    const float x = 80.0f * s;
    const float scale = 0.8f * s;
    draws.push_back({HudFont::HelpTitle, "Help", x, height - 100.0f * s, scale, hudWhite});
    const char* lines[] = {"F1: this help on/off",          "F2: TBD Frametime on/off",
                           "F3: Wireframemode on/off",      "F4: Texturesampling - Quality NN/BL",
                           "F5: Mipmap Quality off/NN/lin", "F6: Effect #1 Feuerwerk (Partikel)",
                           "F8: Frustum - Culling on/off",  "F9: Blending on/off"};
    float y = height - 180.0f * s;
    for (const char* line : lines) {
        draws.push_back({HudFont::Hud, line, x, y, scale, hudWhite});
        y -= 40.0f * s;
    }
    draws.push_back({HudFont::Hud, "Rendered objects: " + std::to_string(renderedObjects), x, height - 520.0f * s,
                     scale, hudWhite});
}

// A number whose right edge stands at x, so the table's columns line up in a face whose digits
// differ in width.
TextDraw rightAligned(const std::string& text, float x, float y, float scale, const glm::vec4& colour,
                      const MeasureText& measure) {
    return {HudFont::Hud, text, x - measure(HudFont::Hud, text, scale).right, y, scale, colour};
}

// The text as it fits in maxWidth at the scale: cut at a character, with "..." after it.
std::string fittedText(const std::string& text, float maxWidth, float scale, const MeasureText& measure) {
    if (measure(HudFont::Hud, text, scale).right <= maxWidth) return text;
    std::string cut = text;
    while (!cut.empty() && measure(HudFont::Hud, cut + "...", scale).right > maxWidth) {
        cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    }
    return cut + "...";
}

// Under the result: how to go again, then the table (or why there is none); "NEW BEST!" goes
// between the two big lines. Laid out for 1280 x 960 from the result's place, scaled by s.
void addScores(std::vector<TextDraw>& draws, const GameOverScores& scores, float width, float height, float s,
               const MeasureText& measure) {
    const std::size_t first = draws.size();
    const float x = width * 0.28f;
    const float resultY = height * 0.35f;
    if (scores.newBest) draws.push_back({HudFont::Hud, "NEW BEST!", x, resultY + 114.0f * s, 1.2f * s, hudGold});
    if (scores.playAgain) {
        draws.push_back({HudFont::Hud, "Press Enter to play again", x, resultY - 64.0f * s, 1.0f * s, hudWhite});
    }
    const float scale = 0.75f * s;
    const float firstRow = resultY - 120.0f * s;
    // A ranked game's fate on the world's board goes over "GAME OVER!", clear of the menu beside
    // it; a refusal's reason may be long, and is cut where the menu begins.
    if (!scores.medal.empty()) {
        const float medalX = width * 0.2f;
        const float medalY = height * 0.6f + 140.0f * s;
        const std::size_t kind = static_cast<std::size_t>(std::clamp(scores.medalKind, 0, 4));
        const float medalScale = 1.0f * s;
        const std::string line = fittedText(scores.medal, width * 0.7f - 12.0f * s - medalX, medalScale, measure);
        draws.push_back({HudFont::Hud, line, medalX, medalY, medalScale, medalColours[kind]});
    }
    if (!scores.world.empty()) {
        const float worldX = width * 0.2f;
        const float worldY = height * 0.6f + 140.0f * s;
        const float worldScale = 0.85f * s;
        const std::string line = fittedText(scores.world, width * 0.7f - 12.0f * s - worldX, worldScale, measure);
        draws.push_back({HudFont::Hud, line, worldX, worldY, worldScale, scores.worldBest ? hudGold : hudWhite});
        if (scores.worldBest)
            draws.push_back({HudFont::Hud, "NEW WORLD BEST!", worldX, worldY + 50.0f * s, worldScale, hudGold});
    }
    if (scores.table == GameOverScores::Table::NotKept) {
        draws.push_back({HudFont::Hud, "Scores are not kept this time", x, firstRow, scale, hudWhite});
    } else if (scores.table == GameOverScores::Table::Waiting) {
        draws.push_back({HudFont::Hud, "The scores are in use: this game is kept later", x, firstRow, scale, hudWhite});
    } else if (scores.table == GameOverScores::Table::Failed) {
        draws.push_back({HudFont::Hud, "Not kept yet: " + scores.why, x, firstRow, scale, hudWhite});
    } else if (scores.table == GameOverScores::Table::Busy) {
        draws.push_back({HudFont::Hud, "Kept; the scores are in use by another game", x, firstRow, scale, hudWhite});
    } else if (scores.table == GameOverScores::Table::Kept) {
        float y = firstRow;
        for (const ScoreRow& row : scores.rows) {
            const glm::vec4& colour = row.thisGame ? hudGold : hudWhite;
            // Room for a rank of five digits left of the score; the face's arrows are too small
            // to mark a row, so this game's says so in words.
            draws.push_back(rightAligned(std::to_string(row.rank) + ".", x + 60.0f * s, y, scale, colour, measure));
            draws.push_back(rightAligned(std::to_string(row.score), x + 140.0f * s, y, scale, colour, measure));
            draws.push_back({HudFont::Hud, row.date, x + 170.0f * s, y, scale, colour});
            if (row.thisGame) draws.push_back({HudFont::Hud, "this game", x + 390.0f * s, y, scale, colour});
            y -= 36.0f * s;
        }
    }
    for (std::size_t i = first; i < draws.size(); ++i) draws[i].shadowed = true;
}

}  // namespace

GameOverScores gameOverScoresOf(const GameStanding& standing) {
    GameOverScores scores;
    const GameStanding::Table tables[] = {GameStanding::Table::Kept, GameStanding::Table::Waiting,
                                          GameStanding::Table::Busy, GameStanding::Table::NotKept,
                                          GameStanding::Table::Failed};
    const GameOverScores::Table shown[] = {GameOverScores::Table::Kept, GameOverScores::Table::Waiting,
                                           GameOverScores::Table::Busy, GameOverScores::Table::NotKept,
                                           GameOverScores::Table::Failed};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        if (standing.table == tables[i]) scores.table = shown[i];
    }
    scores.newBest = standing.newBest;
    scores.why = standing.why;
    for (const RankedGame& row : standing.rows) {
        // The minutes are enough to tell games apart on the screen; --scores gives the seconds.
        scores.rows.push_back({row.rank, row.game.score, row.game.endedAt.substr(0, 16), row.thisGame});
    }
    return scores;
}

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

std::vector<TextDraw> layoutHud(const KeySwitches& settings, const GameState& game, int renderedObjects, float width,
                                float height, const MeasureText& measure, const ModeOverlay& overlay) {
    const float s = hudScale(width, height);
    std::vector<TextDraw> draws;
    if (settings.showHelp) addHelpPage(draws, renderedObjects, height, s);
    if (settings.statusTimer > 0.0f) {
        // The timer is the alpha, unclamped: the message stays fully opaque for its first second.
        glm::vec4 colour(0.99f, 0.99f, 0.99f, settings.statusTimer);
        draws.push_back({HudFont::Hud, settings.statusMessage, 80.0f * s, height - 100.0f * s, 0.9f * s, colour});
    }
    const LevelOverlay& level = overlay.level;
    if (!game.gameOver) {
        addLevelLines(draws, level, width, height, s, measure);
        std::string score = "Score: " + std::to_string(game.score);
        if (level.goalsToFinish > 0)
            score = "Goals: " + std::to_string(game.score) + " / " + std::to_string(level.goalsToFinish);
        if (level.nextRing >= 0) score += "   Next ring: " + std::to_string(level.nextRing + 1);
        draws.push_back({HudFont::Hud, score, width / 30.0f, height / 20.0f, 1.2f * s, hudWhite});
        if (overlay.ghostScore >= 0) {
            // Beside the player's, in the ghost's own colour.
            const float x = width / 30.0f + measure(HudFont::Hud, score, 1.2f * s).right + 40.0f * s;
            draws.push_back({HudFont::Hud,
                             "Ghost: " + std::to_string(overlay.ghostScore) + (overlay.ghostEnded ? ", done" : ""), x,
                             height / 20.0f, 0.9f * s, ghostBlue});
        }
        // A game played for the world's board says so over its score.
        if (overlay.ranked) {
            draws.push_back({HudFont::Hud, "RANKED", width / 30.0f, height / 20.0f + 60.0f * s, 0.8f * s, hudGold});
        }
        const std::string time = "Time left: " + timeLeftText(game.timeLeft);
        const float scale = 1.2f * s;
        const float rightMost = width - 8.0f * s - measure(HudFont::Hud, time, scale).right;
        draws.push_back({HudFont::Hud, time, std::min(width * 0.8f, rightMost), height * 0.9f, scale, hudWhite});
    } else if (!overlay.paused) {
        draws.push_back({HudFont::Hud, "GAME OVER!", width * 0.2f, height * 0.6f, 3.0f * s, hudWhite});
        std::string result = "You scored " + std::to_string(game.score) + " goals.";
        if (level.goalsToFinish > 0) {
            result = level.seconds >= 0.0 ? "You finished in " + seconds(level.seconds) + "."
                                          : "Time ran out: " + std::to_string(game.score) + " of " +
                                                std::to_string(level.goalsToFinish) + " goals.";
        }
        draws.push_back({HudFont::Hud, result, width * 0.28f, height * 0.35f, 2.0f * s, hudWhite});
        addScores(draws, overlay.scores, width, height, s, measure);
    }
    return draws;
}

// The overlay's layout, time text and fade as plain values.
#include "app/hud.h"
#include "menu/menu_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// The expected positions in this file are written out for this 4:3 size, so changing it means
// working them out again: 1024 is 0.8 of the width, 864 is 0.9 of the height, and 42.67 is a
// thirtieth of the width, rounded.
const float W = 1280.0f;
const float H = 960.0f;
// Compared with == on each component, so it has to match the layout's own text colour exactly, not
// just look the same.
const glm::vec4 white(0.99f, 0.99f, 0.99f, 1.0f);

// The faces the game ships, read from the run folder the tests start in.
const std::map<char, Glyph>& hudGlyphs() {
    // Loaded on the first call and kept until the process ends, so the reference stays valid and
    // the many measurements below read the font only once. The path is relative: started in
    // another folder, the tests would not find the face.
    static const std::map<char, Glyph> glyphs = loadGlyphMetrics("_Fonts/MagicSchoolOne.ttf");
    return glyphs;
}
const std::map<char, Glyph>& titleGlyphs() {
    static const std::map<char, Glyph> glyphs = loadGlyphMetrics("_Fonts/KingthingsWillow.ttf");
    return glyphs;
}
// Handed to the layout as its measuring function and used again by inkOf, so the layout and the
// checks on it work with the same ink boxes. Only HelpTitle has a face of its own; every other
// font value is measured with the HUD face.
TextBox measureWithGameFonts(HudFont font, const std::string& text, float scale) {
    return measureText(font == HudFont::HelpTitle ? titleGlyphs() : hudGlyphs(), text, scale);
}

// Shortens the calls for tests that vary only the scores and the pause. Everything else in the
// overlay keeps its default, so tests that need a level, a ghost score or the ranked mark call
// ::layoutHud with an overlay of their own.
std::vector<TextDraw> layoutHud(const KeySwitches& settings, const GameState& game, int renderedObjects, float width,
                                float height, const GameOverScores& scores = {}, bool paused = false) {
    ModeOverlay overlay;
    overlay.paused = paused;
    overlay.scores = scores;
    return ::layoutHud(settings, game, renderedObjects, width, height, measureWithGameFonts, overlay);
}

// No game runs here, so the flag and the time below zero are both set by hand, as a game that ran
// out of time would have them.
GameState overWith(int score) {
    GameState game;
    game.score = score;
    game.timeLeft = -1.0;
    game.gameOver = true;
    return game;
}

// The table as the game-over screen gets it: ranks from first, this game's row marked.
GameOverScores keptTable(std::vector<ScoreRow> rows, bool newBest) {
    GameOverScores scores;
    scores.playAgain = true;
    scores.table = GameOverScores::Table::Kept;
    scores.newBest = newBest;
    // The rows come in by value and are moved from that copy, so a caller can change its own
    // vector and pass it again, as the table test below does.
    scores.rows = std::move(rows);
    return scores;
}

// Positions may be off by a hundredth of a pixel, which lets a test write 42.67 for 1280 / 30 =
// 42.666..., while the text and the colour must match exactly. The trace adds the expected text to
// a failure, since the line reported lies in here and not in the calling test.
void expectDraw(const TextDraw& d, HudFont font, const std::string& text, float x, float y, float scale,
                const glm::vec4& colour = white) {
    SCOPED_TRACE(text);
    EXPECT_EQ(d.font, font);
    EXPECT_EQ(d.text, text);
    EXPECT_NEAR(d.x, x, 0.01f);
    EXPECT_NEAR(d.y, y, 0.01f);
    EXPECT_FLOAT_EQ(d.scale, scale);
    EXPECT_EQ(d.colour, colour);
}

TEST(HudLayout, ScoreAndTimeWhilePlaying) {
    GameState game;
    game.score = 3;
    // The fraction must be dropped and not rounded: 12.7 shows as 12.
    game.timeLeft = 12.7;
    std::vector<TextDraw> draws = layoutHud(KeySwitches{}, game, 21, W, H);
    ASSERT_EQ(draws.size(), 2u);
    expectDraw(draws[0], HudFont::Hud, "Score: 3", 42.67f, 48.0f, 1.2f);
    expectDraw(draws[1], HudFont::Hud, "Time left: 12", 1024.0f, 864.0f, 1.2f);
}

TEST(HudLayout, ResultReplacesScoreAndTimeOnceTheGameIsOver) {
    GameState game;
    game.score = 1;
    game.timeLeft = -0.01;
    game.gameOver = true;
    std::vector<TextDraw> draws = layoutHud(KeySwitches{}, game, 21, W, H);
    // Two draws, as many as while playing: the result takes the place of the score and the time
    // and is not added to them.
    ASSERT_EQ(draws.size(), 2u);
    expectDraw(draws[0], HudFont::Hud, "GAME OVER!", 256.0f, 576.0f, 3.0f);
    expectDraw(draws[1], HudFont::Hud, "You scored 1 goals.", 358.4f, 336.0f, 2.0f);
}

TEST(HudLayout, UnderTheResultPlayAgainAndTheBestGamesWithThisOneMarked) {
    const glm::vec4 gold(1.0f, 0.7f, 0.1f, 1.0f);
    // Fourth of five: marked in its place; "NEW BEST!" only for a first.
    std::vector<ScoreRow> rows;
    // Scores fall from 9 to 5, so the marked fourth row has 10 - 4 = 6, the score the game is
    // given in the next call.
    for (int rank = 1; rank <= 5; ++rank)
        rows.push_back({rank, 10 - rank, "2026-12-16 22:0" + std::to_string(rank), rank == 4});
    std::vector<TextDraw> draws = layoutHud(KeySwitches{}, overWith(6), 0, W, H, keptTable(rows, false));
    // Two big lines, the offer to play again, three draws (rank, score, date) for each of five
    // rows, and "this game" behind the marked one: 19. Row r, counted from 0, starts at index 3 +
    // 3r, and each row after the marked one starts one later.
    ASSERT_EQ(draws.size(), 2u + 1u + 5u * 3u + 1u);
    expectDraw(draws[1], HudFont::Hud, "You scored 6 goals.", 358.4f, 336.0f, 2.0f);
    expectDraw(draws[2], HudFont::Hud, "Press Enter to play again", 358.4f, 272.0f, 1.0f);
    // The draw's own x is passed as the expected one, so this call leaves x unchecked. Where a
    // right-aligned rank starts depends on the width of its digits, so its right edge is checked
    // below instead.
    expectDraw(draws[3], HudFont::Hud, "1.", draws[3].x, 216.0f, 0.75f);
    expectDraw(draws[5], HudFont::Hud, "2026-12-16 22:01", 528.4f, 216.0f, 0.75f);
    // Ranks and scores are right-aligned: their ink ends in one column whatever the digits.
    const TextBox one = measureWithGameFonts(HudFont::Hud, "1.", 0.75f);
    EXPECT_NEAR(draws[3].x + one.right, 418.4f, 0.01f);
    EXPECT_EQ(draws[12].text, "4.");
    EXPECT_EQ(draws[12].colour, gold);
    EXPECT_EQ(draws[14].colour, gold);
    // Rows are 36 pixels apart, so the fourth stands at 216 - 3 * 36 = 108, and the mark shares
    // its row's baseline.
    expectDraw(draws[15], HudFont::Hud, "this game", 748.4f, 108.0f, 0.75f, gold);
    EXPECT_EQ(draws[16].colour, white);
    // The big result stands out by itself; the lines under it are drawn over a shadow.
    EXPECT_FALSE(draws[1].shadowed);
    // Starts at 2 to pass over the two big lines, "GAME OVER!" and the score.
    for (std::size_t i = 2; i < draws.size(); ++i) EXPECT_TRUE(draws[i].shadowed) << draws[i].text;
    for (const TextDraw& d : draws) EXPECT_NE(d.text, "NEW BEST!");

    // First: "NEW BEST!" between the two big lines; lower than fifth: its row after the five.
    rows[3].thisGame = false;
    rows[0].thisGame = true;
    draws = layoutHud(KeySwitches{}, overWith(9), 0, W, H, keptTable(rows, true));
    // The extra line comes straight after the score, so the offer and the table rows all move one
    // index on when it shows.
    expectDraw(draws[2], HudFont::Hud, "NEW BEST!", 358.4f, 450.0f, 1.2f, gold);
    rows[0].thisGame = false;
    rows.push_back({23, 0, "2026-12-16 23:59", true});
    draws = layoutHud(KeySwitches{}, overWith(0), 0, W, H, keptTable(rows, false));
    // Six rows now and no "NEW BEST!", so 22 draws. The sixth row starts at 3 + 5 * 3 = 18 and its
    // mark is the last draw, 21.
    ASSERT_EQ(draws.size(), 2u + 1u + 6u * 3u + 1u);
    EXPECT_EQ(draws[18].text, "23.");
    // The height follows from the place in the list and not from the rank: rank 23 is the sixth
    // row, at 216 - 5 * 36 = 36.
    EXPECT_NEAR(draws[18].y, 36.0f, 0.01f);
    EXPECT_EQ(draws[21].text, "this game");

    // Without a table: why, in its place; in a replay nothing is offered.
    const std::pair<GameOverScores::Table, const char*> without[] = {
        {GameOverScores::Table::NotKept, "Scores are not kept this time"},
        {GameOverScores::Table::Waiting, "The scores are in use: this game is kept later"},
        {GameOverScores::Table::Busy, "Kept; the scores are in use by another game"},
        {GameOverScores::Table::Failed, "Not kept yet: the disk is full"}};
    for (const auto& [table, line] : without) {
        GameOverScores scores;
        scores.playAgain = true;
        scores.table = table;
        // Set for all four states, though only the Failed line contains it. The exact texts
        // expected for the others show that they leave the reason out.
        scores.why = "the disk is full";
        draws = layoutHud(KeySwitches{}, overWith(2), 0, W, H, scores);
        ASSERT_EQ(draws.size(), 4u);
        EXPECT_EQ(draws[2].text, "Press Enter to play again");
        expectDraw(draws[3], HudFont::Hud, line, 358.4f, 216.0f, 0.75f);
    }
    EXPECT_EQ(layoutHud(KeySwitches{}, overWith(2), 0, W, H, GameOverScores{}).size(), 2u);
}

TEST(HudLayout, HelpPageThenStatusOnTheTitlesSpotThenScore) {
    KeySwitches settings;
    settings.showHelp = true;
    settings.statusMessage = "Blending turned ON";
    settings.statusTimer = 2.0f;
    std::vector<TextDraw> draws = layoutHud(settings, GameState{}, 17, W, H);
    // The title, eight key lines, the object count, the status message, the score and the time.
    ASSERT_EQ(draws.size(), 13u);
    expectDraw(draws[0], HudFont::HelpTitle, "Help", 80.0f, 860.0f, 0.8f);
    const char* keys[] = {"F1: this help on/off",          "F2: TBD Frametime on/off",
                          "F3: Wireframemode on/off",      "F4: Texturesampling - Quality NN/BL",
                          "F5: Mipmap Quality off/NN/lin", "F6: Effect #1 Feuerwerk (Partikel)",
                          "F8: Frustum - Culling on/off",  "F9: Blending on/off"};
    // The lines step down by 40 from 780 to 500; the object count at 440 then stands 60 below the
    // last, a wider gap that sets it apart.
    for (int i = 0; i < 8; ++i) expectDraw(draws[1 + i], HudFont::Hud, keys[i], 80.0f, 780.0f - 40.0f * i, 0.8f);
    expectDraw(draws[9], HudFont::Hud, "Rendered objects: 17", 80.0f, 440.0f, 0.8f);
    // The timer is the alpha, passed on above 1.
    expectDraw(draws[10], HudFont::Hud, "Blending turned ON", 80.0f, 860.0f, 0.9f,
               glm::vec4(0.99f, 0.99f, 0.99f, 2.0f));
    EXPECT_EQ(draws[11].text, "Score: 0");
    EXPECT_EQ(draws[12].text, "Time left: 40");
}

TEST(HudLayout, TimeLeftIsTruncatedTowardZero) {
    // The negative cases tell truncation from rounding down: -1.2 gives "-1" where a floor would
    // give "-2", and -0.4 gives "0" without a minus sign.
    const std::pair<double, const char*> cases[] = {{40.0, "40"}, {9.99, "9"}, {0.5, "0"}, {-0.4, "0"}, {-1.2, "-1"}};
    for (const auto& [time, text] : cases) EXPECT_EQ(timeLeftText(time), text) << time;
}

TEST(HudLayout, StatusMessageShowsFor201FramesThenNoMore) {
    KeySwitches settings;
    settings.statusMessage = "Frustum-Culling turned OFF";
    settings.statusTimer = 2.0f;
    int framesShown = 0;
    float firstAlpha = 0.0f;
    // Each pass lays out first and fades afterwards, so the first frame sees the full 2.0. Running
    // to 400, well past the expected 201, also shows that the message does not come back.
    for (int frame = 0; frame < 400; ++frame) {
        for (const TextDraw& d : layoutHud(settings, GameState{}, 0, W, H)) {
            // The score and the time are in each of these layouts too; only the message is
            // counted.
            if (d.text != settings.statusMessage) continue;
            if (framesShown++ == 0) firstAlpha = d.colour.a;
        }
        settings.statusTimer = fadeStatusTimer(settings.statusTimer);
    }
    // Steps of 0.01 would bring 2.0 to zero after 200 frames. The 201st frame and the end near
    // -0.01 fit a small remainder above zero, left by float rounding, that takes one more step.
    EXPECT_EQ(framesShown, 201);
    EXPECT_EQ(firstAlpha, 2.0f);
    EXPECT_NEAR(settings.statusTimer, -0.01f, 1e-4f);  // stops falling once it is not above 0
}

// Where a draw's ink lands in window pixels.
struct ScreenBox {
    // Measured from the window's lower left corner with y upwards, as the draws are, so top is the
    // larger of the two heights.
    float left, right, bottom, top;
};
// The measured box is relative to the draw's origin on the baseline, so adding the position gives
// the window pixels that are inked. That is why a test can ask for ink inside the window and not
// just for an origin inside it.
ScreenBox inkOf(const TextDraw& d) {
    TextBox box = measureWithGameFonts(d.font, d.text, d.scale);
    return {d.x + box.left, d.x + box.right, d.y + box.bottom, d.y + box.top};
}
// The comparisons are strict, so boxes that only share an edge do not count as overlapping.
bool overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

TEST(HudLayout, FitsOnScreenWithoutCoveringItselfAtAnySize) {
    // Asserted before anything is measured: without glyphs the ink boxes would say nothing about
    // real text, and the checks below could pass without testing the layout.
    ASSERT_GT(hudGlyphs().size(), 100u) << "the HUD face did not load";
    ASSERT_GT(titleGlyphs().size(), 100u) << "the help title's face did not load";
    // Besides the usual shapes there are a very wide window and two taller than wide, where the
    // width is what runs short.
    const std::pair<float, float> sizes[] = {{320, 240},   {640, 480},   {800, 600},   {1280, 960}, {1920, 1080},
                                             {2560, 1080}, {3840, 2160}, {7680, 4320}, {600, 1000}, {400, 1080}};
    KeySwitches help;
    help.showHelp = true;
    KeySwitches status;
    status.statusMessage = "MipMapping Quality set to Nearest Neighbour";
    status.statusTimer = 1.0f;
    GameState playing;
    playing.score = 88;
    playing.timeLeft = 40.0;
    const GameState over = overWith(88);
    // The widest table: a first with "NEW BEST!", then a rank of five digits with a big score.
    std::vector<ScoreRow> rows;
    for (int rank = 1; rank <= 5; ++rank) rows.push_back({rank, 88, "2026-12-16 22:05", rank == 1});
    // Marked as this game like the first row, so both the top row and the one with the longest
    // numbers also have to find room for "this game".
    rows.push_back({99999, 888, "2026-12-31 23:59", true});
    GameOverScores notKept;
    notKept.playAgain = true;
    notKept.table = GameOverScores::Table::NotKept;
    GameOverScores waiting = notKept;
    waiting.table = GameOverScores::Table::Waiting;
    GameOverScores busy = notKept;
    busy.table = GameOverScores::Table::Busy;
    // A ranked game: first in the world over the widest table, and a refusal's long reason.
    GameOverScores worldBest = keptTable(rows, true);
    worldBest.world = "World rank 1 of 999999";
    worldBest.worldBest = true;
    GameOverScores refused = keptTable(rows, false);
    // Far longer than the other lines here, so it tests that even such a reason stays inside the
    // window and off the table.
    refused.world =
        "World: refused: the game ended with score 3, state 0123456789abcdef, not the claimed score 4, "
        "state fedcba9876543210";
    KeySwitches none;
    struct Screen {
        KeySwitches settings;
        GameState game;
        GameOverScores scores;
        bool paused = false;
    };
    // Combines the states that can show at once, among them a status message over a result and a
    // pause over the help page or a finished game. A new kind of overlay text needs an entry here
    // to be covered.
    const Screen screens[] = {{help, playing, {}, false},
                              {status, playing, {}, false},
                              {status, over, {}, false},
                              {status, over, keptTable(rows, true), false},
                              {KeySwitches{}, over, notKept, false},
                              {KeySwitches{}, over, waiting, false},
                              {KeySwitches{}, over, busy, false},
                              {status, playing, {}, true},
                              {status, over, keptTable(rows, true), true},
                              {help, playing, {}, true},
                              {none, over, worldBest, false},
                              {none, over, refused, false}};
    // A ranked game says so beside the ghost's score and the help page.
    ModeOverlay ranked;
    ranked.ghostScore = 88;
    ranked.ranked = true;
    for (const auto& [w, h] : sizes) {
        std::vector<std::vector<TextDraw>> layouts;
        for (const auto& [settings, game, scores, paused] : screens) {
            layouts.push_back(layoutHud(settings, game, 188, w, h, scores, paused));
        }
        // The wrapper cannot pass on a ghost score or the ranked mark, so this layout goes to the
        // program's function directly and then through the same checks as the others.
        layouts.push_back(::layoutHud(help, playing, 188, w, h, measureWithGameFonts, ranked));
        // Makes sure the mark is really among the draws; if it were missing, the checks below
        // would pass without having tested it.
        EXPECT_EQ(layouts.back()[layouts.back().size() - 2].text, "RANKED");
        for (const std::vector<TextDraw>& draws : layouts) {
            for (size_t i = 0; i < draws.size(); ++i) {
                ScreenBox a = inkOf(draws[i]);
                SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)) + " " + draws[i].text);
                EXPECT_GE(a.left, 0.0f);
                EXPECT_LE(a.right, w);
                EXPECT_GE(a.bottom, 0.0f);
                EXPECT_LE(a.top, h);
                // Starting at i + 1 compares each pair once and never a draw with itself, which
                // would always overlap.
                for (size_t j = i + 1; j < draws.size(); ++j) {
                    EXPECT_FALSE(overlap(a, inkOf(draws[j]))) << "covers " << draws[j].text;
                }
            }
        }
    }
}

// The menus stand in the window and clear of what the HUD shows beside them: the game-over menu
// of the result, "NEW BEST!" and the widest table; the replay's bar of the score.
TEST(HudLayout, MenusFitBesideTheHudAtAnySize) {
    const std::pair<float, float> sizes[] = {{640, 480},   {800, 600},   {1280, 720},  {1280, 960},
                                             {1920, 1080}, {2560, 1080}, {3840, 2160}, {1024, 768}};
    std::vector<ScoreRow> rows;
    for (int rank = 1; rank <= 5; ++rank) rows.push_back({rank, 88, "2026-12-16 22:05", rank == 1});
    rows.push_back({99999, 888, "2026-12-31 23:59", true});
    GameState playing;
    playing.score = 88;
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        // Menu rectangles count y down from the top edge, ink boxes up from the bottom, so y is
        // flipped before the two are compared: in a window 960 high, a rectangle from 100 to 300
        // becomes 660 to 860. The captures are written h = h because C++17 does not let a lambda
        // capture a structured binding by its plain name.
        const auto box = [h = h](const MenuRect& r) { return ScreenBox{r.x, r.right(), h - r.bottom(), h - r.y}; };
        const auto inside = [w = w, h = h](const MenuRect& r) {
            return r.x >= 0.0f && r.y >= 0.0f && r.right() <= w && r.bottom() <= h;
        };
        EXPECT_TRUE(inside(pauseMenuRect(w, h, 6)));
        EXPECT_TRUE(inside(screenRect(w, h)));
        const MenuRect gameOver = gameOverMenuRect(w, h, 5);
        EXPECT_TRUE(inside(gameOver));
        EXPECT_GE(gameOver.width, menuMetrics(w, h).fontPixels * 5.0f) << "room for its longest item";
        // With a ranked game's fate over the result too: first in the world, or a long refusal.
        GameOverScores best = keptTable(rows, true);
        best.world = "World rank 1 of 999999";
        best.worldBest = true;
        GameOverScores refused = keptTable(rows, true);
        // Two hundred wide letters without a space offer no place to break the line between words,
        // and the text must still keep clear of the menu.
        refused.world = std::string("World: refused: ") + std::string(200, 'w');
        for (const GameOverScores& scores : {keptTable(rows, true), best, refused}) {
            for (const TextDraw& d : layoutHud(KeySwitches{}, overWith(88), 0, w, h, scores)) {
                EXPECT_FALSE(overlap(box(gameOver), inkOf(d))) << d.text;
            }
        }
        const MenuRect bar = replayBarRect(w, h);
        EXPECT_TRUE(inside(bar));
        // While a game is being played, the score is the first draw.
        EXPECT_FALSE(overlap(box(bar), inkOf(layoutHud(KeySwitches{}, playing, 0, w, h)[0]))) << "the score";
    }
}

TEST(HudLayout, PausedLeavesTheMiddleToTheMenu) {
    GameState over;
    over.gameOver = true;
    over.timeLeft = -3.0;
    // The same pause over a running game and over a finished one, since the two are expected to
    // treat their texts differently.
    for (const GameState& game : {GameState{}, over}) {
        std::vector<std::string> texts;
        for (const TextDraw& d : layoutHud(KeySwitches{}, game, 0, W, H, {}, true)) texts.push_back(d.text);
        // The score and the time stay while playing; the result gives way to the menu.
        EXPECT_EQ(texts.size(), game.gameOver ? 0u : 2u);
    }
}

TEST(HudLayout, TextKeepsItsSizeOnScreen) {
    // At 3840 x 2160 the score is as tall a part of the picture as at 1280 x 960, and at
    // 640 x 480 as well; only a window narrower than 4:3 scales it by its width instead.
    GameState game;
    // Dividing by the window height gives the share of the picture the score takes up, which can
    // be compared between sizes where pixel heights cannot.
    auto heightShare = [&](float w, float h) {
        ScreenBox score = inkOf(layoutHud(KeySwitches{}, game, 0, w, h)[0]);
        return (score.top - score.bottom) / h;
    };
    const float atDefault = heightShare(1280, 960);
    EXPECT_NEAR(heightShare(3840, 2160), atDefault, 0.002f);
    EXPECT_NEAR(heightShare(640, 480), atDefault, 0.002f);
    EXPECT_NEAR(heightShare(2560, 1080), atDefault, 0.002f);
    // Scaled by width, the text is 600 / 1280 = 0.47 of its default size in a window 1000 high,
    // about 0.45 of the default share and so clearly below the 0.6 allowed. Scaled by height, the
    // share would not change and this would fail.
    EXPECT_LT(heightShare(600, 1000), atDefault * 0.6f);
}

}  // namespace

namespace {

// What a level adds: its name and lesson lines (wrapped to the window, faded after the start),
// a timed level's goals of how many, the next ring, and the medal line on the game-over screen.
TEST(LevelOverlayLayout, ALessonsLinesFitTheWindowAndFadeAndItsCountsAreShown) {
    ModeOverlay overlay;
    overlay.level.name = "Rings in Order";
    overlay.level.lesson = {"A lesson line long enough that a window of six hundred pixels cannot show it on one line.",
                            "A short one."};
    overlay.level.lessonAlpha = 0.5f;
    // Counted from 0 here and from 1 on screen, so this shows as "Next ring: 2" below.
    overlay.level.nextRing = 1;
    GameState game;
    game.score = 2;
    for (const float width : {640.0f, 1280.0f}) {
        const float height = width * 0.75f;
        const std::vector<TextDraw> draws =
            ::layoutHud(KeySwitches{}, game, 0, width, height, measureWithGameFonts, overlay);
        std::size_t lessonLines = 0;
        for (const TextDraw& d : draws) {
            // The wrapped pieces are not known in advance, so they are recognised by their words:
            // the start "A " or the word "line". A middle piece with neither is not counted, which
            // is why the count below is only a lower bound.
            if (d.text.rfind("A ", 0) == 0 || d.text.find("line") != std::string::npos) {
                ++lessonLines;
                EXPECT_FLOAT_EQ(d.colour.a, 0.5f);
                // Wrapped text has to end by nine tenths of the width; the half pixel leaves room
                // for rounding.
                EXPECT_LE(d.x + measureWithGameFonts(HudFont::Hud, d.text, d.scale).right, width * 0.9f + 0.5f)
                    << d.text << " at " << width;
            }
        }
        // At least two pieces of the long line and the short one.
        EXPECT_GE(lessonLines, 3u) << "the long line wraps at " << width;
        const auto has = [&](const std::string& text) {
            return std::any_of(draws.begin(), draws.end(), [&](const TextDraw& d) { return d.text == text; });
        };
        EXPECT_TRUE(has("Rings in Order"));
        EXPECT_TRUE(has("Score: 2   Next ring: 2"));
    }
    overlay.level.lessonAlpha = 0.0f;
    // With -1 there is no next ring to name, and the score line turns to the goals made out of
    // those needed.
    overlay.level.nextRing = -1;
    overlay.level.goalsToFinish = 3;
    const std::vector<TextDraw> later = ::layoutHud(KeySwitches{}, game, 0, W, H, measureWithGameFonts, overlay);
    EXPECT_TRUE(std::none_of(later.begin(), later.end(), [](const TextDraw& d) { return d.text == "A short one."; }));
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const TextDraw& d) { return d.text == "Goals: 2 / 3"; }));
}

TEST(LevelOverlayLayout, TheGameOverScreenSaysTheMedalAndATimedLevelsFinish) {
    ModeOverlay overlay;
    overlay.level.name = "Time Attack";
    overlay.level.goalsToFinish = 3;
    overlay.level.seconds = 14.5;
    overlay.scores.medal = "SILVER! 1.00 s faster for gold";
    overlay.scores.medalKind = 2;
    overlay.game = nullptr;
    const std::vector<TextDraw> draws = ::layoutHud(KeySwitches{}, overWith(3), 0, W, H, measureWithGameFonts, overlay);
    const auto find = [&](const std::string& text) {
        return std::find_if(draws.begin(), draws.end(), [&](const TextDraw& d) { return d.text == text; });
    };
    // An assertion and not an expectation, because the next line dereferences the iterator, which
    // must not happen at end().
    ASSERT_NE(find("SILVER! 1.00 s faster for gold"), draws.end());
    EXPECT_NE(find("SILVER! 1.00 s faster for gold")->colour, white) << "in its medal's colour";
    EXPECT_NE(find("You finished in 14.50 s."), draws.end());
    // A negative time means the level was not finished, so the line changes from the finishing
    // time to the goals made, 2 of the 3 needed.
    overlay.level.seconds = -1.0;
    const std::vector<TextDraw> ranOut =
        ::layoutHud(KeySwitches{}, overWith(2), 0, W, H, measureWithGameFonts, overlay);
    EXPECT_TRUE(std::any_of(ranOut.begin(), ranOut.end(),
                            [](const TextDraw& d) { return d.text == "Time ran out: 2 of 3 goals."; }));
    // Classic's result reads as it always did.
    const std::vector<TextDraw> classic = layoutHud(KeySwitches{}, overWith(2), 0, W, H);
    // The wrapper sets no level, so the result must keep the plain wording, without goals needed
    // or a finishing time.
    EXPECT_TRUE(
        std::any_of(classic.begin(), classic.end(), [](const TextDraw& d) { return d.text == "You scored 2 goals."; }));
}

}  // namespace

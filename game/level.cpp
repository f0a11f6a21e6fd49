// A level's medals and results.
#include "game/level.h"

#include <cmath>
#include <cstdio>

namespace {

// A timed level's result as a number where more is better, so both kinds compare alike.
double merit(const Level& level, const LevelResult& result) {
    if (!level.timed()) return static_cast<double>(result.goals);
    // Seconds are negated so that sooner is more: 12 s gives -12, above the -15 of 15 s. Not
    // finishing ranks below any real time.
    return result.seconds ? -*result.seconds : -1e300;
}

// Must use the same sign as merit, since medalFor compares the two directly.
double thresholdMerit(const Level& level, double threshold) {
    return level.timed() ? -threshold : threshold;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// What it takes from a result to a threshold: "2 more goals", "1.40 s faster".
std::string shortfall(const Level& level, const LevelResult& result, double threshold) {
    if (level.timed()) {
        if (!result.seconds) {
            const int goals = level.rules.goalsToFinish;
            return "score " + std::to_string(goals) + (goals == 1 ? " goal" : " goals") + " within " +
                   seconds(threshold);
        }
        // Callers pass a threshold the result has missed, so the difference comes out positive:
        // 13.40 s against 12 s reads "1.40 s faster".
        return seconds(*result.seconds - threshold) + " faster";
    }
    // A fractional threshold takes the next whole goal: 2.5 with 1 goal scored rounds up to 3 and
    // leaves 2 more.
    const int more = static_cast<int>(std::ceil(threshold)) - result.goals;
    return std::to_string(more) + (more == 1 ? " more goal" : " more goals");
}

}  // namespace

const char* medalName(Medal medal) {
    switch (medal) {
        case Medal::Bronze: return "bronze";
        case Medal::Silver: return "silver";
        case Medal::Gold: return "gold";
        case Medal::Author: return "author";
        case Medal::None: break;
    }
    return "";
}

// Tests run from the highest medal down and the first one met wins; meeting a threshold exactly is
// enough.
Medal medalFor(const Level& level, const LevelResult& result, const std::optional<LevelResult>& author) {
    // Any medal on a timed level therefore implies that the result has seconds, which medalLine
    // relies on when it reads them.
    if (level.timed() && !result.seconds) return Medal::None;
    const double m = merit(level, result);
    // Matching the author is not enough by itself: the result must also reach gold, so an author's
    // game below gold cannot lower the bar.
    if (author && m >= merit(level, *author) && m >= thresholdMerit(level, level.gold)) return Medal::Author;
    if (m >= thresholdMerit(level, level.gold)) return Medal::Gold;
    if (m >= thresholdMerit(level, level.silver)) return Medal::Silver;
    if (m >= thresholdMerit(level, level.bronze)) return Medal::Bronze;
    return Medal::None;
}

// Strict, so an equal result does not count as better.
bool betterResult(const Level& level, const LevelResult& a, const LevelResult& b) {
    return merit(level, a) > merit(level, b);
}

std::string resultText(const Level& level, const LevelResult& result) {
    if (level.timed()) return result.seconds ? seconds(*result.seconds) : "not finished";
    return std::to_string(result.goals) + (result.goals == 1 ? " goal" : " goals");
}

std::string medalLine(const Level& level, const LevelResult& result, const std::optional<LevelResult>& author) {
    const Medal medal = medalFor(level, result, author);
    switch (medal) {
        case Medal::Author: return "AUTHOR MEDAL!";
        case Medal::Gold:
            // Without an author's result there is nothing further to aim for, so the line ends
            // here.
            if (!author) return "GOLD!";
            if (level.timed())
                return "GOLD! " + seconds(*result.seconds - *author->seconds) + " faster for the author's medal";
            return "GOLD! " + shortfall(level, result, author->goals) + " for the author's medal";
        // The shortfall is always measured to the next medal up: 2 goals with gold at 3 gives "1
        // more goal for gold".
        case Medal::Silver: return "SILVER! " + shortfall(level, result, level.gold) + " for gold";
        case Medal::Bronze: return "BRONZE! " + shortfall(level, result, level.silver) + " for silver";
        case Medal::None: break;
    }
    return "No medal: " + shortfall(level, result, level.bronze) + " for bronze";
}

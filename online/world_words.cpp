// The lines of the world's board.
#include "online/world_words.h"

#include "files/user_files.h"

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// Turns a board's answer, or the lack of one, into a kind of trouble, one line for the player and
// a flag that says whether to retry. problemOf is the shared path: status 0 goes to the connection
// failures, the expected status passes if its body parses as JSON, and other statuses are mapped
// one by one or by range. joinProblemOf and versionProblemOf settle the cases particular to their
// request and leave the rest to problemOf. Reasons and versions sent by the board pass through
// shownText with a length limit before they enter a line.
WorldProblem problem(WorldTrouble trouble, std::string line, bool passing = false) {
    return {trouble, "World: " + std::move(line), passing};
}

// The failures of a request that got no answer.
WorldProblem connectionProblem(const BoardAnswer& answer) {
    using F = BoardAnswer::Failure;
    switch (answer.failure) {
        case F::Address: return problem(WorldTrouble::Address, answer.problem);
        case F::NoNetwork: return problem(WorldTrouble::NoNetwork, "no network: " + answer.problem, true);
        case F::NotAnswering: return problem(WorldTrouble::ServerDown, "the board is not answering (down?)", true);
        case F::TimedOut: return problem(WorldTrouble::Slow, "the board did not answer in time", true);
        case F::TooLarge: return problem(WorldTrouble::BadAnswer, answer.problem, true);
        // Neither value names a cause, so both fall through to the general line below.
        case F::None:
        case F::Other: break;
    }
    return problem(WorldTrouble::NoNetwork, "no connection: " + shownText(answer.problem, 120), true);
}

}  // namespace

std::string boardReason(const BoardAnswer& answer) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is not an
    // object and so gives the empty reason. The type checks come before get, which throws on a
    // value that is not a string.
    const json body = json::parse(answer.body, nullptr, false);
    if (!body.is_object() || !body.contains("reason") || !body["reason"].is_string()) return "";
    return shownText(body["reason"].get<std::string>(), 160);
}

std::string boardHost(const std::string& url) {
    const std::size_t scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    return shownText(rest.substr(0, rest.find('/')), 80);
}

WorldProblem problemOf(const BoardAnswer& answer, int expectedStatus) {
    // Tested first because status 0 stands for no answer at all, so there is no body to judge.
    if (answer.status == 0) return connectionProblem(answer);
    if (answer.status == expectedStatus) {
        // The status the board gives, with a body that is not its JSON: not the board.
        if (json::parse(answer.body, nullptr, false).is_discarded()) {
            return problem(WorldTrouble::BadAnswer, "the board's answer made no sense", true);
        }
        return {};
    }
    const std::string reason = boardReason(answer);
    const std::string because = reason.empty() ? "" : ": " + reason;
    // These statuses are settled before the range test below. Otherwise 507 would count as a
    // server that is down and be marked worth retrying, while a full board is not.
    switch (answer.status) {
        case 401:
            return problem(WorldTrouble::TokenUnknown,
                           "the board no longer knows this player; turn Online off and on to join again");
        case 429: return problem(WorldTrouble::Busy, "the board is busy; trying again later", true);
        case 507: return problem(WorldTrouble::BoardFull, "the board is full" + because);
        default: break;
    }
    if (answer.status >= 500) return problem(WorldTrouble::ServerDown, "the board is down" + because, true);
    if (reason.empty()) {
        // A proxy's page, or a server that is not a board.
        return problem(WorldTrouble::BadAnswer, "the board answered " + std::to_string(answer.status), true);
    }
    // A status below 500 that comes with a reason is taken as the board's own decision, so it is
    // not marked as passing.
    return problem(WorldTrouble::Refused, "refused: " + reason);
}

WorldProblem joinProblemOf(const BoardAnswer& answer, const std::string& name) {
    const std::string shown = "\"" + shownText(name, 40) + "\"";
    // 409 and 400 concern the name only in a join request, so they are handled here; problemOf
    // would report a 400 with a reason as a plain refusal.
    if (answer.status == 409) {
        return problem(WorldTrouble::NameTaken, "the name " + shown + " is taken; choose another in Settings");
    }
    if (answer.status == 400) {
        const std::string reason = boardReason(answer);
        return problem(WorldTrouble::NameRefused,
                       "the board refused the name " + shown + (reason.empty() ? "" : ": " + reason));
    }
    // Joining expects 201, so even a 200 counts as a problem.
    return problemOf(answer, 201);
}

WorldProblem versionProblemOf(const BoardAnswer& health, const std::string& version, const std::string& rules) {
    WorldProblem failed = problemOf(health, 200);
    if (failed.trouble != WorldTrouble::None) return failed;
    // problemOf has shown that the body parses, but not that it is an object. A valid body such as
    // [] leaves both texts empty and ends as a bad answer.
    const json body = json::parse(health.body, nullptr, false);
    const std::string boardVersion = body.is_object() ? body.value("version", std::string()) : std::string();
    const std::string boardRules = body.is_object() ? body.value("rules", std::string()) : std::string();
    if (boardVersion.empty()) return problem(WorldTrouble::BadAnswer, "the board's answer made no sense", true);
    // The version is compared before the rules, so when both differ the line names the version.
    if (boardVersion != version) {
        return problem(WorldTrouble::OtherVersion,
                       "the board plays version " + shownText(boardVersion, 20) + "; this game is " + version);
    }
    if (boardRules != rules) {
        return problem(WorldTrouble::OtherVersion,
                       "the board plays rules " + shownText(boardRules, 20) + "; this game's are " + rules);
    }
    return {};
}

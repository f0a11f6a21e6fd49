// The board's plain rules: players' names, the rate limit, secrets, whose address a request is
// from and how its target reads, and what is refused of a replay before it is played again.
#include "server/client_address.h"
#include "server/http_server.h"
#include "server/player_names.h"
#include "server/rate_limit.h"
#include "server/secrets.h"
#include "server/verification.h"
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each case gives what a player asks for, the name kept and the key names are compared by. The two
// spellings of Åsa keep different capitals but share one key, so they count as the same name.
TEST(PlayerNames, AreNormalisedAndJudgedByTheirCharacters) {
    struct Case {
        const char* asked;
        const char* name;  // empty: refused
        const char* key;
    };
    // The literals with \x9f are split before the e because a hex escape takes in every hex digit
    // that follows it. The pair of 24 and 25 letters holds the length limit from both sides.
    const Case cases[] = {
        {"Ann", "Ann", "ann"},
        {"  two   spaces  ", "two spaces", "two spaces"},
        {"A\xcc\x8asa", "\xc3\x85sa", "\xc3\xa5sa"},  // A + ring above, composed: Åsa
        {"\xc3\x85SA", "\xc3\x85SA", "\xc3\xa5sa"},
        {"stra\xc3\x9f"
         "e",
         "stra\xc3\x9f"
         "e",
         "strasse"},  // full case folding
        {"\xe5\xa4\xaa\xe9\x83\x8e_99-x", "\xe5\xa4\xaa\xe9\x83\x8e_99-x", "\xe5\xa4\xaa\xe9\x83\x8e_99-x"},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},  // 24
        {"abcdefghijklmnopqrstuvwxy", "", ""},                                                 // 25
        {"", "", ""},
        {"   ", "", ""},
        {"O'Brien", "", ""},
        {"Robert\"); DROP TABLE players;--", "", ""},
        {"tab\there", "", ""},
        {"bell\x07", "", ""},
        {"\xff\xfe", "", ""},  // not UTF-8
        {"<b>bold</b>", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const PlayerName got = playerName(c.asked);
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.key, c.key);
        // A problem is told exactly when no name is given back, so an accepted name with a
        // complaint fails here, and so does a refusal without a reason.
        EXPECT_EQ(got.problem.empty(), !std::string(c.name).empty()) << got.problem;
    }
    EXPECT_NE(playerName(std::string(10000, 'a')).problem, "") << "a long name is refused before it is read";
}

TEST(RateLimit, ASecondsWorthAtOnceThenTheRate) {
    RateLimit limit(10.0);
    // Time is handed to the limiter, so the test never sleeps. All thousand calls below carry the
    // same instant, and nothing can refill between them.
    const auto t0 = std::chrono::steady_clock::now();
    int allowed = 0;
    for (int i = 0; i < 1000; ++i) allowed += limit.allow("token", t0) ? 1 : 0;
    EXPECT_EQ(allowed, 10);
    EXPECT_TRUE(limit.allow("another", t0)) << "each key has its own";
    // At 10 a second, 50 ms earns half a request and is refused; 120 ms earns 1.2 and lets one
    // through.
    EXPECT_FALSE(limit.allow("token", t0 + std::chrono::milliseconds(50)));
    EXPECT_TRUE(limit.allow("token", t0 + std::chrono::milliseconds(120)));
    // A crowd of keys is bounded: the full buckets are forgotten to make room.
    RateLimit small(5.0, 3);
    // Ten keys go through a limiter made with room for 3. They come a second apart, and at 5 a
    // second a spent request is back after 0.2 s, so the earlier buckets are full again when room
    // is needed.
    for (int key = 0; key < 10; ++key) EXPECT_TRUE(small.allow(std::to_string(key), t0 + std::chrono::seconds(key)));
}

TEST(Secrets, TokensAreNewEachTimeAndTheirDigestsAreSha256) {
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) tokens.insert(newToken());
    EXPECT_EQ(tokens.size(), 100u);
    EXPECT_EQ(tokens.begin()->size(), 64u);
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(sameSecret("abc", "abc"));
    EXPECT_FALSE(sameSecret("abc", "abd"));
    EXPECT_FALSE(sameSecret("abc", "abcd"));
    // Below 2^63 a seed also fits a signed 64-bit integer, such as a PostgreSQL bigint or an
    // SQLite integer.
    for (int i = 0; i < 100; ++i) EXPECT_LT(newSeed(), std::uint64_t{1} << 63);
}

TEST(ClientAddress, IsThePeersUnlessATrustedProxyForwardedAnother) {
    std::vector<AddressRange> trusted;
    for (const char* range : {"10.0.0.1", "192.168.0.0/16", "fd00::/8"}) trusted.push_back(*parseAddressRange(range));
    struct Case {
        const char* peer;
        std::vector<std::string> forwarded;
        const char* realIp;
        const char* client;
    };
    const Case cases[] = {
        {"203.0.113.1", {"198.51.100.7"}, "198.51.100.8", "203.0.113.1"},  // not a proxy: its headers say nothing
        {"10.0.0.1", {"198.51.100.7"}, "", "198.51.100.7"},
        {"10.0.0.1", {"6.6.6.6, 198.51.100.7"}, "", "198.51.100.7"},        // what the client claimed comes first
        {"10.0.0.1", {"198.51.100.7, 192.168.4.4"}, "", "198.51.100.7"},    // through two proxies
        {"10.0.0.1", {"198.51.100.7", "192.168.4.4"}, "", "198.51.100.7"},  // two headers are one list
        {"10.0.0.1", {"6.6.6.6, junk, 192.168.4.4"}, "", "192.168.4.4"},    // nothing before junk is believed
        {"10.0.0.1", {"192.168.4.4"}, "", "192.168.4.4"},                   // proxies all the way
        {"10.0.0.1", {}, " 198.51.100.9 ", "198.51.100.9"},
        {"10.0.0.1", {}, "junk", "10.0.0.1"},
        {"10.0.0.2", {"198.51.100.7"}, "", "10.0.0.2"},
        {"::ffff:10.0.0.1", {"2001:db8::1"}, "", "2001:db8::1"},  // a mapped address is the IPv4 one
        {"fd12::5", {"::ffff:198.51.100.7"}, "", "198.51.100.7"},
        {"fe80::1", {"198.51.100.7"}, "", "fe80::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " " + (c.forwarded.empty() ? "" : c.forwarded[0]));
        EXPECT_EQ(clientAddress(c.peer, c.forwarded, c.realIp, trusted), c.client);
    }
    for (const char* bad : {"", "10.0.0.1/33", "::/129", "10.0.0.1/", "10.0.0.1/x", "host.example", "10.0.0"}) {
        EXPECT_FALSE(parseAddressRange(bad)) << bad;
    }
    // An IPv6 client's limits are its /64's: its machines share one network.
    EXPECT_EQ(addressKey("2001:db8:1:2:aaaa::1"), addressKey("2001:db8:1:2:bbbb::7"));
    // The fourth group, 2 against 3, still lies in the first 64 bits, so these are two networks
    // with two keys. An IPv4 address is its own key, whole.
    EXPECT_NE(addressKey("2001:db8:1:2::1"), addressKey("2001:db8:1:3::1"));
    EXPECT_EQ(addressKey("198.51.100.7"), "198.51.100.7");
}

TEST(RequestTarget, IsADecodedPathAndItsParameters) {
    std::string path;
    HttpFields params;
    ASSERT_TRUE(parseTarget("/v1/players/Ann%20Lee?limit=5&after=&name=a+b%26c&flag", path, params));
    EXPECT_EQ(path, "/v1/players/Ann Lee");
    // The query is split before it is decoded: %26 becomes an ampersand inside the value of name
    // and starts no new parameter.
    EXPECT_EQ(params, (HttpFields{{"limit", "5"}, {"after", ""}, {"name", "a b&c"}, {"flag", ""}}));
    ASSERT_TRUE(parseTarget("/a+b", path, params));
    EXPECT_EQ(path, "/a+b") << "a plus is a space in a query alone";
    for (const char* bad : {"", "v1/board", "/v1/%zz", "/v1/%2", "/v1?x=%", "http://host/v1"}) {
        EXPECT_FALSE(parseTarget(bad, path, params)) << bad;
    }
}

// A replay is screened before it is played: what it names must be the board's.
TEST(ScreenReplay, RefusesWhatWasNotPlayedUnderThisRunOrTheseRules) {
    const RulesWorld world = dataRulesWorld();
    const BoardRules rules{rulesFingerprint(world), vortballVersion};
    const PlayedGame game = playedUnder(77);
    // An empty answer means no objection. With this baseline accepted, each refusal below comes
    // from its one change.
    EXPECT_EQ(screenReplay(game.bytes, 77, rules), "");

    Replay replay = *decodeReplay(game.bytes).replay;
    // Each change is made to a fresh copy, so changes never add up, and the copy is encoded anew,
    // so its bytes are well formed and only what it names can be objected to.
    const auto screened = [&](const std::function<void(Replay&)>& change, std::uint64_t seed = 77) {
        Replay changed = replay;
        change(changed);
        return screenReplay(encodeReplay(changed), seed, rules);
    };
    EXPECT_EQ(screened([](Replay&) {}, 78), "the replay was played under another run's seed");
    EXPECT_EQ(screened([](Replay& r) { r.gameVersion = "0.9.0"; }),
              std::string("the replay was played by version 0.9.0; the board plays version ") + vortballVersion);
    EXPECT_EQ(screened([&](Replay& r) { r.rulesFingerprint = rules.fingerprint + 1; }),
              "the replay was played under rules " + hashText(rules.fingerprint + 1) + "; this game's rules are " +
                  hashText(rules.fingerprint));
    EXPECT_EQ(screened([](Replay& r) {
                  r.formatVersion = 2;
                  r.rulesFingerprint.reset();
              }),
              "the replay names no rules (it was recorded before replays named them)");
    // One step over the limit is already refused; resize fills the added steps with default input.
    EXPECT_EQ(screened([](Replay& r) { r.steps.resize(maxRankedSteps + 1); }),
              "the replay is longer than a game can be (" + std::to_string(maxRankedSteps + 1) + " steps)");
    EXPECT_EQ(screenReplay(game.bytes.substr(0, 30), 77, rules).rfind("the replay is truncated", 0), 0u);
}

}  // namespace

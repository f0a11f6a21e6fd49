// The reasons a test may skip on the CI machine too; any other skip fails a run under CI=true.
#pragma once

#include <string>
#include <vector>

struct AllowedSkip {
    const char* reason;  // the skip message starts with this text
    const char* why;     // why the CI machine may really have it
};

// CI runs on a developer's machine, where `cmake --install` as root may have put the game into
// the prefix it was configured with; a lone copy of the executable then finds that data.
inline constexpr AllowedSkip gameInstalledSkip{
    "the game is installed in the configured prefix",
    "CI shares the developers' machine, where the game may have been installed"};

// A virtual gamepad needs the kernel's uinput, which the machines here (CI's too) lack; where it
// exists, the test plugs one in for real.
inline constexpr AllowedSkip noUinputSkip{"no /dev/uinput to plug a virtual gamepad into",
                                          "the CI machines' kernels have no uinput"};

inline const std::vector<AllowedSkip>& allowedSkips() {
    static const std::vector<AllowedSkip> skips{gameInstalledSkip, noUinputSkip};
    return skips;
}

// Whether a skip with this message may happen under CI.
inline bool skipAllowedUnderCi(const std::string& message) {
    for (const AllowedSkip& skip : allowedSkips()) {
        if (message.rfind(skip.reason, 0) == 0) return true;
    }
    return false;
}

// Which launch makes which shell.
#include "particles/firework_shells.h"

// Maps between launch speeds and shells through one table of band starts. shellKindOf counts the
// starts at or below the speed: 73.5 reaches three of them and gives Chrysanthemum, and speeds
// outside the range fall into the first or last band.
ShellKind shellKindOf(float launchSpeed) {
    int band = 0;
    for (float start : shellBandStarts) band += launchSpeed >= start ? 1 : 0;
    return static_cast<ShellKind>(band);
}

float launchSpeedOf(ShellKind kind) {
    const int band = static_cast<int>(kind);
    // The table lacks the two outer edges, so 70 and 77 supply them. Ring gives (72.328125 + 73.5)
    // / 2 = 72.9140625.
    const float low = band == 0 ? 70.0f : shellBandStarts[band - 1];
    const float high = band == shellKindCount - 1 ? 77.0f : shellBandStarts[band];
    return 0.5f * (low + high);
}

const char* shellKindName(ShellKind kind) {
    switch (kind) {
        case ShellKind::Peony: return "peony";
        case ShellKind::Willow: return "willow";
        case ShellKind::Ring: return "ring";
        case ShellKind::Chrysanthemum: return "chrysanthemum";
        case ShellKind::Crossette: return "crossette";
        case ShellKind::Strobe: return "strobe";
    }
    return "?";
}

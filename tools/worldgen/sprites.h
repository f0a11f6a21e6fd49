// The sun sprite (a glow on black, drawn additively) and the nine lens-flare sprites.
#pragma once

#include <string>

inline constexpr int kFlareCount = 9;

// Writes myTex/sun1.png and myTex/flare0.png ... flare8.png below runDir.
bool writeSprites(const std::string& runDir);

// The desktop icon: the ball flying through a goal ring.
#pragma once

#include <string>

// Writes the 128 x 128 RGBA icon as a PNG; false on failure.
bool writeIcon(const std::string& path);

// The stadium's skyline: reading it, and where the sky can show from an eye inside it.
#include "assets/skyline.h"

#include <ini.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The section's keys, in the order of the fields they set.
const char* const keys[4] = {"half_length", "half_width", "corner_radius", "height"};

struct Reading {
    Skyline skyline;
    bool seen[4] = {false, false, false, false};
    std::string error;
};

int handle(void* user, const char* section, const char* name, const char* value) {
    Reading& r = *static_cast<Reading*>(user);
    if (std::strcmp(section, "skyline") != 0) return 1;
    float* const fields[4] = {&r.skyline.halfLength, &r.skyline.halfWidth, &r.skyline.cornerRadius, &r.skyline.height};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(name, keys[i]) != 0) continue;
        char* end = nullptr;
        errno = 0;
        const float number = std::strtof(value, &end);
        if (end == value || *end != '\0' || errno != 0 || !std::isfinite(number)) {
            if (r.error.empty()) r.error = std::string(name) + " is not a number: \"" + value + "\"";
            return 0;
        }
        *fields[i] = number;
        r.seen[i] = true;
    }
    return 1;
}

}  // namespace

std::optional<Skyline> parseSkyline(const std::string& text, std::string& error) {
    Reading r;
    const int line = ini_parse_string(text.c_str(), handle, &r);
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    if (line != 0) {
        error = "line " + std::to_string(line) + " cannot be read";
        return std::nullopt;
    }
    for (int i = 0; i < 4; ++i) {
        if (!r.seen[i]) {
            error = std::string("no ") + keys[i] + " in [skyline]";
            return std::nullopt;
        }
    }
    const Skyline& s = r.skyline;
    if (s.halfLength < 0.0f || s.halfWidth < 0.0f || s.cornerRadius <= 0.0f) {
        error = "the skyline's sizes must be positive";
        return std::nullopt;
    }
    return s;
}

std::optional<float> lowestSkyElevation(const Skyline& skyline, const glm::vec3& eye) {
    // How far the eye lies outside the rectangle of the arcs' centres (negative inside).
    const float dx = std::abs(eye.x) - skyline.halfLength, dz = std::abs(eye.z) - skyline.halfWidth;
    const float outside =
        dx <= 0.0f && dz <= 0.0f ? std::max(dx, dz) : glm::length(glm::vec2(std::max(dx, 0.0f), std::max(dz, 0.0f)));
    if (outside >= skyline.cornerRadius) return std::nullopt;
    const float rise = skyline.height - eye.y;
    // Above the eye the loop's farthest point is lowest in view, below it the nearest.
    const float distance = rise > 0.0f
                               ? skyline.cornerRadius + glm::length(glm::vec2(std::abs(eye.x) + skyline.halfLength,
                                                                              std::abs(eye.z) + skyline.halfWidth))
                               : skyline.cornerRadius - outside;
    return std::atan2(rise, distance);
}

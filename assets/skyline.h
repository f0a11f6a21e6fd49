// The stadium's skyline: the top edge of its rim, which closes the view on every side below it.
// The world-data generator writes it beside the stadium model; the renderer leaves the sky out
// where the rim covers it.
#pragma once

#include <glm/vec3.hpp>

#include <optional>
#include <string>

// A loop at one height around the origin in the x-z plane: a rectangle with rounded corners,
// the centres of the corners' arcs at (±halfLength, ±halfWidth).
struct Skyline {
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
    float cornerRadius = 0.0f;
    float height = 0.0f;
};

// Reads a "[skyline]" section with half_length, half_width, corner_radius and height. Nothing,
// and the reason in error, when a value is missing or not a number, or a size is not positive.
std::optional<Skyline> parseSkyline(const std::string& text, std::string& error);

// The lowest elevation (radians, up positive) at which the sky can show from the eye: every line
// of sight below it meets the rim or what the rim encloses. Nothing when the eye is not inside
// the loop.
std::optional<float> lowestSkyElevation(const Skyline& skyline, const glm::vec3& eye);

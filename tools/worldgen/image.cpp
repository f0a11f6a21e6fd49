// Images built in floating point and saved as 8-bit PNG through libpng, plus tileable noise.
#include "worldgen/image.h"

#include "worldgen/output.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <iostream>

// Builds images as floating-point RGBA and encodes them to PNG bytes in memory, which writeFile
// then stores. The noise half does not use Image: latticeValue hashes integer points, valueNoise
// blends the four around a position, and fractalNoise layers that at rising frequency. A new image
// starts opaque black even with alpha on, so transparent pixels must be written explicitly.
Image::Image(int w, int h, bool withAlpha)
    : width(w),
      height(h),
      alpha(withAlpha),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) {}

namespace {

std::uint8_t toByte(float value) {
    // Clamping first keeps the result within a byte: 1.7 gives 255, and 0.5 gives 127.5, which
    // lround takes to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool writePng(const std::string& path, const Image& image) {
    const int channels = image.alpha ? 4 : 3;
    std::vector<std::uint8_t> rows;
    rows.reserve(image.pixels.size() * static_cast<std::size_t>(channels));
    for (const glm::vec4& p : image.pixels) {
        for (int c = 0; c < channels; ++c) rows.push_back(toByte(p[c]));
    }
    // libpng's simplified interface: it needs no setjmp and writes no time stamp.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call encodes into a
    // buffer of that size. Stride 0 means rows packed without padding, as the loop above filled
    // them.
    bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, rows.data(), 0, nullptr) != 0;
    std::string bytes(ok ? size : 0, '\0');
    ok = ok && png_image_write_to_memory(&png, bytes.data(), &size, 0, rows.data(), 0, nullptr) != 0;
    if (!ok) {
        std::cerr << "vortball_worldgen: libpng failed for " << path << ": " << png.message << "\n";
        png_image_free(&png);
        return false;
    }
    bytes.resize(size);
    return writeFile(path, bytes);
}

float latticeValue(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and cannot
    // round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

namespace {

int wrap(int value, int period) {
    const int r = value % period;
    return r < 0 ? r + period : r;
}

float fade(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    // Wrapping the corners joins the last cell to the first: with period 4, x = 3.5 blends columns
    // 3 and 0.
    const int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    const int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    const float a = latticeValue(xa, ya, seed), b = latticeValue(xb, ya, seed);
    const float c = latticeValue(xa, yb, seed), d = latticeValue(xb, yb, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, std::uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * valueNoise(x, y, periodX, periodY, seed + static_cast<std::uint32_t>(o) * 101u);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The periods double with the coordinates, so every octave still repeats over the caller's
        // original span.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing restores the full range. At least
    // one octave is needed, or total stays 0.
    return sum / total;
}

float smoothstep(float edge0, float edge1, float x) {
    // The edges must differ, but may be reversed for a falling ramp: edges 1 and 0 with x = 0.25
    // give t = 0.75.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The procedural texture images of the models, and where each model names them.
#include "worldgen/textures.h"

#include "worldgen/image.h"
#include "worldgen/layout.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace textures {
namespace {

using glm::vec3;
using glm::vec4;

// Paints every texture pixel by pixel from formulas and seeded noise, then saves the images as PNG
// files. Each painter fills an Image and returns it, and writeModelTextures calls them all and
// reports whether every file was written. Painters with a specular flag compute colour and gloss
// in the same pass and store one of them, so the two maps of a surface line up exactly. Noise is
// sampled at pixel coordinates divided by a cell size, and the cell counts passed with it
// generally match the cells across the tile, which ties the two numbers together.
constexpr float kPi = glm::pi<float>();

// Alpha is fixed at 1, so every texture is opaque.
vec4 rgb(const vec3& c) {
    return vec4(c, 1.0f);
}

// Two mowing stripes across one tile (the pitch repeats the tile every 12 units along x),
// with patches and blade streaks.
Image grass() {
    Image img(512, 512, false);
    const vec3 light(0.36f, 0.62f, 0.24f), dark(0.25f, 0.50f, 0.18f);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            // Soft stripe edges at u = 0, 0.5 and 1.
            const float edge = std::min({std::abs(u), std::abs(u - 0.5f), std::abs(1.0f - u)}) * 512.0f;
            // Both stripes start from the same halfway tone at an edge and reach their own colour
            // 3 pixels away. Since u = 0 and u = 1 count as edges too, the light and dark stripes
            // also meet softly where the tile repeats.
            const float blend = smoothstep(0.0f, 3.0f, edge);
            const vec3 base = u < 0.5f ? glm::mix(glm::mix(light, dark, 0.5f), light, blend)
                                       : glm::mix(glm::mix(light, dark, 0.5f), dark, blend);
            // The tile is 512 / 64 = 8 cells wide and high, matching the 8 and 8 passed; change
            // the divisor and the counts together.
            const float patches =
                fractalNoise(static_cast<float>(x) / 64.0f, static_cast<float>(y) / 64.0f, 8, 8, 4, 11u);
            // Cells 2 pixels wide and 8 tall stretch the noise into upright streaks.
            const float blades = valueNoise(static_cast<float>(x) / 2.0f, static_cast<float>(y) / 8.0f, 256, 64, 12u);
            // Centred on zero, so the grain does not shift the average brightness much.
            const float grain = latticeValue(x, y, 13u) - 0.5f;
            const vec3 c = base * (0.82f + 0.32f * patches) * (0.88f + 0.22f * blades) + vec3(grain * 0.05f);
            img.at(x, y) = rgb(c);
        }
    }
    return img;
}

// Four advertising panels in a row, each 128 x 64 (2.6 x 1.3 units on the boards); the
// boards repeat the strip every 10.4 units. Returns the colour or, with specular, the gloss.
Image boards(bool specular) {
    Image img(512, 64, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int panel = x / 128;
            const float px = static_cast<float>(x % 128) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float dx = px - 64.0f, dy = py - 32.0f;
            vec3 c;
            float gloss = 0.7f;
            switch (panel) {
                case 0: {  // orange with white chevrons
                    // Adding |dy| bends the stripes into arrowheads pointing towards +x. 1000
                    // leaves 8 modulo 32, so it only shifts the pattern: white falls where px +
                    // |dy| runs from 24 to 35 in each period of 32.
                    const float chevron = std::fmod(px + std::abs(dy) + 1000.0f, 32.0f);
                    const bool white = chevron < 11.0f && std::abs(dy) < 20.0f;
                    c = white ? vec3(0.97f) : vec3(1.0f, 0.52f, 0.08f);
                    gloss = white ? 0.9f : 0.7f;
                    break;
                }
                case 1: {  // deep blue with a yellow ring and dot
                    const float r = std::sqrt(dx * dx + dy * dy);
                    // The ring covers radii from 15 to 23 and the dot those under 6, with blue
                    // between them.
                    const bool yellow = std::abs(r - 19.0f) < 4.0f || r < 6.0f;
                    c = yellow ? vec3(1.0f, 0.85f, 0.1f) : vec3(0.08f, 0.18f, 0.58f);
                    break;
                }
                case 2: {  // red and white diagonals
                    const bool red = std::fmod(px + py, 24.0f) < 12.0f;
                    c = red ? vec3(0.86f, 0.1f, 0.14f) : vec3(0.96f);
                    gloss = red ? 0.7f : 0.9f;
                    break;
                }
                default: {  // green with a white diamond
                    // Doubling dy makes the diamond twice as wide as it is high: the outer limit
                    // of 40 is reached 40 pixels to the side but only 20 up or down.
                    const float d = std::abs(dx) + 2.0f * std::abs(dy);
                    const bool white = d < 40.0f && d > 30.0f;
                    const bool inner = d < 22.0f;
                    c = white || inner ? vec3(0.96f) : vec3(0.08f, 0.52f, 0.3f);
                    break;
                }
            }
            // Dark frame between panels and along the top and bottom edge.
            const bool frame = px < 3.0f || px > 125.0f || py < 5.0f || py > 59.0f;
            if (frame) {
                c = vec3(0.12f);
                gloss = 0.1f;
            }
            img.at(x, y) = rgb(specular ? vec3(gloss) : c);
        }
    }
    return img;
}

// A row of spectators on their seats, 1024 x 128 = 7.2 x 0.9 units of a riser.
Image crowd() {
    Image img(1024, 128, false);
    const vec3 seatBack(0.62f, 0.1f, 0.14f), gap(0.1f, 0.11f, 0.16f);
    // The index is drawn evenly, so a repeated entry is a weight: orange and blue each get two
    // chances in ten.
    const std::array<vec3, 10> shirts{{{1.0f, 0.5f, 0.1f},
                                       {1.0f, 0.5f, 0.1f},
                                       {0.15f, 0.35f, 0.9f},
                                       {0.15f, 0.35f, 0.9f},
                                       {0.95f, 0.95f, 0.95f},
                                       {0.95f, 0.85f, 0.15f},
                                       {0.8f, 0.12f, 0.12f},
                                       {0.2f, 0.6f, 0.25f},
                                       {0.5f, 0.2f, 0.6f},
                                       {0.35f, 0.35f, 0.38f}}};
    const std::array<vec3, 4> skins{
        {{0.96f, 0.8f, 0.66f}, {0.85f, 0.64f, 0.47f}, {0.6f, 0.42f, 0.3f}, {0.38f, 0.25f, 0.18f}}};
    const int seats = 14;
    // About 73.1 pixels per seat. The first centre is at 36.6, and a shift of up to 7 plus a half
    // body of 29 still stays inside the image, so no spectator is cut off where the strip repeats.
    const float pitch = 1024.0f / static_cast<float>(seats);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            vec3 c = gap;
            // Later writes to c win, so the drawing order sets the depth: gap, seat backs, body,
            // raised arms, head. The seat backs need their own loop, or the next seat could cover
            // a spectator already drawn.
            for (int s = 0; s < seats; ++s) {
                // Seat backs first, then whoever sits in front of them.
                const float cx = (static_cast<float>(s) + 0.5f) * pitch;
                if (std::abs(px - cx) < pitch * 0.42f && py > 70.0f)
                    c = seatBack * (0.85f + 0.15f * (py - 70.0f) / 58.0f);
            }
            for (int s = 0; s < seats; ++s) {
                // The lattice is read at the seat number and a trait number, not at the pixel, so
                // all pixels agree on one spectator. A new trait needs an unused second argument,
                // otherwise it follows an existing one.
                if (latticeValue(s, 0, 21u) > 0.82f) continue;  // an empty seat
                const float cx = (static_cast<float>(s) + 0.5f) * pitch + (latticeValue(s, 1, 21u) - 0.5f) * 14.0f;
                const float lean = (latticeValue(s, 2, 21u) - 0.5f) * 10.0f;
                // The index stays within the array only while latticeValue is below 1; the factor
                // 10 must equal the number of shirts, as 4 must for the skins below.
                const vec3 shirt = shirts[static_cast<std::size_t>(latticeValue(s, 3, 21u) * 10.0f)];
                const vec3 skin = skins[static_cast<std::size_t>(latticeValue(s, 4, 21u) * 4.0f)];
                const bool cheering = latticeValue(s, 5, 21u) < 0.3f;
                const float headY = 38.0f + lean * 0.3f;
                const float hx = px - (cx + lean * 0.2f);
                // Body: a rounded block from the shoulders down.
                const float bodyHalf = 29.0f - std::max(0.0f, 68.0f - py) * 0.8f;
                if (py > 56.0f && std::abs(px - cx) < bodyHalf)
                    c = shirt * (0.8f + 0.2f * (1.0f - std::abs(px - cx) / 29.0f));
                // Two bars 8 pixels wide start 22 pixels either side of the body's centre and lean
                // inwards going up, to about 13 pixels at the top. Above py = 20 they turn to skin
                // colour for the hands.
                if (cheering && py > 8.0f && py < 66.0f &&
                    (std::abs(px - cx - 22.0f + (66.0f - py) * 0.15f) < 4.0f ||
                     std::abs(px - cx + 22.0f - (66.0f - py) * 0.15f) < 4.0f)) {
                    c = py < 20.0f ? skin : shirt * 0.9f;
                }
                const float headR = std::sqrt(hx * hx + (py - headY) * (py - headY));
                if (headR < 16.0f) {
                    // Hair covers only the rows more than 4 pixels above the head's centre; the
                    // rest of the disc stays skin, darkening towards its rim.
                    const bool hair = py < headY - 4.0f && latticeValue(s, 6, 21u) < 0.7f;
                    c = hair ? vec3(0.15f, 0.1f, 0.06f) + vec3(latticeValue(s, 7, 21u) * 0.4f) * vec3(1.0f, 0.8f, 0.5f)
                             : skin * (1.0f - 0.25f * headR / 16.0f);
                }
            }
            c *= 0.92f + 0.16f * latticeValue(x, y, 22u);
            img.at(x, y) = rgb(c);
        }
    }
    return img;
}

// Poured concrete with slab joints every half tile.
Image concrete() {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float n = fractalNoise(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 8, 4, 31u);
            float shade = 0.85f + 0.25f * n + (latticeValue(x, y, 32u) - 0.5f) * 0.08f;
            // Joints are 2 pixels wide at 0 and 128, so one also runs along the tile's border,
            // where it hides the repeat.
            if (x % 128 < 2 || y % 128 < 2) shade *= 0.72f;
            img.at(x, y) = rgb(vec3(0.62f, 0.61f, 0.58f) * shade);
        }
    }
    return img;
}

// Corrugated sheet metal with rust patches; the gloss map shines on the ridges.
Image roof(bool specular) {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // One corrugation every 16 pixels gives 16 whole waves across the image, so the sheet
            // continues unbroken at the tile edge.
            const float ridge = std::sin(2.0f * kPi * (static_cast<float>(x) + 0.5f) / 16.0f);
            const float rust = smoothstep(
                0.62f, 0.75f, fractalNoise(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 8, 4, 41u));
            const vec3 metal = vec3(0.74f, 0.77f, 0.82f) * (0.78f + 0.18f * ridge);
            const vec3 c = glm::mix(metal, vec3(0.5f, 0.3f, 0.18f), rust * 0.7f);
            // Troughs are held at 0.35 by the max, while a crest reaches 0.8. Full rust leaves a
            // fifth of either, so a rusted crest drops to 0.16.
            const float gloss = (0.35f + 0.45f * std::max(0.0f, ridge)) * (1.0f - 0.8f * rust);
            img.at(x, y) = rgb(specular ? vec3(gloss) : c);
        }
    }
    return img;
}

// Brushed steel, brushed along v (the posts' height).
Image metal(bool specular) {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Cells 1.5 pixels wide and 64 tall draw the noise out into long lines. The same
            // streak drives the gloss below, so the brighter lines also shine more.
            const float streak = valueNoise(static_cast<float>(x) / 1.5f, static_cast<float>(y) / 64.0f, 171, 4, 51u);
            const float fine = latticeValue(x, y, 52u);
            const vec3 c = vec3(0.76f, 0.78f, 0.82f) * (0.84f + 0.14f * streak + 0.04f * fine);
            img.at(x, y) = rgb(specular ? vec3(0.55f + 0.35f * streak) : c);
        }
    }
    return img;
}

// Red and white bands (2 units each on the tower) with rivets and weathering.
Image tower() {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const vec3 band = y < 128 ? vec3(0.92f, 0.92f, 0.9f) : vec3(0.78f, 0.12f, 0.1f);
            const float wear = fractalNoise(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 8, 3, 61u);
            const float rx = static_cast<float>(x % 32) - 15.5f, ry = static_cast<float>(y % 32) - 15.5f;
            // A disc of radius 3 in the middle of each 32 pixel cell. Its upper half is lightened
            // and its lower half darkened, so it looks raised and lit from above.
            const float rivet = rx * rx + ry * ry < 9.0f ? (ry < 0.0f ? 1.15f : 0.8f) : 1.0f;
            img.at(x, y) = rgb(band * (0.85f + 0.2f * wear) * rivet);
        }
    }
    return img;
}

// Yellow and black warning stripes for the windmill arms; the black is the glossier paint.
Image hazard(bool specular) {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // x + y is constant along a diagonal, and 256 is a multiple of the 64 pixel period, so
            // the stripes carry on across both tile edges.
            const bool black = std::fmod(static_cast<float>(x + y) + 0.5f, 64.0f) < 32.0f;
            const float wear =
                fractalNoise(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 16, 16, 4, 71u);
            const vec3 paint = black ? vec3(0.07f) : vec3(0.98f, 0.78f, 0.08f);
            const float scratched = smoothstep(0.72f, 0.8f, wear);
            const vec3 c = glm::mix(paint, vec3(0.55f, 0.56f, 0.58f), scratched);
            // Scratches down to bare grey keep 40 percent of the paint's gloss: black falls from
            // 0.85 to 0.34 and yellow from 0.55 to 0.22.
            const float gloss = (black ? 0.85f : 0.55f) * (1.0f - 0.6f * scratched);
            img.at(x, y) = rgb(specular ? vec3(gloss) : c);
        }
    }
    return img;
}

// Sailcloth over a frame: cream panels with seams every quarter tile.
Image sail() {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The product of the sines lies between -1 and 1, so the weave only varies the
            // brightness from 0.92 to 1.
            const float weave =
                0.96f + 0.04f * std::sin(static_cast<float>(x) * 1.7f) * std::sin(static_cast<float>(y) * 1.7f);
            const float stain =
                fractalNoise(static_cast<float>(x) / 64.0f, static_cast<float>(y) / 64.0f, 4, 4, 4, 81u);
            vec3 c = vec3(0.94f, 0.9f, 0.8f) * weave * (0.9f + 0.12f * stain);
            if (y % 64 < 3) c *= 0.7f;
            img.at(x, y) = rgb(c);
        }
    }
    return img;
}

// Sky around the whole sphere: u once around, v from the bottom pole (image bottom) to the
// zenith (image top). A gradient with a glow towards the sun, clouds, and distant hills
// along the horizon with haze below them.
Image sky() {
    Image img(1024, 512, false);
    const vec3 sunDir = glm::normalize(layout::kSunPosition);
    const vec3 zenith(0.16f, 0.38f, 0.82f), horizon(0.74f, 0.84f, 0.95f);
    const vec3 hills(0.24f, 0.36f, 0.3f), ground(0.17f, 0.21f, 0.17f);
    for (int y = 0; y < img.height; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        const float lat = (v - 0.5f) * kPi;
        for (int x = 0; x < img.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            const float lon = 2.0f * kPi * u;
            // The same direction the sphere's vertices use for (u, v).
            const vec3 dir(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
            const float elevation = lat * 180.0f / kPi;
            // The second coordinate is fixed, so the skyline's height in degrees depends on u
            // alone. Twelve cells around with a count of 12 let the hills meet where u wraps from
            // 1 to 0.
            const float ridge = 0.8f + 3.2f * fractalNoise(u * 12.0f, 0.5f, 12, 1, 4, 91u);
            vec3 c;
            if (elevation > ridge) {
                // The power below 1 brings in the blue early: at 22.5 degrees, a quarter of the
                // way up, the mix is already about 47 percent zenith colour.
                c = glm::mix(horizon, zenith, std::pow(std::clamp(elevation / 90.0f, 0.0f, 1.0f), 0.55f));
                // Clamped at zero because the even powers below would otherwise light a second
                // glow opposite the sun. Power 90 gives a tight core, at half strength about 7
                // degrees out, and power 8 a wide halo, at half strength about 23 degrees out.
                const float toSun = std::max(0.0f, glm::dot(dir, sunDir));
                c += vec3(1.0f, 0.88f, 0.65f) * (0.45f * std::pow(toSun, 90.0f) + 0.18f * std::pow(toSun, 8.0f));
                // Clouds: flattened towards the horizon, faded out at the horizon and the zenith.
                const float squash = std::min(4.0f, 1.0f / std::max(0.12f, std::sin(lat)));
                const float cloudY = elevation / 12.0f * (1.0f + 0.5f * squash);
                // Only u has to wrap, hence 32 cells for 32 columns. The vertical count of 4096
                // lies far beyond the largest cloudY, 11.25 at the zenith.
                const float cn = fractalNoise(u * 32.0f, cloudY, 32, 1 << 12, 5, 92u);
                const float cover = smoothstep(0.5f, 0.72f, cn) * smoothstep(3.0f, 12.0f, elevation) *
                                    (1.0f - smoothstep(55.0f, 80.0f, elevation));
                const float shade = fractalNoise(u * 64.0f, elevation / 4.0f, 64, 1 << 12, 3, 93u);
                c = glm::mix(c, glm::mix(vec3(0.98f), vec3(0.78f, 0.8f, 0.86f), shade * 0.8f), cover * 0.9f);
            } else if (elevation > -0.5f) {
                // The horizon's share grows from 0.35 at 0 degrees to 0.6 at the crest, so the
                // hills fade into the sky behind them.
                c = glm::mix(hills, horizon, 0.35f + 0.25f * (elevation / ridge));  // hazy distant hills
            } else {
                // The edges are given from high to low so that the ground colour takes over as
                // elevation falls from -0.5 to -25 degrees; this relies on smoothstep accepting
                // them in that order.
                c = glm::mix(glm::mix(hills, horizon, 0.3f), ground, smoothstep(-0.5f, -25.0f, elevation));
            }
            img.at(x, y) = rgb(c);
        }
    }
    return img;
}

// The ball: gold with purple swirls turning around it, white caps at the poles.
Image ball() {
    Image img(512, 256, false);
    for (int y = 0; y < img.height; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
        const float lat = (v - 0.5f) * kPi;
        for (int x = 0; x < img.width; ++x) {
            const float lon = 2.0f * kPi * (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
            // A whole multiple of lon closes the pattern at the seam and gives three swirls. The
            // lat term turns each one by 5/3 of the latitude, about 300 degrees from pole to pole.
            const float swirl = std::sin(3.0f * lon + 5.0f * lat);
            vec3 c = glm::mix(vec3(1.0f, 0.62f, 0.12f), vec3(0.32f, 0.1f, 0.52f), smoothstep(0.45f, 0.6f, swirl));
            // Caps start near 60 degrees of latitude and are solid from about 66, covering the
            // poles, where the swirls would pinch together.
            c = glm::mix(c, vec3(0.97f), smoothstep(1.05f, 1.15f, std::abs(lat)));
            img.at(x, y) = rgb(c);
        }
    }
    return img;
}

}  // namespace

bool writeModelTextures(const std::string& stadiumDir, const std::string& ballDir) {
    const std::string s = stadiumDir + "/";
    bool ok = true;
    // The call stands before && ok, so every file is still attempted after a failure while ok
    // remains false. With the operands swapped, the first failure would skip all the files after
    // it.
    ok = writePng(s + kGrass, grass()) && ok;
    ok = writePng(s + kBoards, boards(false)) && ok;
    ok = writePng(s + kBoardsSpecular, boards(true)) && ok;
    ok = writePng(s + kCrowd, crowd()) && ok;
    ok = writePng(s + kConcrete, concrete()) && ok;
    ok = writePng(s + kRoof, roof(false)) && ok;
    ok = writePng(s + kRoofSpecular, roof(true)) && ok;
    ok = writePng(s + kMetal, metal(false)) && ok;
    ok = writePng(s + kMetalSpecular, metal(true)) && ok;
    ok = writePng(s + kTower, tower()) && ok;
    ok = writePng(s + kHazard, hazard(false)) && ok;
    ok = writePng(s + kHazardSpecular, hazard(true)) && ok;
    ok = writePng(s + kSail, sail()) && ok;
    ok = writePng(s + kSky, sky()) && ok;
    ok = writePng(ballDir + "/" + kBall, ball()) && ok;
    return ok;
}

}  // namespace textures

// The real frame from fixed views at a fixed time step, compared with reference images of the
// approved look: changes to the passes' arithmetic must keep the frame within a stated distance.
//
// The references are small PNGs under tests/app/reference. The shadow and stands views were last
// drawn when F4's and F5's filters came to reach every material texture: the boards', roof's and
// metal's textures are no longer mipmapped at the start (mipmapping starts off, as the settings
// say), and their aliasing in the distance is part of the approved look. The firework view was
// drawn again when the fireworks got their kinds of shell: the middle launch (r = 0.5) is a
// chrysanthemum, seen 0.43 s after its burst as white-hot green stars trailing gold sparks, where
// it was a ball of flat orange and cyan blobs. After a change of look that is meant,
// VORTBALL_WRITE_REFERENCE=1 writes the current frames there instead of comparing; those tests
// then report themselves skipped, and ./test.sh and CI never run that way.
#include "app/event_listeners.h"
#include "game/fireworks.h"
#include "core/launch_options.h"
#include "files/screenshot_file.h"
#include "app/world.h"
#include "particles/particle_system.h"
#include "tests/support/world_fixture.h"
#include "tests/support/png_file.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const int width = 320;
const int height = 240;
const float timeStep = 1.0f / 60.0f;

// Colour levels (0..255 per channel). The shadow's comparison by the sampler (four depths,
// bilinear, in place of nine nearest ones) moves shadow edges by up to 50 levels on single pixels
// (13 over 3 x 3) and lifts surfaces the old kernel wrongly darkened at grazing sun by about
// 0.9 on average in the stands; every other change stayed within 2 levels. llvmpipe compiles
// shaders for the host CPU, so another machine may round a few levels differently. A lost
// shadow moves 114 levels at worst and 3.4 on average, a gamma of 2.0 instead of 2.2 moves 3 to
// 5 on average, a lost texture or sun far more.
const int worstTolerance = 64;
const double worstAreaTolerance = 16.0;
const double meanTolerance = 1.25;

struct Distance {
    int worst = 0;         // largest difference of one channel of one pixel
    double worstArea = 0;  // largest difference of one channel averaged over 3 x 3 pixels
    double mean = 0;       // mean difference over all channels of all pixels
};

// Both images RGB, top row first, width x height. The area measure lets a single pixel whose
// edge coverage flips count for a ninth, while a lost shadow, glow or texture keeps its size.
Distance distance(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Distance d;
    std::vector<int> difference(a.size());
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference[i] = std::abs(int(a[i]) - int(b[i]));
        d.worst = std::max(d.worst, difference[i]);
        sum += difference[i];
    }
    d.mean = sum / static_cast<double>(a.size());
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int area = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) area += difference[((y + dy) * width + x + dx) * 3 + c];
                }
                d.worstArea = std::max(d.worstArea, area / 9.0);
            }
        }
    }
    return d;
}

struct View {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
    int fireworkSteps = 0;  // a firework launched this many time steps before the frame
};

// Where sparks overlap, which one is drawn last follows their order in the list, and that
// follows the atomic counter, which llvmpipe's threads increment in no fixed order. The stars'
// trails cross near the shell's middle, so on a loaded machine some runs flip a good part of it
// (worst 133, 3 x 3 up to 76, mean up to 0.16; most runs 0). A firework view compares the mean
// only: without the firework it is 1.7, another kind of shell 1.6 or more, the same kind in other
// colours 2.0, the same shell 0.4 s later 2.9.
const double fireworkMeanTolerance = 0.5;

void PrintTo(const View& view, std::ostream* out) {
    *out << view.name;
}

class FrameReference : public WorldTest, public ::testing::WithParamInterface<View> {
protected:
    static void SetUpTestSuite() { setUpWorldWindow(width, height); }

    // The frame the game draws from eye towards target (yaw on the body, pitch apart, as mouse
    // look leaves them), as RGBA read back from the window, bottom row first.
    static std::vector<unsigned char> frame(const View& view) {
        ParticleSystem& particles = *world->particles;
        particles.particleCount = 0;
        if (view.fireworkSteps > 0) {
            // The goal's launch with the middle speed, flown at the fixed step without drawing.
            launchFirework(particles, fireworkLaunch(0.5f));
            for (int step = 1; step < view.fireworkSteps; ++step) {
                particles.updateParticles(timeStep);
                particles.useBuf1 = !particles.useBuf1;  // what the draw does
            }
        }
        look(view.eye, view.target);
        return drawFrame(timeStep);
    }
};

std::vector<unsigned char> topDownRgb(const std::vector<unsigned char>& rgbaBottomUp) {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgbaBottomUp[(static_cast<size_t>(y) * width + x) * 4];
            rgb.insert(rgb.end(), p, p + 3);
        }
    }
    return rgb;
}

TEST_P(FrameReference, StaysCloseToTheReferenceImage) {
    const View& view = GetParam();
    std::vector<unsigned char> pixels = frame(view);
    std::filesystem::path reference =
        std::filesystem::path(VORTBALL_SOURCE_DIR) / "tests/app/reference" / (std::string(view.name) + ".png");
    if (std::getenv("VORTBALL_WRITE_REFERENCE")) {
        // A run that rewrites the references compares nothing: never under CI, and shown as
        // skipped elsewhere.
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci && std::string(ci) == "true") << "VORTBALL_WRITE_REFERENCE is set under CI: nothing compared";
        ASSERT_EQ(writePng(reference.string(), width, height, pixels), "");
        GTEST_SKIP() << "wrote the reference " << reference << " instead of comparing";
    }

    PngFile expected;
    ASSERT_TRUE(readPngFile(reference.string(), expected)) << reference;
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);
    Distance d = distance(topDownRgb(pixels), expected.rgb);
    std::cout << view.name << ": worst " << d.worst << ", worst 3x3 " << d.worstArea << ", mean " << d.mean
              << " levels\n";
    bool close = view.fireworkSteps > 0
                     ? d.mean <= fireworkMeanTolerance
                     : d.worst <= worstTolerance && d.worstArea <= worstAreaTolerance && d.mean <= meanTolerance;
    EXPECT_TRUE(close) << view.name << " is " << d.worst << " levels off at worst, " << d.worstArea
                       << " over 3 x 3 pixels and " << d.mean << " on average";
    if (!close) {
        std::filesystem::path actual =
            std::filesystem::temp_directory_path() / (std::string(view.name) + "-actual.png");
        writePng(actual.string(), width, height, pixels);
        std::cout << "the frame drawn: " << actual << '\n';
    }
}

// The windmill and its shadow on the pitch with the goal rings, the stands and the overlay; the sun
// left of the centre in the sky with its bloom and the chain of flares; the stands' seats and the
// roof at a slant; a firework's shell just after its burst, from the stands.
INSTANTIATE_TEST_SUITE_P(Views, FrameReference,
                         ::testing::Values(View{"shadow", {-5, 22, 18}, {26, 2, 0}},
                                           View{"sun", {15, 15, 0}, {360 - 120, 675, 600 + 60}},
                                           View{"stands", {-40, 6, -20}, {-70, 12, -38}},
                                           View{"firework", {-30, 6, -25}, {0, 33, 0}, 126}),
                         [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

}  // namespace

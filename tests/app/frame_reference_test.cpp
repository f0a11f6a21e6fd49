// The real frame from fixed views, compared with reference images of the approved look: changes to
// the passes' arithmetic must keep the frame within a small distance of them.
//
// The references are small PNGs under tests/app/reference. After a change of look that is meant,
// VORTBALL_WRITE_REFERENCE=1 writes the current frames there instead of comparing.
#include "app/frame.h"
#include "app/game.h"
#include "app/launch_options.h"
#include "app/screenshot.h"
#include "app/world.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/png_file.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

const int width = 320;
const int height = 240;

// Colour levels (0..255 per channel). llvmpipe compiles shaders for the host CPU, so another
// machine may round a few levels differently; a missing shadow, bloom, flare or texture, or a
// wrong tone curve, moves far more.
const int worstTolerance = 40;
const double meanTolerance = 1.0;

struct Distance {
    int worst = 0;          // largest difference of one channel of one pixel
    double worstArea = 0;   // largest difference of one channel averaged over 3 x 3 pixels
    double mean = 0;        // mean difference over all channels of all pixels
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
};

class FrameReference : public GLTest, public ::testing::WithParamInterface<View> {
protected:
    static void SetUpTestSuite() {
        launchOptions.windowWidth = width;
        launchOptions.windowHeight = height;
        requestWindowSize(width, height);
        GLTest::SetUpTestSuite();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        world = setUpWorld().release();
        glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
    }

    // The frame the game draws from eye towards target (yaw on the body, pitch apart, as mouse
    // look leaves them), as RGBA read back from the window, bottom row first.
    static std::vector<unsigned char> frame(const View& view) {
        glm::vec3 forward = glm::normalize(view.target - view.eye);
        Camera& camera = *world->camera;
        camera.transform = glm::rotate(glm::translate(glm::mat4(1.0f), view.eye), std::atan2(forward.x, forward.z),
                                       glm::vec3(0, 1, 0));
        camera.pitch = glm::rotate(glm::mat4(1.0f), -std::asin(forward.y), glm::vec3(1, 0, 0));
        SceneRenderer& renderer = *world->renderer;
        setCameraMatrices(renderer);
        sceneRoot->collect(renderer, glm::mat4(1.0f));
        renderFrame(*world, 1.0f / 60.0f);
        glReadBuffer(GL_BACK);
        return readPixels(0, 0, width, height);
    }

    static World* world;  // kept until the program ends, like the game's own
};

World* FrameReference::world = nullptr;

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
        ASSERT_EQ(writePng(reference.string(), width, height, pixels), "");
        GTEST_SKIP() << "wrote " << reference;
    }

    PngFile expected;
    ASSERT_TRUE(readPngFile(reference.string(), expected)) << reference;
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);
    Distance d = distance(topDownRgb(pixels), expected.rgb);
    std::cout << view.name << ": worst " << d.worst << ", worst 3x3 " << d.worstArea << ", mean " << d.mean << " levels\n";
    bool close = d.worst <= worstTolerance && d.mean <= meanTolerance;
    EXPECT_TRUE(close) << view.name << " is " << d.worst << " levels off at worst and " << d.mean << " on average";
    if (!close) {
        std::filesystem::path actual = std::filesystem::temp_directory_path() / (std::string(view.name) + "-actual.png");
        writePng(actual.string(), width, height, pixels);
        std::cout << "the frame drawn: " << actual << '\n';
    }
}

// The windmill and its shadow on the pitch with the goal rings, the stands and the overlay; the sun
// left of the centre in the sky with its bloom and the chain of flares; the stands' seats and the
// roof at a slant.
INSTANTIATE_TEST_SUITE_P(Views, FrameReference,
                         ::testing::Values(View{"shadow", {-5, 22, 18}, {26, 2, 0}},
                                           View{"sun", {15, 15, 0}, {360 - 120, 675, 600 + 60}},
                                           View{"stands", {-40, 6, -20}, {-70, 12, -38}}),
                         [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

}  // namespace

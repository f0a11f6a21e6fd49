// The still world's picture behind a menu, in a real context: kept from the back buffer, shown
// again darkened in one pass, refused at another size, and GL's state left as it was.
#include "menu/menu_ui.h"
#include "tests/support/gl_fixture.h"

namespace {

class MenuPicture : public GLTest {};

TEST_F(MenuPicture, ShownDarkenedEachPixelAsKept) {
    MenuUi menus(window, "_Fonts/MagicSchoolOne.ttf");
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Two colours side by side, so that a picture shown shifted or flipped is seen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width / 2, height);
    glClearColor(0.8f, 0.4f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(width / 2, 0, width - width / 2, height);
    glClearColor(0.2f, 1.0f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(menus.showPicture(width, height, 0.5f)) << "nothing kept yet";
    menus.keepPicture(width, height);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    ASSERT_TRUE(menus.showPicture(width, height, 0.5f));
    const std::vector<unsigned char> left = readPixels(2, height / 2, 1, 1);
    const std::vector<unsigned char> right = readPixels(width - 3, height / 2, 1, 1);
    const int expected[2][3] = {{102, 51, 26}, {26, 128, 77}};  // half of each colour's 8 bits
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(left[static_cast<size_t>(c)], expected[0][c], 1) << c;
        EXPECT_NEAR(right[static_cast<size_t>(c)], expected[1][c], 1) << c;
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(menus.showPicture(width + 1, height, 0.5f)) << "kept at another size";
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

// Loading texture files: tightly packed rows, initial sampling state, and files that do not decode.
#include "assets/textures.h"
#include "tests/assets/fixtures.h"
#include "tests/support/gl_fixture.h"

#include <algorithm>

namespace {

// Leaves texture unit state with nothing bound, whatever was bound before. A result of -1 means
// the query wrote nothing.
GLint textureLevelParameter(GLuint texture, GLint level, GLenum name) {
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// The counterpart for state that belongs to the whole texture, such as filters and wrapping, and
// not to one mipmap level.
GLint textureParameter(GLuint texture, GLenum name) {
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

class TextureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // the game's text renderer sets this at start-up
    }
    TempDir dir;
};

TEST_F(TextureTest, FivePixelWideRgbImageUploadsWithoutSkew) {
    // A row is 5 * 3 = 15 bytes. If GL assumed rows aligned to four bytes, it would step 16 and
    // read the second row one byte late. The values run from 10 to 213 without repeating, so such
    // a shift shows.
    std::vector<unsigned char> rgb;
    rgb.reserve(30);
    for (int i = 0; i < 5 * 2 * 3; ++i) rgb.push_back(static_cast<unsigned char>(10 + 7 * i));
    writePng("images/five.png", 5, 2, rgb);

    GLuint texture = loadTextureFile("five.png", "images");
    // Must be read before the helpers below are called, since they reset the binding to 0
    // themselves.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(textureLevelParameter(texture, 0, GL_TEXTURE_WIDTH), 5);
    EXPECT_EQ(textureLevelParameter(texture, 0, GL_TEXTURE_HEIGHT), 2);
    // Level 1 halves the width and rounds down: 5 / 2 gives 2.
    EXPECT_EQ(textureLevelParameter(texture, 1, GL_TEXTURE_WIDTH), 2);  // mipmaps were generated
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);

    std::vector<unsigned char> stored(rgb.size());
    // Reading back has its own alignment setting. With rows padded to 16 bytes, the two rows would
    // need 31 bytes and overrun the 30 in the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(stored, rgb);  // top row first, as SOIL delivers it
}

TEST_F(TextureTest, UnreadableFileGetsAPlaceholderAndOneLine) {
    dir.write("images/garbage.png", "not an image");
    for (const char* name : {"absent.png", "garbage.png"}) {
        // A fresh capture for each name, so the count of one line applies to that file alone.
        CapturedStderr err;
        GLuint texture = loadTextureFile(name, "images");
        // Callers get a real 1 by 1 texture even when loading fails, never id 0.
        EXPECT_NE(texture, 0u) << name;
        EXPECT_EQ(textureLevelParameter(texture, 0, GL_TEXTURE_WIDTH), 1) << name;
        EXPECT_EQ(textureLevelParameter(texture, 0, GL_TEXTURE_HEIGHT), 1) << name;
        const std::string text = err.text();
        EXPECT_NE(text.find(std::string("images/") + name), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

}  // namespace

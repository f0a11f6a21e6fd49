// Mesh construction under a real context: texture order, GL state left behind, drawing with the vao alone.
#include "assets/mesh.h"
#include "render/shader.h"
#include "tests/support/gl_fixture.h"

namespace {

// Feeds position straight into clip space, so the test needs no matrices or uniforms. The three
// locations must match the attributes the mesh's vao sets up. A normal of (1,0,0) and texture
// coordinates of (0,1) sum to the colour (1,1,0).
const char* vertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoords;
out vec3 shade;
void main() { shade = normal + vec3(texCoords, 0.0); gl_Position = vec4(position, 1.0); }
)";
const char* fragmentSource = R"(#version 430 core
in vec3 shade;
out vec4 color;
void main() { color = vec4(shade, 1.0); }
)";

// The start value of -1 stays if the query fails, so an error cannot pass for the expected binding
// of 0.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Only fills in a record; no GL texture is created. The path is derived from the id, so a test can
// tell whether the whole record moved when the list was sorted.
MeshTexture texture(GLuint id) {
    return MeshTexture{id, "texture_diffuse", "t" + std::to_string(id) + ".png"};
}

class MeshTest : public GLTest {};

// Ids 7, 3, 5 must come out as 3, 5, 7. With no vertices the radius is 0, yet a vao is still made.
TEST_F(MeshTest, StoresValuesAndSortsTexturesById) {
    Mesh mesh({}, {}, {texture(7), texture(3), texture(5)}, 4, 12.0f, DefaultMaterial{{1, 0, 0}, {0, 1, 0}, 12.0f});
    ASSERT_EQ(mesh.textures.size(), 3u);
    EXPECT_EQ(mesh.textures[0].id, 3u);
    EXPECT_EQ(mesh.textures[1].id, 5u);
    EXPECT_EQ(mesh.textures[2].id, 7u);
    EXPECT_EQ(mesh.textures[2].path, "t7.png");
    EXPECT_EQ(mesh.indexCount, 0);
    EXPECT_EQ(mesh.shadingModel, 4);
    EXPECT_FLOAT_EQ(mesh.shininess, 12.0f);
    EXPECT_EQ(mesh.defaultMaterial.specularColor, glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh.boundingRadius, 0.0f);
    EXPECT_NE(mesh.vao, 0u);
}

TEST_F(MeshTest, LeavesNothingBoundAndTheVaoAloneDraws) {
    TempDir dir;
    dir.write("m.vert", vertexSource);
    dir.write("m.frag", fragmentSource);
    Shader shader("m.vert", "m.frag");

    // A quad over the left half of the target; normal (1,0,0) and texture coordinates (0,1)
    // reach the colour, so a wrong attribute layout shows up in the pixels.
    const glm::vec3 normal(1, 0, 0);
    const glm::vec2 uv(0, 1);
    std::vector<Vertex> vertices = {
        {{-1, -1, 0}, normal, uv}, {{0, -1, 0}, normal, uv}, {{0, 1, 0}, normal, uv}, {{-1, 1, 0}, normal, uv}};
    Mesh mesh(vertices, {0, 1, 2, 0, 2, 3}, {}, 3, 64.0f, DefaultMaterial{});
    // Queried before the test binds anything itself, so these values are what the constructor left
    // behind.
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(mesh.indexCount, 6);

    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, 16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(shader.program);
    // No vertex or index buffer is bound here, so the draw depends on the vao having recorded
    // both. The null pointer is then offset 0 into the index buffer.
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);

    // One row of 16 pixels, four bytes each. The quad spans x from -1 to 0, which is pixels 0 to
    // 7, so pixel 2 is covered and pixel 13 keeps the clear colour.
    std::vector<unsigned char> pixels = readPixels(0, 8, 16, 1);
    EXPECT_EQ(pixels[4 * 2 + 0], 255);  // left half: normal.x
    EXPECT_EQ(pixels[4 * 2 + 1], 255);  // texture v
    EXPECT_EQ(pixels[4 * 2 + 2], 0);
    EXPECT_EQ(pixels[4 * 13 + 0], 0);  // right half untouched
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

}  // namespace

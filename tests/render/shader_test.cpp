// Building programs from files under a real context: good, missing and broken sources, setView.
#include "render/shader.h"
#include "tests/support/captured_stream.h"
#include "tests/support/gl_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iostream>
#include <sstream>

namespace {

// Both uniforms feed gl_Position, so the linker has to keep them active. If either went unused, a
// driver could drop it and SetViewSetsTheEyePosition would have no location to read back.
const char* vertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 view;
uniform vec3 viewPos;
void main() { gl_Position = view * vec4(position + viewPos, 1.0); }
)";
const char* fragmentSource = R"(#version 430 core
out vec4 color;
void main() { color = vec4(1.0); }
)";
const char* computeSource = R"(#version 430 core
layout(local_size_x = 128) in;
void main() {}
)";

// Status starts as GL_FALSE because a failed query writes nothing to it, so a bad program name
// counts as not linked.
bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

class ShaderTest : public GLTest {
protected:
    // Tests write through dir and hand the same relative names to the shaders, so both must
    // resolve to one directory. The missing-file cases also need it to hold no b.vert or b.frag
    // left by another test.
    TempDir dir;
};

TEST_F(ShaderTest, GoodSourcesLinkSilently) {
    dir.write("Shaders/a.vert", vertexSource);
    dir.write("Shaders/a.frag", fragmentSource);
    dir.write("Shaders/particle_emitter.comp", computeSource);
    // Capture has to start before the constructors run, since they do the building and print any
    // failure.
    CapturedStream out(std::cout);
    Shader shader("Shaders/a.vert", "Shaders/a.frag");
    ComputeShader compute;
    EXPECT_TRUE(linked(shader.program));
    EXPECT_TRUE(linked(compute.program));
    EXPECT_EQ(out.text(), "");
}

TEST_F(ShaderTest, CopiesNameTheSameProgramAndSeparateBuildsDoNot) {
    dir.write("a.vert", vertexSource);
    dir.write("a.frag", fragmentSource);
    Shader first("a.vert", "a.frag");
    Shader copy = first;
    // The first program still exists here, so GL cannot hand out its name again; equal names would
    // mean a shared program.
    Shader second("a.vert", "a.frag");
    EXPECT_EQ(copy.program, first.program);
    EXPECT_NE(second.program, first.program);
}

struct BrokenCase {
    const char* name;
    bool writeVertex;
    const char* fragment;  // nullptr: no file
    // Must be the first text printed, so it names the earliest stage to fail.
    std::string expectedStart;
    std::string failedFile;  // the report names it, as the driver's log does not
};

class BrokenSource : public ShaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSource, ReportsAndKeepsTheProgram) {
    const BrokenCase& c = GetParam();
    if (c.writeVertex) dir.write("b.vert", vertexSource);
    if (c.fragment) dir.write("b.frag", c.fragment);
    CapturedStream out(std::cout);
    Shader shader("b.vert", "b.frag");
    // A failed build still leaves a real program object, just an unlinked one.
    EXPECT_NE(shader.program, 0u);
    EXPECT_FALSE(linked(shader.program));
    std::string text = out.text();
    // rfind with position 0 can match only at the start: it gives 0 if the text begins with the
    // prefix, otherwise npos.
    EXPECT_EQ(text.rfind(c.expectedStart, 0), 0u) << text;
    // The leading newline requires the report to start on its own line, after earlier output.
    EXPECT_NE(text.find("\nERROR::SHADER:: \"" + c.failedFile + "\" did not compile\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("FILE_NOT_SUCCESFULLY_READ"), std::string::npos);  // a missing file is not a read error
    EXPECT_NE(text.find("ERROR::SHADER::PROGRAM::LINKING_FAILED\n"), std::string::npos) << text;
    takeGLErrors();  // the driver reports the same failures through its debug output
}

// Each case breaks one stage and leaves the other valid. The names become part of the test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSource,
                         ::testing::Values(BrokenCase{"MissingFragment", true, nullptr,
                                                      "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n", "b.frag"},
                                           BrokenCase{"BrokenFragment", true,
                                                      "#version 430 core\nvoid main() { nonsense; }\n",
                                                      "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n", "b.frag"},
                                           BrokenCase{"MissingVertex", false,
                                                      "#version 430 core\nout vec4 c; void main() { c = vec4(1); }\n",
                                                      "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", "b.vert"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShaderTest, BrokenComputeSourceIsReported) {
    // ComputeShader takes no path, so the broken source must sit under the exact name it opens.
    dir.write("Shaders/particle_emitter.comp", "#version 430 core\nvoid main() { oops }\n");
    CapturedStream out(std::cout);
    ComputeShader compute;
    EXPECT_EQ(out.text().rfind("ERROR::SHADER::COMPUTE::COMPILATION_FAILED\n", 0), 0u) << out.text();
    EXPECT_NE(out.text().find("ERROR::SHADER:: \"Shaders/particle_emitter.comp\" did not compile\n"), std::string::npos)
        << out.text();
    EXPECT_FALSE(linked(compute.program));
    takeGLErrors();
}

TEST_F(ShaderTest, SetViewSetsTheEyePosition) {
    dir.write("a.vert", vertexSource);
    dir.write("a.frag", fragmentSource);
    Shader shader("a.vert", "a.frag");
    // glUniform calls write to the program in use, while the glGetUniformfv reads below name
    // theirs.
    glUseProgram(shader.program);
    // The eye is the point the view matrix sends to the origin. Negating the translation is enough
    // for the second case, -5 giving 5, but the lookAt matrix also rotates: its translation is
    // about (0, 0, -21.2), yet the eye is (15, 15, 0).
    struct {
        glm::mat4 view;
        glm::vec3 eye;
    } cases[] = {
        {glm::mat4(1.0f), {0.0f, 0.0f, 0.0f}},
        {glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -5.0f)), {0.0f, 0.0f, 5.0f}},
        {glm::lookAt(glm::vec3(15.0f, 15.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
         {15.0f, 15.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        shader.setView(c.view);
        GLfloat viewPos[3];
        glGetUniformfv(shader.program, glGetUniformLocation(shader.program, "viewPos"), viewPos);
        EXPECT_NEAR(viewPos[0], c.eye.x, 1e-4f);
        EXPECT_NEAR(viewPos[1], c.eye.y, 1e-4f);
        EXPECT_NEAR(viewPos[2], c.eye.z, 1e-4f);
        GLfloat view[16];
        glGetUniformfv(shader.program, glGetUniformLocation(shader.program, "view"), view);
        // The array is column by column, so element 12 is column 3, row 0, and 14 is row 2. A
        // transposed upload would put the second case's -5 at element 11 instead.
        EXPECT_FLOAT_EQ(view[12], c.view[3][0]);
        EXPECT_FLOAT_EQ(view[14], c.view[3][2]);
    }
    glUseProgram(0);
}

}  // namespace

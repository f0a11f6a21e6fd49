// Light records reaching the "lights" array of a program, read back from GL.
#include "render/shader.h"
#include "tests/support/gl_fixture.h"

#include <string>

namespace {

// Uploads light records with Shader::setLights into a small GLSL program and reads the uniforms
// back from GL by name, so the checks see the program's own state and nothing has to be drawn. The
// fixture writes both sources to files, builds the shader from them and leaves its program in use
// for the test body. The array has two elements while lightsUsed is a separate int, so the number
// of records given and the records stored can be checked apart.
const char* vertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
// Every member is used, so none is optimised away.
const char* fragmentSource = R"(#version 430 core
struct Light { vec3 position; vec3 direction; vec3 ambient; vec3 diffuse; vec3 specular;
               float constant; float linear; float quadratic; };
uniform Light lights[2];
uniform int lightsUsed;
out vec4 color;
void main() {
    vec3 sum = vec3(0.0);
    float terms = 0.0;
    for (int i = 0; i < lightsUsed && i < 2; ++i) {
        sum += lights[i].position + lights[i].direction + lights[i].ambient + lights[i].diffuse + lights[i].specular;
        terms += lights[i].constant + lights[i].linear + lights[i].quadratic;
    }
    color = vec4(sum, terms);
}
)";

// All eighteen numbers of a record differ: base 0 gives 0.1 to 0.3 and 1 to 15, base 100 gives
// 100.1 to 100.3 and 101 to 115. A member written to the wrong place or the wrong element
// therefore can't match by chance.
LightRecord record(float base) {
    LightRecord light;
    light.constant = base + 0.1f;
    light.linear = base + 0.2f;
    light.quadratic = base + 0.3f;
    light.ambient = glm::vec3(base + 1, base + 2, base + 3);
    light.diffuse = glm::vec3(base + 4, base + 5, base + 6);
    light.specular = glm::vec3(base + 7, base + 8, base + 9);
    light.position = glm::vec3(base + 10, base + 11, base + 12);
    light.direction = glm::vec3(base + 13, base + 14, base + 15);
    return light;
}

class LightUniformsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        dir.write("l.vert", vertexSource);
        dir.write("l.frag", fragmentSource);
        shader = Shader("l.vert", "l.frag");
        glUseProgram(shader.program);
    }
    void TearDown() override {
        glUseProgram(0);
        GLTest::TearDown();
    }

    // The -1 start values show a missing uniform: for a name without a location glGetUniformfv
    // raises an error and leaves v as it was, and no record made here holds a negative number.
    glm::vec3 vec3Uniform(const std::string& name) const {
        GLfloat v[3] = {-1, -1, -1};
        glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name.c_str()), v);
        return glm::vec3(v[0], v[1], v[2]);
    }
    float floatUniform(const std::string& name) const {
        GLfloat v = -1;
        glGetUniformfv(shader.program, glGetUniformLocation(shader.program, name.c_str()), &v);
        return v;
    }
    int lightsUsed() const {
        GLint v = -1;
        glGetUniformiv(shader.program, glGetUniformLocation(shader.program, "lightsUsed"), &v);
        return v;
    }
    // The vectors hold small whole numbers, which a float stores exactly, so they are compared
    // with ==; the three scalars carry decimal fractions and get gtest's float tolerance.
    void expectRecord(int index, const LightRecord& expected) const {
        const std::string prefix = "lights[" + std::to_string(index) + "]";
        EXPECT_EQ(vec3Uniform(prefix + ".position"), expected.position) << prefix;
        EXPECT_EQ(vec3Uniform(prefix + ".direction"), expected.direction) << prefix;
        EXPECT_EQ(vec3Uniform(prefix + ".ambient"), expected.ambient) << prefix;
        EXPECT_EQ(vec3Uniform(prefix + ".diffuse"), expected.diffuse) << prefix;
        EXPECT_EQ(vec3Uniform(prefix + ".specular"), expected.specular) << prefix;
        EXPECT_FLOAT_EQ(floatUniform(prefix + ".constant"), expected.constant) << prefix;
        EXPECT_FLOAT_EQ(floatUniform(prefix + ".linear"), expected.linear) << prefix;
        EXPECT_FLOAT_EQ(floatUniform(prefix + ".quadratic"), expected.quadratic) << prefix;
    }

    TempDir dir;
    Shader shader;
};

TEST_F(LightUniformsTest, EveryMemberOfEveryRecordAndTheCount) {
    shader.setLights({record(0), record(100)});
    expectRecord(0, record(0));
    expectRecord(1, record(100));
    EXPECT_EQ(lightsUsed(), 2);
}

// The first call puts known values in element 0, so the second can show that an empty list brings
// the count to 0 and leaves the old record in place.
TEST_F(LightUniformsTest, EmptyListSetsOnlyTheCount) {
    shader.setLights({record(50)});
    shader.setLights({});
    EXPECT_EQ(lightsUsed(), 0);
    expectRecord(0, record(50));
}

// The count may exceed the array: the fragment program's loop also stops at i < 2, so a count of 3
// reads no third element.
TEST_F(LightUniformsTest, RecordsBeyondTheArrayAreCountedAndIgnored) {
    shader.setLights({record(0), record(100), record(200)});
    EXPECT_EQ(lightsUsed(), 3);
    expectRecord(1, record(100));
}

}  // namespace

// Importing COLLADA files: the node tree, material values, vertex data, shared textures and failures.
#include "assets/model_import.h"
#include "tests/assets/fixtures.h"
#include "tests/support/gl_fixture.h"

#include <algorithm>

namespace {

// The vertices as uploaded, read back from the mesh's vertex buffer.
std::vector<Vertex> uploadedVertices(const Mesh& mesh) {
    // Reads the GPU copy, because the buffer's size in bytes divided by sizeof(Vertex) gives the
    // vertex count without trusting any count the mesh reports.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<Vertex> vertices(static_cast<size_t>(bytes) / sizeof(Vertex));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertices;
}

// Moves from line start to line start. For "ab\nac\n" and "a" it looks at offsets 0 and 3, then
// stops at 6, the text's size, with a count of 2.
int linesStartingWith(const std::string& text, const std::string& start) {
    int count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        // Needed for a last line without a newline: npos + 1 wraps to 0, and the loop would start
        // over from the beginning forever.
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}

// Steps through the children with an iterator and does not check the index, so callers assert the
// size first or know the node is there. A child of another type makes the reference cast throw
// std::bad_cast. The result is valid only while the tree that holds the child lives.
GeometryObject& child(const SceneObject& parent, size_t index) {
    auto it = std::next(parent.children.begin(), static_cast<long>(index));
    return dynamic_cast<GeometryObject&>(**it);
}

// The texture cache lives for the whole process: each test leaves it as it found it, so a path
// one test loads is new again to the next (and to the same test run again).
class ImportTest : public GLTest {
protected:
    // The base class goes first, because glPixelStorei needs a current context. Alignment 1 tells
    // GL that rows of three-byte pixels follow each other without padding. The cache size noted
    // here marks where this test's own textures will begin.
    void SetUp() override {
        GLTest::SetUp();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        cachedBefore = loadedTextures().size();
    }
    // Relies on new textures being appended to the cache: the entries from cachedBefore on belong
    // to this test. Their GL textures are deleted before the entries that hold the ids are
    // dropped, and both happen before the base class tears down.
    void TearDown() override {
        std::vector<MeshTexture>& cache = loadedTextures();
        for (size_t i = cachedBefore; i < cache.size(); ++i) glDeleteTextures(1, &cache[i].id);
        cache.resize(cachedBefore);
        GLTest::TearDown();
    }
    TempDir dir;
    size_t cachedBefore = 0;
};

TEST_F(ImportTest, NodeTreeMirrorsTheFile) {
    // The last column holds the translation, so Leaf sits at (1, 2, 3) relative to Carrier. Marker
    // has neither a matrix nor geometry and must still become a node.
    DaeNode leaf{"Leaf", "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1", {}, "", {}};
    DaeNode carrier{"Carrier", "1 2 3 4 5 6 7 8 9 10 11 12 0 0 0 1", {"tri", "bare"}, "", {leaf}};
    DaeNode marker{"Marker", "", {}, "", {}};
    dir.write("models/tree.dae", colladaText({}, {carrier, marker}));
    CapturedStderr err;  // the bare mesh's missing normals are reported

    std::shared_ptr<GeometryObject> root = importModel("models/tree.dae");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Scene");
    EXPECT_TRUE(root->meshes.empty());
    EXPECT_EQ(root->transform, glm::mat4(1.0f));
    EXPECT_EQ(root->parent, nullptr);
    ASSERT_EQ(root->children.size(), 2u);

    GeometryObject& first = child(*root, 0);
    EXPECT_EQ(first.name, "Carrier");
    EXPECT_EQ(first.meshes.size(), 2u);
    EXPECT_EQ(first.parent, root.get());
    // Row-major in the file, column-major here: row 1 column 0 is 5, the translation column is (4, 8, 12).
    EXPECT_EQ(first.transform[0][1], 5.0f);
    // Row 0, column 1 of the file. Together with the 5 above it tells a correct import from a
    // transposed one, which would swap the two.
    EXPECT_EQ(first.transform[1][0], 2.0f);
    EXPECT_EQ(first.transform[3], glm::vec4(4, 8, 12, 1));

    ASSERT_EQ(first.children.size(), 1u);
    GeometryObject& leafObject = child(first, 0);
    EXPECT_EQ(leafObject.name, "Leaf");
    EXPECT_TRUE(leafObject.meshes.empty());
    EXPECT_TRUE(leafObject.children.empty());
    // The parent's transform applies to the leaf's own translation: x = 1*1 + 2*2 + 3*3 + 4 = 18,
    // and likewise y = 46 and z = 74.
    EXPECT_EQ(leafObject.worldPosition(), glm::vec3(first.transform * glm::vec4(1, 2, 3, 1)));

    GeometryObject& second = child(*root, 1);
    EXPECT_EQ(second.name, "Marker");
    EXPECT_TRUE(second.meshes.empty());
}

// One material as the file states it, and the values the mesh should hold after import. The name
// only labels a failing check.
struct MaterialCase {
    const char* name;
    std::vector<DaeMaterial> materials;  // empty: Assimp supplies its default material
    int shadingModel;
    float shininess;
    glm::vec3 diffuse;
};

TEST_F(ImportTest, MaterialValuesAndDefaults) {
    // The shininess scale is turned round on import: 1.0 in the file becomes 0, and 0.0 becomes
    // 128. Without a material the mesh gets 64. The shading numbers follow the effect element, 3
    // for "phong" and 4 for "blinn".
    const MaterialCase cases[] = {
        {"shininess 1", {{"m", "phong", "0.2 0.3 0.4 0.5", "", "", "", "1.0"}}, 3, 0.0f, {0.2f, 0.3f, 0.4f}},
        {"shininess 0", {{"m", "blinn", "0.5 0.5 0.5 1", "", "", "", "0.0"}}, 4, 128.0f, {0.5f, 0.5f, 0.5f}},
        {"no material in the file", {}, 3, 64.0f, {0.6f, 0.6f, 0.6f}},
    };
    int fileNumber = 0;
    for (const MaterialCase& c : cases) {
        const std::string path = "material" + std::to_string(fileNumber++) + ".dae";
        // The node binds "m" only when the file defines it; otherwise it names no material, which
        // is what brings in Assimp's default.
        dir.write(path, colladaText(c.materials, {{"N", "", {"tri"}, c.materials.empty() ? "" : "m", {}}}));
        std::shared_ptr<GeometryObject> root = importModel(path);
        ASSERT_TRUE(root) << c.name;
        const Mesh& mesh = child(*root, 0).meshes.at(0);
        EXPECT_EQ(mesh.shadingModel, c.shadingModel) << c.name;
        EXPECT_FLOAT_EQ(mesh.shininess, c.shininess) << c.name;
        // The shininess is kept both on the mesh and in its default material, and the two must
        // agree.
        EXPECT_FLOAT_EQ(mesh.defaultMaterial.shininess, c.shininess) << c.name;
        EXPECT_NEAR(mesh.defaultMaterial.diffuseColor.b, c.diffuse.b, 1e-6f) << c.name;
        EXPECT_NEAR(mesh.defaultMaterial.diffuseColor.r, c.diffuse.r, 1e-6f) << c.name;
        EXPECT_TRUE(mesh.textures.empty()) << c.name;
    }
}

TEST_F(ImportTest, VertexDataWithAndWithoutNormalsAndTextureCoordinates) {
    // Two geometries on one node become two meshes of one object, in the order listed here, so
    // index 0 is "tri" and index 1 is "bare".
    dir.write("models/shapes.dae", colladaText({}, {{"Shapes", "", {"tri", "bare"}, "", {}}}));
    CapturedStderr err;
    std::shared_ptr<GeometryObject> root = importModel("models/shapes.dae");
    ASSERT_TRUE(root);
    const GeometryObject& shapes = child(*root, 0);
    ASSERT_EQ(shapes.meshes.size(), 2u);

    std::vector<Vertex> tri = uploadedVertices(shapes.meshes[0]);
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_EQ(tri[1].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(tri[1].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(tri[0].texCoords, glm::vec2(0, 1));  // v flipped on import
    // The flip is 1 - v, so 0.25 becomes 0.75. A value other than 0 or 1 shows that v is mirrored
    // and not just swapped between its ends.
    EXPECT_EQ(tri[1].texCoords, glm::vec2(1, 0.75f));
    EXPECT_EQ(shapes.meshes[0].indexCount, 3);
    EXPECT_EQ(shapes.meshes[0].boundingCentre, glm::vec3(0.5f, 0.5f, 0));

    std::vector<Vertex> bare = uploadedVertices(shapes.meshes[1]);
    ASSERT_EQ(bare.size(), 3u);
    // Attributes the file lacks must be uploaded as zeros, not left uninitialised.
    for (const Vertex& v : bare) {
        EXPECT_EQ(v.normal, glm::vec3(0.0f));
        EXPECT_EQ(v.texCoords, glm::vec2(0.0f));
    }
    EXPECT_EQ(bare[2].position, glm::vec3(0, 2, 0));

    // One line for the mesh without normals, naming the file and the mesh.
    const std::string text = err.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("models/shapes.dae"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bare\""), std::string::npos) << text;
}

TEST_F(ImportTest, TexturesComeInTypeOrderAndAreSharedByExactPath) {
    writePng("models/share-d.png", 1, 1, {200, 0, 0});
    writePng("models/share-s.png", 1, 1, {0, 200, 0});
    writePng("models/share-n.png", 1, 1, {0, 0, 200});
    const DaeMaterial full{"full", "phong", "", "share-d.png", "share-s.png", "share-n.png", ""};
    // Names the diffuse file as its specular map, and the same file again with a leading "./".
    const DaeMaterial reuse{"reuse", "phong", "", "./share-d.png", "share-d.png", "", ""};
    dir.write("models/first.dae", colladaText({full, reuse}, {{"A", "", {"tri"}, "full", {}},
                                                              {"B", "", {"tri"}, "full", {}},
                                                              {"C", "", {"tri"}, "reuse", {}}}));
    // Counted before the import, so the checks below measure only what these two models add.
    const size_t before = loadedTextures().size();
    CapturedStderr err;
    std::shared_ptr<GeometryObject> root = importModel("models/first.dae");
    ASSERT_TRUE(root);
    EXPECT_EQ(err.text(), "");

    const std::vector<MeshTexture>& a = child(*root, 0).meshes.at(0).textures;
    ASSERT_EQ(a.size(), 3u);
    // Created in the order diffuse, specular, normal, so ascending ids keep that order.
    EXPECT_EQ(a[0].type, "texture_diffuse");
    EXPECT_EQ(a[1].type, "texture_specular");
    EXPECT_EQ(a[2].type, "texture_normal");
    EXPECT_EQ(a[0].path, "share-d.png");
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end(), [](auto& x, auto& y) { return x.id < y.id; }));

    const std::vector<MeshTexture>& b = child(*root, 1).meshes.at(0).textures;
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(b[i].id, a[i].id);

    const std::vector<MeshTexture>& c = child(*root, 2).meshes.at(0).textures;
    // The textures are sorted by id, not by role. The shared texture was created for the first
    // material, so it comes before the "./" one, although this material uses it as its specular
    // map.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].id, a[0].id);
    EXPECT_EQ(c[0].type, "texture_diffuse");  // serves as a specular map but keeps its first role
    EXPECT_EQ(c[1].path, "./share-d.png");    // its own key, so a texture of its own
    for (const MeshTexture& t : a) EXPECT_NE(c[1].id, t.id);
    // Three files for "full" and one more for "./share-d.png". The second node and the repeated
    // name in "reuse" add nothing.
    EXPECT_EQ(loadedTextures().size(), before + 4);

    // Another model in another folder naming the same path shares the first model's texture.
    dir.write("other/second.dae", colladaText({full}, {{"D", "", {"tri"}, "full", {}}}));
    // The path as written in the material is the whole cache key; the model's folder plays no part
    // in it.
    std::shared_ptr<GeometryObject> second = importModel("other/second.dae");
    ASSERT_TRUE(second);
    EXPECT_EQ(child(*second, 0).meshes.at(0).textures[0].id, a[0].id);
    EXPECT_EQ(loadedTextures().size(), before + 4);
    EXPECT_EQ(err.text(), "");  // other/share-d.png does not exist and was never tried
}

TEST_F(ImportTest, MissingTextureFileIsReportedOnceAndTheImportGoesOn) {
    const DaeMaterial missing{"missing", "phong", "", "gone.png", "", "", ""};
    dir.write("lost.dae", colladaText({missing}, {{"A", "", {"tri"}, "missing", {}}}));
    CapturedStderr err;
    // Both imports run under one capture. The first reports the missing file and caches a texture
    // for its path; the second finds that entry and does not try the file again, so a single line
    // is printed in all.
    std::shared_ptr<GeometryObject> first = importModel("lost.dae");
    std::shared_ptr<GeometryObject> again = importModel("lost.dae");
    ASSERT_TRUE(first);
    ASSERT_TRUE(again);
    const MeshTexture& texture = child(*first, 0).meshes.at(0).textures.at(0);
    EXPECT_EQ(child(*again, 0).meshes.at(0).textures.at(0).id, texture.id);
    EXPECT_NE(texture.id, 0u);
    const std::string text = err.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("lost.dae/gone.png"), std::string::npos) << text;  // a bare name is its own directory
}

TEST_F(ImportTest, FailedImportPrintsOneLineAndALaterImportWorks) {
    // Two ways to fail: a file that is not there, and one whose XML ends too early.
    dir.write("broken.dae", "<COLLADA>not closed");
    dir.write("good.dae", colladaText({}, {{"Only", "", {"tri"}, "", {}}}));
    const size_t before = loadedTextures().size();
    CapturedStderr err;
    EXPECT_FALSE(importModel("absent.dae"));
    // The captured text builds up over both failures, so the expected count goes from 1 here to 2
    // after the second.
    EXPECT_EQ(linesStartingWith(err.text(), "ERROR::ASSIMP:: "), 1) << err.text();
    EXPECT_FALSE(importModel("broken.dae"));
    EXPECT_EQ(linesStartingWith(err.text(), "ERROR::ASSIMP:: "), 2) << err.text();
    const std::string text = err.text();
    // Two newlines for two error lines mean that nothing else was printed between or after them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(loadedTextures().size(), before);

    std::shared_ptr<GeometryObject> good = importModel("good.dae");
    ASSERT_TRUE(good);
    EXPECT_EQ(child(*good, 0).name, "Only");
    EXPECT_EQ(child(*good, 0).meshes.size(), 1u);
}

}  // namespace

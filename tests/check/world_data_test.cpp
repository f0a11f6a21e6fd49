// Loading collision hulls from small COLLADA files written by the test, as the game and the
// checker read the stadium's bounds and the obstacle's.
#include "check/world_data.h"
#include "tests/support/captured_stream.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// ---- Loading: COLLADA files written here, one triangle corner per vertex as the importer keeps them.

struct Corner {
    glm::vec3 position;
    // For a flat mesh this is the face's direction. The loading tests count a hull's planes by how
    // many distinct normals its corners carry.
    glm::vec3 normal;
};

struct HullNode {
    std::string name;
    // The identity by default. Indexed glm's way, column first, which nodeText has to turn round
    // when it writes the file.
    glm::mat4 matrix{1.0f};
    std::vector<std::vector<Corner>> meshes;  // each a list of triangles; none: a node without a mesh
    // False leaves the NORMAL input and its indices out of the triangles. The source holding the
    // normals is still written, but nothing refers to it, so the mesh reads as one without
    // normals.
    bool withNormals = true;
    std::vector<HullNode> children;
};

// An empty corner list gives a node without a mesh, which can still hold children. Further meshes
// and children are pushed onto the returned node by the test itself.
HullNode hullNode(const std::string& name, const glm::mat4& matrix, std::vector<Corner> corners) {
    HullNode node;
    node.name = name;
    node.matrix = matrix;
    if (!corners.empty()) node.meshes.push_back(std::move(corners));
    return node;
}

// The trailing space lets the results of several calls be appended into one list of floats without
// running two numbers together.
std::string numbers(const glm::vec3& v) {
    std::ostringstream out;
    out << v.x << ' ' << v.y << ' ' << v.z << ' ';
    return out.str();
}

// Both the geometry's id and the url that places it in the scene are built here, so the two agree.
// Node names must differ within a file, or two geometries would share an id.
std::string meshId(const HullNode& node, std::size_t mesh) {
    return node.name + "-mesh" + std::to_string(mesh);
}

// Writes one geometry for each mesh of the node and then of its children. The library is a flat
// list, so the nesting of the nodes shows only in nodeText.
void geometryText(std::ostringstream& out, const HullNode& node) {
    for (std::size_t m = 0; m < node.meshes.size(); ++m) {
        const std::vector<Corner>& corners = node.meshes[m];
        const std::size_t n = corners.size();
        std::ostringstream positions, normals, indices;
        for (std::size_t i = 0; i < n; ++i) {
            positions << numbers(corners[i].position);
            normals << numbers(corners[i].normal);
            // Each corner needs one index per input declared below. With normals three corners
            // give "0 0 1 1 2 2", without them "0 1 2"; a count that differs from the inputs would
            // make the reader pair the numbers wrongly.
            indices << i << ' ' << (node.withNormals ? std::to_string(i) + " " : "");
        }
        const std::string id = meshId(node, m);
        // The float arrays count single numbers, the accessors whole vectors, the triangles groups
        // of three corners. A cube of 36 corners writes 108, 36 and 12.
        out << "<geometry id=\"" << id << "\" name=\"" << id << "\"><mesh>"
            << "<source id=\"" << id << "-p\"><float_array id=\"" << id << "-pa\" count=\"" << 3 * n << "\">"
            << positions.str() << "</float_array><technique_common><accessor source=\"#" << id << "-pa\" count=\"" << n
            << "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
               "type=\"float\"/></accessor></technique_common></source>"
            << "<source id=\"" << id << "-n\"><float_array id=\"" << id << "-na\" count=\"" << 3 * n << "\">"
            << normals.str() << "</float_array><technique_common><accessor source=\"#" << id << "-na\" count=\"" << n
            << "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
               "type=\"float\"/></accessor></technique_common></source>"
            << "<vertices id=\"" << id << "-v\"><input semantic=\"POSITION\" source=\"#" << id << "-p\"/></vertices>"
            << "<triangles count=\"" << n / 3 << "\"><input semantic=\"VERTEX\" source=\"#" << id
            << "-v\" offset=\"0\"/>";
        // Offset 1 takes the second index of each pair written above.
        if (node.withNormals) out << "<input semantic=\"NORMAL\" source=\"#" << id << "-n\" offset=\"1\"/>";
        out << "<p>" << indices.str() << "</p></triangles></mesh></geometry>\n";
    }
    for (const HullNode& child : node.children) geometryText(out, child);
}

// Writes the node with its matrix, a reference to each of its meshes, and its children inside it
// before the closing tag, so the file's nesting is that of the HullNode tree.
void nodeText(std::ostringstream& out, const HullNode& node) {
    out << "<node id=\"" << node.name << "\" name=\"" << node.name << "\"><matrix>";
    for (int row = 0; row < 4; ++row) {
        // COLLADA lists a matrix row by row, while glm's first index is the column. A move by (10,
        // 0, 0) thus starts with the row "1 0 0 10"; with the indices swapped the move would land
        // in the last row.
        for (int column = 0; column < 4; ++column) out << node.matrix[column][row] << ' ';
    }
    out << "</matrix>";
    for (std::size_t m = 0; m < node.meshes.size(); ++m)
        out << "<instance_geometry url=\"#" << meshId(node, m) << "\"/>";
    for (const HullNode& child : node.children) nodeText(out, child);
    out << "</node>\n";
}

// unitMeter scales the file's root node, as the bounds files do.
std::string writeHullFile(const std::string& name, float unitMeter, const std::vector<HullNode>& nodes) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
        << "<asset><unit meter=\"" << unitMeter << "\"/><up_axis>Y_UP</up_axis></asset><library_geometries>";
    // Goes over the same nodes as the scene below, so that every url there finds its geometry.
    for (const HullNode& node : nodes) geometryText(out, node);
    out << "</library_geometries><library_visual_scenes><visual_scene id=\"scene\">";
    for (const HullNode& node : nodes) nodeText(out, node);
    out << "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>";
    // The process id keeps test runs side by side from writing over each other's files, and the
    // name keeps apart the files of one run.
    std::string path = testing::TempDir() + "vortball-hull-" + std::to_string(getpid()) + "-" + name + ".dae";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path reaches the loader.
    std::ofstream(path) << out.str();
    return path;
}

// The cube [-1, 1]^3: flat (each corner carries its face's normal) or smooth (each corner the
// average of its three faces' normals).
std::vector<Corner> cube(bool smooth) {
    std::vector<Corner> corners;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            // The two axes after the face's own, in cyclic order, span the face. For axis 0 and
            // side 1 the quad is (1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1).
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const glm::vec3 quad[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            // Two triangles share the diagonal from 0 to 2, giving 6 corners a face and 36 in all.
            // A corner such as (1, 1, -1) is the sum of its three faces' normals, so normalizing
            // it gives the smooth normal.
            for (int i : {0, 1, 2, 0, 2, 3}) corners.push_back({quad[i], smooth ? glm::normalize(quad[i]) : n});
        }
    }
    return corners;
}

TEST(LoadCollisionHulls, OnePlanePerFaceDirectionOfAFlatShadedMesh) {
    std::vector<CollisionHull> hulls;
    // The result is the number of hulls added. The cube's 12 triangles have 6 distinct normals,
    // hence the 6 planes below.
    ASSERT_EQ(loadCollisionHulls(writeHullFile("flat", 1.0f, {hullNode("box", glm::mat4(1.0f), cube(false))}), hulls),
              1u);
    ASSERT_EQ(hulls[0].planes.size(), 6u);
    EXPECT_TRUE(hulls[0].contains({0.9f, -0.9f, 0.5f}, 0.0f));
    EXPECT_FALSE(hulls[0].contains({1.1f, 0.0f, 0.0f}, 0.0f));

    // The smooth form gives a plane per corner direction, which does not describe the cube.
    hulls.clear();
    // The 8 corners of the cube carry 8 different normals, though the shape has only 6 faces.
    loadCollisionHulls(writeHullFile("smooth", 1.0f, {hullNode("box", glm::mat4(1.0f), cube(true))}), hulls);
    ASSERT_EQ(hulls.size(), 1u);
    EXPECT_EQ(hulls[0].planes.size(), 8u);
}

// Two solids in one node are two hulls: each holds its own mesh's planes, so each contains its
// own cube and not the other (the planes of both together would bound their empty intersection).
TEST(LoadCollisionHulls, EachMeshOfANodeIsAHullOfItsOwn) {
    std::vector<Corner> apart = cube(false);
    // Moves the second cube to x from 2 to 4, leaving a gap to the first, which ends at 1. No
    // point lies in both.
    for (Corner& corner : apart) corner.position += glm::vec3(3, 0, 0);
    HullNode pair = hullNode("pair", glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0)), cube(false));
    pair.meshes.push_back(apart);
    std::vector<CollisionHull> hulls;
    ASSERT_EQ(loadCollisionHulls(writeHullFile("pair", 1.0f, {pair}), hulls), 2u);
    ASSERT_EQ(hulls.size(), 2u);
    // The centres of the two cubes once the node's matrix has lifted both by 5.
    const glm::vec3 first(0, 5, 0), second(3, 5, 0);
    for (const CollisionHull& hull : hulls) {
        EXPECT_EQ(hull.planes.size(), 6u);
        EXPECT_EQ(hull.transform, pair.matrix);
    }
    EXPECT_TRUE(hulls[0].contains(first, 0.0f));
    EXPECT_FALSE(hulls[0].contains(second, 0.0f));
    EXPECT_TRUE(hulls[1].contains(second, 0.0f));
    EXPECT_FALSE(hulls[1].contains(first, 0.0f));
}

TEST(LoadCollisionHulls, NearlyParallelFacesGiveOnePlaneThroughTheFirst) {
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 tilted = glm::normalize(glm::vec3(0.01f, 1, 0));  // dot 0.99995 with up
    const glm::vec3 side(1, 0, 0);
    // Three triangles, one normal each. The tilted one lies a unit higher than the first, so the
    // point kept with the plane tells which of the two faces it came from.
    std::vector<Corner> corners = {{{0, 1, 0}, up},     {{0, 1, 1}, up},     {{1, 1, 0}, up},
                                   {{5, 2, 5}, tilted}, {{5, 2, 6}, tilted}, {{6, 2, 5}, tilted},
                                   {{1, 0, 0}, side},   {{1, 0, 1}, side},   {{1, 1, 0}, side}};
    std::vector<CollisionHull> hulls;
    loadCollisionHulls(writeHullFile("tilted", 1.0f, {hullNode("slab", glm::mat4(1.0f), corners)}), hulls);
    ASSERT_EQ(hulls.size(), 1u);
    ASSERT_EQ(hulls[0].planes.size(), 2u);
    EXPECT_EQ(hulls[0].planes[0].point, glm::vec3(0, 1, 0));
    EXPECT_EQ(hulls[0].planes[1].normal, side);
}

TEST(LoadCollisionHulls, TheRootTransformPlacesEveryHullNestedOrNot) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    // Without a mesh of its own the parent adds no hull, so the file yields 2: one from "top" and
    // one from "nested".
    HullNode parent = hullNode("parent", moved, {});
    parent.children.push_back(hullNode("nested", glm::translate(glm::mat4(1.0f), glm::vec3(0, 4, 0)), cube(false)));
    std::vector<CollisionHull> hulls(1);  // entries already in the list stay
    ASSERT_EQ(loadCollisionHulls(writeHullFile("nested", 0.5f, {hullNode("top", moved, cube(false)), parent}), hulls),
              2u);
    ASSERT_EQ(hulls.size(), 3u);
    EXPECT_TRUE(hulls[0].planes.empty());
    const glm::mat4 half = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Starts at 1 because the first entry is the empty hull that was there before loading.
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(hulls[i].rootTransform, half) << i;
    // The nested hull keeps its own node's matrix, not the product with its parent's.
    EXPECT_EQ(hulls[2].transform, glm::translate(glm::mat4(1.0f), glm::vec3(0, 4, 0)));
    // The cube spans x from 9 to 11 in the file and 4.5 to 5.5 after the root's scale of 0.5, so
    // this point is its centre.
    EXPECT_TRUE(hulls[1].contains({5.0f, 0.0f, 0.0f}, 0.0f));  // (10, 0, 0) in file units
    // Half of (0, 4, 0). Had the parent's move been applied as well, the cube would be centred at
    // (5, 2, 0) and would not hold this point.
    EXPECT_TRUE(hulls[2].contains({0.0f, 2.0f, 0.0f}, 0.0f));
}

TEST(LoadCollisionHulls, FailuresAreReportedAndAddNothing) {
    std::vector<CollisionHull> hulls(2);
    {
        // The inner block ends this capture before the second one starts, so each err is checked
        // against its own call alone.
        CapturedStream err(std::cerr);
        EXPECT_EQ(loadCollisionHulls("no/such/bounds.dae", hulls), 0u);
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the prefix.
        EXPECT_EQ(err.text().rfind("ERROR::ASSIMP:: ", 0), 0u) << err.text();
    }
    EXPECT_EQ(hulls.size(), 2u);

    // A mesh without normals cannot give planes: it is skipped and named; the others load.
    HullNode bare = hullNode("bare", glm::mat4(1.0f), cube(false));
    // The only difference from the box beside it, so the missing normals alone decide which of the
    // two is skipped.
    bare.withNormals = false;
    const std::string path = writeHullFile("bare", 1.0f, {bare, hullNode("box", glm::mat4(1.0f), cube(false))});
    CapturedStream err(std::cerr);
    // One hull from the box joins the two entries already there, making 3.
    EXPECT_EQ(loadCollisionHulls(path, hulls), 1u);
    EXPECT_EQ(hulls.size(), 3u);
    EXPECT_NE(err.text().find(path), std::string::npos) << err.text();
    EXPECT_NE(err.text().find("bare"), std::string::npos) << err.text();
}

}  // namespace

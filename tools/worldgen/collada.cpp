// A small COLLADA 1.4.1 writer: materials, meshes on a node tree, written as plain XML with fixed number formatting.
#include "worldgen/collada.h"

#include "worldgen/output.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// Numbers are written with at most seven significant digits and never as "-0", so the same
// data always gives the same bytes.
std::string num(float value) {
    // Negative zero compares equal to zero, so this one test turns both into "0".
    if (value == 0.0f) return "0";
    char buffer[32];
    // %g drops trailing zeros and switches to an exponent for very small or large values: 0.5
    // gives "0.5" and 0.00001 gives "1e-05".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// COLLADA colours have four components; the alpha is fixed at 1.
std::string colour(const glm::vec3& c) {
    return num(c.r) + " " + num(c.g) + " " + num(c.b) + " 1";
}

// Identifiers keep letters, digits, '-' and '_'; everything else becomes '_'.
std::string idFrom(const std::string& text) {
    // "Ring (left)" becomes "Ring__left_". Names that differ only in replaced characters give the
    // same id, so names must still differ after the replacement.
    std::string id;
    for (char ch : text) {
        const bool keep =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        id += keep ? ch : '_';
    }
    return id;
}

// The prefix also makes the id start with a letter, as an XML id may not start with a digit.
std::string imageId(const std::string& path) {
    return "img-" + idFrom(path);
}

// A texture takes the place of the colour. The sampler name must match the sid that writeEffects
// declares, and UVSET0 is the name that writeNode binds to the mesh's texture coordinates.
void writeMaterialInput(std::ostringstream& out, const char* tag, const std::string& texture, const glm::vec3& c) {
    out << "            <" << tag << ">";
    if (texture.empty()) out << "<color>" << colour(c) << "</color>";
    else out << "<texture texture=\"" << imageId(texture) << "-sampler\" texcoord=\"UVSET0\"/>";
    out << "</" << tag << ">\n";
}

void writeEffects(std::ostringstream& out, const Document& doc) {
    // A texture used by several materials gets one image entry, and the set's sorted order keeps
    // the list independent of the order of the materials.
    std::set<std::string> images;
    for (const Material& m : doc.materials) {
        if (!m.diffuseTexture.empty()) images.insert(m.diffuseTexture);
        if (!m.specularTexture.empty()) images.insert(m.specularTexture);
    }
    if (!images.empty()) {
        out << "  <library_images>\n";
        for (const std::string& path : images) {
            out << "    <image id=\"" << imageId(path) << "\" name=\"" << imageId(path) << "\"><init_from>" << path
                << "</init_from></image>\n";
        }
        out << "  </library_images>\n";
    }
    out << "  <library_effects>\n";
    for (const Material& m : doc.materials) {
        out << "    <effect id=\"" << idFrom(m.name) << "-effect\">\n      <profile_COMMON>\n";
        for (const std::string* tex : {&m.diffuseTexture, &m.specularTexture}) {
            if (tex->empty()) continue;
            // A COLLADA 1.4 texture reaches its file in steps: sampler, surface, image, file. For
            // "tex/a.png" the names are img-tex_a_png-sampler, img-tex_a_png-surface and
            // img-tex_a_png.
            const std::string id = imageId(*tex);
            out << "        <newparam sid=\"" << id << "-surface\"><surface type=\"2D\"><init_from>" << id
                << "</init_from></surface></newparam>\n";
            out << "        <newparam sid=\"" << id << "-sampler\"><sampler2D><source>" << id
                << "-surface</source></sampler2D></newparam>\n";
        }
        const char* model = m.shading == Shading::Blinn ? "blinn" : "phong";
        out << "        <technique sid=\"common\">\n          <" << model << ">\n";
        out << "            <emission><color>0 0 0 1</color></emission>\n";
        out << "            <ambient><color>0 0 0 1</color></ambient>\n";
        writeMaterialInput(out, "diffuse", m.diffuseTexture, m.diffuse);
        writeMaterialInput(out, "specular", m.specularTexture, m.specular);
        out << "            <shininess><float>" << num(shininessForExponent(m.exponent)) << "</float></shininess>\n";
        out << "          </" << model << ">\n        </technique>\n      </profile_COMMON>\n    </effect>\n";
    }
    out << "  </library_effects>\n  <library_materials>\n";
    // Each material only points to the effect of the same name, so both ids must be built from
    // m.name in the same way.
    for (const Material& m : doc.materials) {
        out << "    <material id=\"" << idFrom(m.name) << "-material\" name=\"" << m.name
            << "\"><instance_effect url=\"#" << idFrom(m.name) << "-effect\"/></material>\n";
    }
    out << "  </library_materials>\n";
}

// Writes one vector per vertex as a flat float array plus the accessor that regroups it. The
// array's count is in floats and the accessor's in vectors: four positions with stride 3 give 12
// and 4. The params string needs one letter per component, so its length must equal the stride.
template <typename Vec>
void writeSource(std::ostringstream& out, const std::string& id, const std::vector<Vec>& values, int stride,
                 const char* params) {
    out << "        <source id=\"" << id << "\">\n          <float_array id=\"" << id << "-array\" count=\""
        << values.size() * static_cast<std::size_t>(stride) << "\">";
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (int k = 0; k < stride; ++k) out << (i == 0 && k == 0 ? "" : " ") << num(values[i][k]);
    }
    out << "</float_array>\n          <technique_common><accessor source=\"#" << id << "-array\" count=\""
        << values.size() << "\" stride=\"" << stride << "\">";
    for (const char* p = params; *p; ++p) out << "<param name=\"" << *p << "\" type=\"float\"/>";
    out << "</accessor></technique_common>\n        </source>\n";
}

// Walks the tree depth first and names each part by its node and index, such as Ring-mesh0 and
// Ring-mesh1. Node names must therefore be unique across the whole tree. The pointers refer into
// the document, which must stay unchanged while the list is in use.
void collectGeometries(const Node& node, std::vector<std::pair<std::string, const MeshPart*>>& out) {
    for (std::size_t i = 0; i < node.parts.size(); ++i) {
        out.emplace_back(idFrom(node.name) + "-mesh" + std::to_string(i), &node.parts[i]);
    }
    for (const Node& child : node.children) collectGeometries(child, out);
}

void writeGeometries(std::ostringstream& out, const Document& doc) {
    std::vector<std::pair<std::string, const MeshPart*>> geometries;
    for (const Node& node : doc.nodes) collectGeometries(node, geometries);
    // The schema wants at least one geometry inside the library, so an empty one is left out.
    if (geometries.empty()) return;
    out << "  <library_geometries>\n";
    for (const auto& [id, part] : geometries) {
        const Mesh& mesh = part->mesh;
        out << "    <geometry id=\"" << id << "\" name=\"" << id << "\">\n      <mesh>\n";
        writeSource(out, id + "-positions", mesh.positions, 3, "XYZ");
        writeSource(out, id + "-normals", mesh.normals, 3, "XYZ");
        writeSource(out, id + "-uvs", mesh.uvs, 2, "ST");
        out << "        <vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
            << "-positions\"/></vertices>\n";
        // Every three indices make one triangle, so six indices give a count of 2. The symbol is
        // only a local name; writeNode ties it to a real material.
        out << "        <triangles material=\"" << idFrom(part->material) << "-symbol\" count=\""
            << mesh.indices.size() / 3 << "\">\n";
        // All three inputs share offset 0, so a single number in the index list picks position,
        // normal and texture coordinate together. The three arrays must therefore run in parallel,
        // one entry per vertex; separate offsets would need three numbers per corner.
        out << "          <input semantic=\"VERTEX\" source=\"#" << id << "-vertices\" offset=\"0\"/>\n";
        out << "          <input semantic=\"NORMAL\" source=\"#" << id << "-normals\" offset=\"0\"/>\n";
        out << "          <input semantic=\"TEXCOORD\" source=\"#" << id << "-uvs\" offset=\"0\" set=\"0\"/>\n";
        out << "          <p>";
        for (std::size_t i = 0; i < mesh.indices.size(); ++i) out << (i == 0 ? "" : " ") << mesh.indices[i];
        out << "</p>\n        </triangles>\n      </mesh>\n    </geometry>\n";
    }
    out << "  </library_geometries>\n";
}

// Children are written inside their parent's element, so each matrix is relative to the parent
// node and not to the world.
void writeNode(std::ostringstream& out, const Node& node, int depth) {
    const std::string pad(static_cast<std::size_t>(4 + 2 * depth), ' ');
    const std::string id = idFrom(node.name);
    out << pad << "<node id=\"" << id << "\" name=\"" << id << "\" type=\"NODE\">\n";
    // COLLADA writes the matrix row by row; GLM keeps it column by column.
    out << pad << "  <matrix sid=\"transform\">";
    for (int row = 0; row < 4; ++row) {
        // The column index comes first in GLM, so a translation, held in column 3, lands in the
        // 4th, 8th and 12th numbers written.
        for (int col = 0; col < 4; ++col) out << (row == 0 && col == 0 ? "" : " ") << num(node.transform[col][row]);
    }
    out << "</matrix>\n";
    // The url must repeat the id that collectGeometries built from the same node name and part
    // index. The symbol matches the one on the triangles, and the target names the entry in the
    // material library.
    for (std::size_t i = 0; i < node.parts.size(); ++i) {
        const std::string material = idFrom(node.parts[i].material);
        out << pad << "  <instance_geometry url=\"#" << id << "-mesh" << i << "\"><bind_material><technique_common>"
            << "<instance_material symbol=\"" << material << "-symbol\" target=\"#" << material << "-material\">"
            << "<bind_vertex_input semantic=\"UVSET0\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>"
            << "</instance_material></technique_common></bind_material></instance_geometry>\n";
    }
    for (const Node& child : node.children) writeNode(out, child, depth + 1);
    out << pad << "</node>\n";
}

}  // namespace

// A linear, falling scale: exponent 0 gives 1, 32 gives 0.75 and 128 gives 0, so a tighter
// highlight has the smaller number.
float shininessForExponent(float exponent) {
    return 1.0f - exponent / 128.0f;
}

std::string toCollada(const Document& doc) {
    std::ostringstream out;
    // The created and modified times are constants, because a real clock would make the output
    // differ from run to run.
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        << "  <asset>\n    <contributor><authoring_tool>vortball_worldgen</authoring_tool></contributor>\n"
        << "    <created>2000-01-01T00:00:00</created>\n    <modified>2000-01-01T00:00:00</modified>\n"
        << "    <unit name=\"world\" meter=\"" << num(doc.unitMeter)
        << "\"/>\n    <up_axis>Y_UP</up_axis>\n  </asset>\n";
    // Without materials the image, effect and material libraries are all skipped, since an effect
    // or material library may not be empty.
    if (!doc.materials.empty()) writeEffects(out, doc);
    writeGeometries(out, doc);
    out << "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    // Top-level nodes start at depth 1, which indents them by six spaces to sit inside the visual
    // scene.
    for (const Node& node : doc.nodes) writeNode(out, node, 1);
    out << "    </visual_scene>\n  </library_visual_scenes>\n"
        << "  <scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
    return out.str();
}

// The whole text is built in memory before the file is written; the result is the one writeFile
// reports.
bool writeCollada(const std::string& path, const Document& document) {
    return writeFile(path, toCollada(document));
}

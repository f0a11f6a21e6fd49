// COLLADA text and PNG files for the import tests.
#include "tests/assets/fixtures.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Builds input for the import tests: a whole COLLADA document as one string, and RGB images on
// disk. colladaText gives each texture path an image id, then writes images, effects, materials,
// this fixed geometry and the node tree; the parts refer to one another by id, so the ids must
// agree across the functions. A node names its geometry as tri, with a normal and texture
// coordinates, or bare, with positions alone. In tri's index list each corner takes three numbers:
// the second, 1 0 1, is position (1,0,0), normal (0,0,1) and texture coordinate (1,0.25).
const char* geometries = R"(<library_geometries>
<geometry id="tri"><mesh>
 <source id="tri-pos"><float_array id="tri-pos-a" count="9">0 0 0 1 0 0 0 1 0</float_array>
  <technique_common><accessor source="#tri-pos-a" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
 <source id="tri-nrm"><float_array id="tri-nrm-a" count="3">0 0 1</float_array>
  <technique_common><accessor source="#tri-nrm-a" count="1" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
 <source id="tri-uv"><float_array id="tri-uv-a" count="6">0 0 1 0.25 0 1</float_array>
  <technique_common><accessor source="#tri-uv-a" count="3" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
 <vertices id="tri-vtx"><input semantic="POSITION" source="#tri-pos"/></vertices>
 <triangles material="m" count="1"><input semantic="VERTEX" source="#tri-vtx" offset="0"/><input semantic="NORMAL" source="#tri-nrm" offset="1"/><input semantic="TEXCOORD" source="#tri-uv" offset="2" set="0"/><p>0 0 0 1 0 1 2 0 2</p></triangles>
</mesh></geometry>
<geometry id="bare"><mesh>
 <source id="bare-pos"><float_array id="bare-pos-a" count="9">0 0 0 2 0 0 0 2 0</float_array>
  <technique_common><accessor source="#bare-pos-a" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
 <vertices id="bare-vtx"><input semantic="POSITION" source="#bare-pos"/></vertices>
 <triangles material="m" count="1"><input semantic="VERTEX" source="#bare-vtx" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry>
</library_geometries>
)";

// A texture wins over a colour when both are given, and with neither the element is left out. The
// path must already be in imageIds, since at() throws otherwise; colladaText fills the map before
// it writes an effect.
std::string channel(const char* name, const std::string& texture, const std::string& color,
                    const std::map<std::string, std::string>& imageIds) {
    if (!texture.empty())
        return "<" + std::string(name) + "><texture texture=\"" + imageIds.at(texture) + "\" texcoord=\"UV\"/></" +
               name + ">";
    if (!color.empty()) return "<" + std::string(name) + "><color>" + color + "</color></" + name + ">";
    return "";
}

// The shading name becomes the tag around the channels, so it has to be a valid element name such
// as phong. The id gets fx- in front, as colladaText's instance_effect expects.
std::string effectText(const DaeMaterial& m, const std::map<std::string, std::string>& imageIds) {
    std::ostringstream out;
    out << "<effect id=\"fx-" << m.id << "\"><profile_COMMON><technique sid=\"common\"><" << m.shading << ">"
        << channel("diffuse", m.diffuseTexture, m.diffuseColor, imageIds)
        << channel("specular", m.specularTexture, "", imageIds);
    if (!m.shininess.empty()) out << "<shininess><float>" << m.shininess << "</float></shininess>";
    out << "</" << m.shading << ">";
    // The normal map goes outside the shading element, in an extra block, because the common
    // profile's shading models have no bump channel.
    if (!m.normalTexture.empty()) {
        out << "<extra><technique profile=\"FCOLLADA\">" << channel("bump", m.normalTexture, "", imageIds)
            << "</technique></extra>";
    }
    out << "</technique></profile_COMMON></effect>\n";
    return out.str();
}

// Children are written before the closing tag, so they nest inside their parent and its matrix
// applies to them too.
void nodeText(std::ostringstream& out, const DaeNode& node) {
    out << "<node id=\"" << node.id << "\">";
    if (!node.matrix.empty()) out << "<matrix>" << node.matrix << "</matrix>";
    for (const std::string& geometry : node.geometries) {
        out << "<instance_geometry url=\"#" << geometry << "\">";
        // The symbol m is the one both triangle lists name, and one material serves all the node's
        // geometries.
        if (!node.material.empty()) {
            out << "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#" << node.material
                << "\"/></technique_common></bind_material>";
        }
        out << "</instance_geometry>";
    }
    for (const DaeNode& child : node.children) nodeText(out, child);
    out << "</node>\n";
}

}  // namespace

std::string colladaText(const std::vector<DaeMaterial>& materials, const std::vector<DaeNode>& nodes) {
    std::map<std::string, std::string> imageIds;
    std::ostringstream images;
    for (const DaeMaterial& m : materials) {
        for (const std::string* path : {&m.diffuseTexture, &m.specularTexture, &m.normalTexture}) {
            // A path shared by materials or channels gets one image. The id takes the map's size
            // before the insert, so the first path is img0 and the next new one img1.
            if (path->empty() || imageIds.count(*path)) continue;
            const std::string id = "img" + std::to_string(imageIds.size());
            imageIds[*path] = id;
            images << "<image id=\"" << id << "\"><init_from>" << *path << "</init_from></image>\n";
        }
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        << "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n";
    // A library is written only when it has entries: with no materials the text goes straight from
    // the asset to the geometries.
    if (!imageIds.empty()) out << "<library_images>\n" << images.str() << "</library_images>\n";
    if (!materials.empty()) {
        out << "<library_effects>\n";
        for (const DaeMaterial& m : materials) out << effectText(m, imageIds);
        out << "</library_effects>\n<library_materials>\n";
        for (const DaeMaterial& m : materials) {
            out << "<material id=\"" << m.id << "\"><instance_effect url=\"#fx-" << m.id << "\"/></material>\n";
        }
        out << "</library_materials>\n";
    }
    out << geometries << "<library_visual_scenes><visual_scene id=\"Scene\">\n";
    for (const DaeNode& node : nodes) nodeText(out, node);
    out << "</visual_scene></library_visual_scenes>\n"
        << "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
    return out.str();
}

// The bytes are three a pixel, top row first with no padding between rows, so rgb must hold at
// least width * height * 3 of them.
void writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        // Row 2 of an image 4 wide starts at byte 2 * 4 * 3 = 24; the cast comes first so that the
        // product is taken in size_t.
        png_write_row(png, rgb.data() + static_cast<size_t>(row) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

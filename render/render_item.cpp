// Draw ordering: where a new render item goes in the frame's list.
#include "render/render_item.h"

#include <glm/glm.hpp>

#include <iterator>
#include <utility>

namespace {

using ItemPosition = std::list<RenderItem>::iterator;

// The helpers and insertRenderItem keep the frame's list ordered as items arrive, scoring each
// place by shared textures against the link counts stored in the neighbours. A candidate's
// position is the iterator to insert before, so end() means append, and a score of -1 loses to a
// count of 0. The other functions sort an item by what its surface fetches and turn that kind into
// shader definitions, or test its matrix for mirroring.
struct Candidate {
    ItemPosition position;
    std::int32_t score = -1;
};

// Considers placing the new item next to `x`: before it when that beats x's link to its
// predecessor, else after it when that beats x's link to its successor.
void consider(const RenderItem& item, ItemPosition x, Candidate& best) {
    const std::int32_t s = sharedTextureCount(item, *x);
    // Ties keep the earlier candidate.
    if (s <= best.score) return;
    // With 2 shared textures, links of 1 before and 0 after choose the place before x; links of 2
    // and 1 choose the place after it.
    if (s > x->sharedWithPrevious) {
        best = {x, s};
    } else if (s > x->sharedWithNext) {
        best = {std::next(x), s};
    }
}

}  // namespace

SurfaceKind surfaceKind(const RenderItem& item) {
    // Unlit is decided first, so a specular map on such an item does not change its kind.
    if (item.luminanceOnly) return item.textures.empty() ? SurfaceKind::UnlitUntextured : SurfaceKind::Unlit;
    if (item.textures.empty()) return SurfaceKind::Untextured;
    for (const MeshTexture& texture : item.textures) {
        if (texture.type == "texture_specular") return SurfaceKind::DiffuseAndSpecular;
    }
    return SurfaceKind::Diffuse;
}

std::string surfaceDefinitions(SurfaceKind kind) {
    auto define = [](int defaultMaterial, int specularMap, int unlit) {
        // Each definition ends its own line, so the block can be spliced between two source lines.
        // DiffuseAndSpecular yields 0, 1, 0 for the three values.
        return "#define SURFACE_KIND 1\n#define DEFAULT_MATERIAL " + std::to_string(defaultMaterial) +
               "\n#define SPECULAR_MAP " + std::to_string(specularMap) + "\n#define UNLIT " + std::to_string(unlit) +
               "\n";
    };
    switch (kind) {
        case SurfaceKind::Any: return "";
        case SurfaceKind::Untextured: return define(1, 0, 0);
        case SurfaceKind::Diffuse: return define(0, 0, 0);
        case SurfaceKind::DiffuseAndSpecular: return define(0, 1, 0);
        case SurfaceKind::Unlit: return define(0, 0, 1);
        case SurfaceKind::UnlitUntextured: return define(1, 0, 1);
    }
    return "";
}

bool mirrorsWinding(const glm::mat4& model) {
    // The 3x3 part drops the translation. Scaling by (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1)
    // gives +1 and does not.
    return glm::determinant(glm::mat3(model)) < 0.0f;
}

std::int32_t sharedTextureCount(const RenderItem& a, const RenderItem& b) {
    std::int32_t count = 0;
    auto i = a.textures.begin();
    auto j = b.textures.begin();
    // Needs both lists ascending by id: {2, 5, 9} against {5, 7, 9} skips 2, matches 5, skips 7,
    // matches 9 and returns 2.
    while (i != a.textures.end() && j != b.textures.end()) {
        if (i->id == j->id) {
            ++count;
            ++i;
            ++j;
        } else if (i->id < j->id) {
            ++i;
        } else {
            ++j;
        }
    }
    return count;
}

void insertRenderItem(std::list<RenderItem>& items, RenderItem item) {
    item.sharedWithPrevious = -1;
    item.sharedWithNext = -1;
    Candidate best{items.end(), -1};
    ItemPosition x = items.begin();
    for (; x != items.end() && x->shadingModel != item.shadingModel; ++x) consider(item, x, best);
    // Scores from other shading models must not compete with those inside the run.
    best.score = -1;
    if (x != items.end()) {
        // The shading model already has a run: the item goes before, inside or after it.
        best.position = x;
        for (; x != items.end() && x->shadingModel == item.shadingModel; ++x) consider(item, x, best);
    }
    // An insertion at either end, or into an empty list, records no links; past this test
    // std::prev is valid.
    if (best.position != items.begin() && best.position != items.end()) {
        item.sharedWithNext = best.score;
        best.position->sharedWithPrevious = best.score;
        RenderItem& previous = *std::prev(best.position);
        const std::int32_t c = sharedTextureCount(item, previous);
        item.sharedWithPrevious = c;
        previous.sharedWithNext = c;
    }
    // The scores are written before this move, which empties the local item.
    items.insert(best.position, std::move(item));
}

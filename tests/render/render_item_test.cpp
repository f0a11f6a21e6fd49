// Draw ordering without GL: the shared-texture count and where submit puts each new item.
#include "render/render_item.h"
#include "render/scene_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds render items by hand from a shading model, texture ids and a tag, and checks how many
// textures two items share and where a new item enters the list. Each list is reduced to links,
// the tag with the two scores towards its neighbours, so one comparison covers both the order and
// the scores. A score is the number of textures shared with that neighbour; -1 is the value it is
// reset to.
RenderItem item(std::int32_t shadingModel, const std::vector<GLuint>& ids, GLuint tag, std::int32_t previous = -1,
                std::int32_t next = -1) {
    RenderItem result;
    result.shadingModel = shadingModel;
    for (GLuint id : ids) result.textures.push_back(MeshTexture{id, "texture_diffuse", ""});
    result.vao = tag;  // names the item in the checks
    result.sharedWithPrevious = previous;
    result.sharedWithNext = next;
    return result;
}

struct Link {
    GLuint tag;
    std::int32_t previous;
    std::int32_t next;
    bool operator==(const Link& o) const { return tag == o.tag && previous == o.previous && next == o.next; }
};

// gtest finds this by argument-dependent lookup, so it must stay in Link's namespace; with it a
// failed list comparison prints readable tags and scores.
std::ostream& operator<<(std::ostream& out, const Link& l) {
    return out << "{" << l.tag << ", " << l.previous << ", " << l.next << "}";
}

std::vector<Link> links(const std::list<RenderItem>& items) {
    std::vector<Link> result;
    for (const RenderItem& i : items) result.push_back({i.vao, i.sharedWithPrevious, i.sharedWithNext});
    return result;
}

TEST(SharedTextureCount, MergeWalkOverSortedIds) {
    struct {
        std::vector<GLuint> a, b;
        std::int32_t expected;
    } cases[] = {
        {{}, {}, 0},
        {{1, 2, 3}, {}, 0},
        {{1, 2, 3}, {2, 3, 4}, 2},
        {{1, 5, 9}, {5}, 1},
        {{1}, {2}, 0},
        {{7, 0x80000000u}, {1, 0x80000000u, 0xFFFFFFFFu}, 1},  // compared as unsigned
    };
    // Both argument orders must give the same count. In the last case a signed comparison would
    // take 0x80000000 as less than 7, step past it and count 0 in place of 1.
    for (const auto& c : cases) {
        EXPECT_EQ(sharedTextureCount(item(3, c.a, 0), item(3, c.b, 0)), c.expected);
        EXPECT_EQ(sharedTextureCount(item(3, c.b, 0), item(3, c.a, 0)), c.expected);
    }
}

TEST(Submit, FirstItemsAndTheWorkedExample) {
    SceneRenderer renderer;
    const GLuint X = 1, Y = 2, Z = 3, W = 4;
    renderer.submit(item(3, {1}, X, 5, 5));  // link scores are reset on arrival
    EXPECT_EQ(links(renderer.items), (std::vector<Link>{{X, -1, -1}}));
    renderer.submit(item(3, {2}, Y));
    EXPECT_EQ(links(renderer.items), (std::vector<Link>{{Y, -1, -1}, {X, -1, -1}}));
    renderer.submit(item(4, {2}, Z));  // shares texture 2 with Y
    EXPECT_EQ(links(renderer.items), (std::vector<Link>{{Z, -1, -1}, {Y, -1, -1}, {X, -1, -1}}));
    // W has a new shading model, so its textures decide: it lands directly before X, which also
    // has texture 1. Y and W get the score 0 between them, while the side between W and X stays at
    // -1.
    renderer.submit(item(5, {1}, W));  // shares texture 1 with X
    EXPECT_EQ(links(renderer.items), (std::vector<Link>{{Z, -1, -1}, {Y, -1, 0}, {W, 0, -1}, {X, -1, -1}}));
}

TEST(Submit, SecondModelWithoutSharedTextureGoesFirst) {
    std::list<RenderItem> items;
    insertRenderItem(items, item(3, {1}, 1));
    insertRenderItem(items, item(4, {2}, 2));
    EXPECT_EQ(links(items), (std::vector<Link>{{2, -1, -1}, {1, -1, -1}}));
}

struct RunCase {
    const char* name;
    std::list<RenderItem> before;
    RenderItem added;
    std::vector<Link> after;
};

// Lists set up by hand with their link scores; the new item has shading model 3 and lands at
// its model's first run even where a place elsewhere would score higher.
TEST(Submit, ItemJoinsTheRunOfItsShadingModel) {
    // In the first case item 9 shares texture 7 with item 1 and nothing with item 2, so it goes
    // between them with scores 1 and 0, and both neighbours' facing scores are rewritten to match.
    // In the last case it shares texture 5 with item 3, but that is a second run of model 3; it
    // goes before item 1, at the front, where its scores stay -1.
    std::vector<RunCase> cases = {
        {"before the run",
         {item(5, {7}, 1), item(3, {}, 2), item(3, {}, 3)},
         item(3, {7}, 9),
         {{1, -1, 1}, {9, 1, 0}, {2, 0, -1}, {3, -1, -1}}},
        {"inside the run",
         {item(4, {}, 1, -1, 0), item(3, {1}, 2, 0, 0), item(3, {2}, 3, 0, -1)},
         item(3, {2}, 9),
         {{1, -1, 0}, {2, 0, 0}, {9, 0, 1}, {3, 1, -1}}},
        {"after the run",
         {item(5, {}, 1, -1, 0), item(3, {}, 2, 0, -1), item(6, {}, 3)},
         item(3, {}, 9),
         {{1, -1, 0}, {2, 0, 0}, {9, 0, 0}, {3, 0, -1}}},
        {"only the first run counts",
         {item(3, {}, 1, -1, 0), item(4, {}, 2, 0, 0), item(3, {5}, 3, 0, -1)},
         item(3, {5}, 9),
         {{9, -1, -1}, {1, -1, 0}, {2, 0, 0}, {3, 0, -1}}},
    };
    // The reference must not be const, since the insertion changes the case's own list in place.
    for (RunCase& c : cases) {
        insertRenderItem(c.before, c.added);
        EXPECT_EQ(links(c.before), c.after) << c.name;
    }
}

// No listed item has model 3, and the new item shares texture 1 with both, so the places before
// item 1 and before item 2 tie; the front one wins.
TEST(Submit, EqualScoresKeepTheEarliestPlace) {
    std::list<RenderItem> items = {item(4, {1}, 1), item(5, {1}, 2)};
    insertRenderItem(items, item(3, {1}, 9));
    EXPECT_EQ(links(items), (std::vector<Link>{{9, -1, -1}, {1, -1, -1}, {2, -1, -1}}));
}

}  // namespace

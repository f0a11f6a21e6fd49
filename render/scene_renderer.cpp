// The scene renderer's intake from the scene traversal.
#include "render/scene_renderer.h"

#include <utility>

void SceneRenderer::submit(RenderItem item) {
    insertRenderItem(items, std::move(item));
}

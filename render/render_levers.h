// Work the renderer leaves out where the picture does not show it. All are on in the game; the
// benchmark turns them off one at a time to measure what each buys.
#pragma once

struct RenderLevers {
    // Keep the shadow map from frame to frame and draw again only where a caster moved.
    bool keptShadowMap = true;
};

// Work the renderer leaves out where the picture does not show it. All are on in the game; the
// benchmark turns them off one at a time to measure what each buys.
#pragma once

struct RenderLevers {
    // Keep the shadow map from frame to frame and draw again only where a caster moved.
    bool keptShadowMap = true;
    // Two regions of the kept map to draw again are merged into one while the texels that adds
    // cost less than another pass over the casters that reach them. Measured here: a pass about
    // 1.5 ms, a million texels cleared and drawn about 5.6 ms (the two windmills' rotors merged
    // into one region of 822,000 texels took 6.4 ms; apart, about 110,000 texels, 3.7 ms).
    long long shadowRegionMergeTexels = 300LL * 1000;
    // Blur the bright image at this fraction of the window's size (1: the window's own), with a
    // kernel fitted to the same glow; the composite's linear filtering brings it back up.
    int bloomDivisor = 4;
    // Draw each kind of surface (unlit sky, untextured, diffuse map, diffuse and specular maps)
    // with the scene program compiled for it, which fetches only what that kind uses.
    bool surfacePrograms = true;
    // With a reduced chain, take what blooms from the scene's image while taking it down, so the
    // scene pass writes one target instead of two; the sun and flares still write their bloom
    // to the second target, cleared only where they fall.
    bool brightFromImage = true;
    // Leave out the back faces of the scene's meshes, which never show.
    bool cullBackFaces = true;
    // Draw the background (the sky) first without the depth test instead of in its place in the
    // order, depth-tested.
    bool backgroundFirst = true;
    // Leave uncleared the colour of a target a pass writes whole (the scene's, under a background
    // around the eye; the window, under the composite), and draw the composite without the
    // depth test.
    bool coveredTargetsUncleared = true;
    // Leave out the background below the stands' skyline as seen from the eye, where the stands
    // cover it: its fragments there are rasterised only to be hidden.
    bool backgroundAboveSkyline = true;
};

#version 430 core
// One firework particle: the octahedron folded flat into a triangle that faces the eye and
// reaches back along the star's trail, so that it draws as a glowing head with a tapering
// streak behind it. The top apex and three equator corners go to the triangle's two front
// corners, the bottom apex and the fourth corner to its far one: one triangle shows the streak,
// the same triangle wound the other way lies exactly on it and fails the depth test, and the
// other six have no area. The rasteriser sets up two triangles where a solid octahedron has
// eight, and the triangle hugs the glow better than the octahedron's outline would.
// The instance data come from the list the update has just written (particle_emitter.comp says
// how it packs them).
layout(location = 0) in vec4 position1;
layout(location = 1) in vec4 colour1;
layout(location = 2) in vec4 position0;
layout(location = 3) in vec4 colour0;
layout(location = 4) in vec3 corner;

uniform mat4 view;
uniform mat4 projection;
uniform vec3 viewPos;
uniform int useBuf1;

// Where the fragment lies, in glow radii: along the streak (from the head's centre towards the
// trail's end) and across it.
out vec2 streak;
flat out vec3 headLight;
flat out vec3 trailLight;
flat out float heat;
flat out float trailLength;  // in glow radii, as the eye sees it

// Far away a glow keeps at least this angle (radians), about two pixels at 1280 x 960, so that a
// distant spark neither vanishes nor flickers between pixels.
const float smallestAngle = 0.0022;
const vec3 gold = vec3(1.0, 0.5, 0.12);

vec2 halves(float pair) {
    return unpackHalf2x16(floatBitsToUint(pair));
}

void main() {
    vec4 place = useBuf1 == 1 ? position1 : position0;
    vec4 look = useBuf1 == 1 ? colour1 : colour0;
    vec2 redGreen = halves(look.x);
    vec2 blueHeat = halves(look.y);
    vec2 trailXY = halves(look.z);
    vec2 trailZTint = halves(look.w);
    vec3 trail = vec3(trailXY, trailZTint.x);

    vec3 toEye = viewPos - place.xyz;
    float distance = max(length(toEye), 1e-4);
    vec3 eye = toEye / distance;
    float radius = max(place.w, smallestAngle * distance);

    // The streak's direction on the screen: the trail across the line of sight; without one, any.
    vec3 across = trail - eye * dot(trail, eye);
    float seen = length(across);
    vec3 fallback = normalize(cross(eye, abs(eye.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 back = seen > 1e-3 * radius ? across / seen : fallback;
    vec3 side = cross(eye, back);

    // Which corner of the triangle this is: the two at the front, either side of the head, or
    // the one beyond the trail's end.
    bool tail = corner.y < -0.05 || corner.x + corner.z < -0.1;
    bool left = corner.x - corner.z > 0.1;
    // The glow's circle (radius 1) fits inside the triangle: its front a radius ahead of the
    // head's centre, its far corner two radii beyond the trail's end, and wide enough that both
    // long sides pass a radius from the centre.
    float stretch = seen / radius;
    float ahead = 1.0;
    float beyond = stretch + 2.0;
    float halfWidth = (beyond + ahead) / sqrt(beyond * beyond - 1.0);
    vec3 world;
    if (tail) {
        world = place.xyz + trail + back * (2.0 * radius);
        streak = vec2(beyond, 0.0);
    } else {
        float sideSign = left ? 1.0 : -1.0;
        world = place.xyz + (side * (sideSign * halfWidth) - back * ahead) * radius;
        streak = vec2(-ahead, sideSign * halfWidth);
    }
    // Two of the corners folded onto the right one carry the head's centre instead: only
    // triangles without area and the hidden second drawing use them, so the filled glow is the
    // same, and drawn as lines (F3) their edges light up instead of lying dark in the glow's rim.
    if (corner.x + corner.z > 0.1 || corner.x - corner.z < -0.1) streak = vec2(0.0);
    headLight = vec3(redGreen, blueHeat.x);
    float strongest = max(headLight.r, max(headLight.g, headLight.b));
    trailLight = mix(headLight * 0.8, gold * (0.9 * strongest), trailZTint.y);
    heat = blueHeat.y;
    trailLength = stretch;
    gl_Position = projection * view * vec4(world, 1.0);
}

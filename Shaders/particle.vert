#version 430 core
// One firework particle: the octahedron turned to face the eye and stretched back along the
// star's trail, so that it draws as a glowing head with a tapering streak behind it. Its top
// apex and one equator corner go to the head, the opposite corner to the trail's end, the other
// two corners to the sides (a little further from the eye) and the bottom apex onto a side. Two
// triangles then show the streak, two more lie right behind them and fail the depth test, and
// four have no area: the rasteriser sets up half the triangles of a solid octahedron.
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

    // Which part of the streak this corner is.
    bool head = corner.y > 0.05 || corner.x + corner.z > 0.1;
    bool end = corner.x + corner.z < -0.1;
    float sideSign = corner.y < -0.05 ? 1.0 : (corner.x - corner.z) * 5.0;
    // The glow's circle of radius 1 fits inside the diamond whose corners lie sqrt(2) away.
    const float reach = 1.4142136;
    float stretch = seen / radius;
    vec3 world;
    if (head) {
        world = place.xyz - back * (reach * radius);
        streak = vec2(-reach, 0.0);
    } else if (end) {
        world = place.xyz + trail + back * (reach * radius);
        streak = vec2(stretch + reach, 0.0);
    } else {
        world = place.xyz + side * (sideSign * reach * radius) - eye * radius;
        streak = vec2(0.0, sideSign * reach);
    }
    headLight = vec3(redGreen, blueHeat.x);
    float strongest = max(headLight.r, max(headLight.g, headLight.b));
    trailLight = mix(headLight * 0.8, gold * (0.9 * strongest), trailZTint.y);
    heat = blueHeat.y;
    trailLength = stretch;
    gl_Position = projection * view * vec4(world, 1.0);
}

#version 430 core
// Forward Blinn-Phong lit by the sun with its filtered shadow lookup, diffuse and specular maps
// or a plain default material, and an unlit path for the sky. Location 1 gets what blooms; the
// alpha of location 0 keeps the luminance it blooms by (0 where nothing may bloom), so that what
// blooms can be taken from the image when location 1 is not written.
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;

in VS_OUT {
    vec3 fragPos;
    vec3 normal;
    vec2 texCoords;
    vec4 fragPosLightSpace;
} fs_in;

struct Light {
    vec3 position;
    vec3 direction;  // zero for a point light
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float constant;
    float linear;
    float quadratic;
};

struct Material {
    sampler2D texture_diffuse1;
    sampler2D texture_specular1;
    float shininess;
};

struct DefaultMaterial {
    vec3 diffuseColor;
    vec3 specularColor;
    float shininess;
};

// One light, the sun: the scene has no other. A loop over a longer array cost the scene pass a
// quarter of its time on a software renderer even when it ran no extra round; the renderer
// still sets every record it has, and GL ignores those beyond the array.
uniform Light lights[1];
uniform int lightsUsed;
uniform vec3 viewPos;
uniform sampler2DShadow shadowMap;
uniform Material material;
uniform DefaultMaterial default_material;
uniform int useDefaultMaterial;
uniform int useSpecular;
uniform int luminanceOnly;

// Images are stored gamma-encoded; lighting happens in linear light. c^2 (a + b sqrt(c) + d c)
// through 0 and 1 stands in for pow(c, 2.2): within 0.2 of a level of it once encoded again,
// for one square root and a few multiply-adds instead of a logarithm and an exponential.
vec3 toLinear(vec3 c) { return c * c * (0.379 + 0.874 * sqrt(c) - 0.253 * c); }

// The renderer compiles this program once per kind of surface, with SURFACE_KIND defined and
// DEFAULT_MATERIAL, SPECULAR_MAP and UNLIT as 0 or 1: a software renderer runs every fetch and
// every side of a selection, even one a uniform decides, so each kind leaves out what it does not
// use. Without them the uniforms decide, as for any surface.
#ifdef SURFACE_KIND
#define USE_DEFAULT (DEFAULT_MATERIAL == 1)
#define USE_SPECULAR_MAP (SPECULAR_MAP == 1)
#define LUMINANCE_ONLY (UNLIT == 1)
#else
#define USE_DEFAULT (useDefaultMaterial == 1)
#define USE_SPECULAR_MAP (useSpecular == 1)
#define LUMINANCE_ONLY (luminanceOnly == 1)
#endif

void main() {
    // Selections, not branches: a software renderer runs both sides of a branch anyway, and
    // selecting costs less than masking every assignment.
    bool useDefault = USE_DEFAULT;
    vec3 diffuseTexel = texture(material.texture_diffuse1, fs_in.texCoords).rgb;
    vec3 albedo = useDefault ? default_material.diffuseColor : toLinear(diffuseTexel);
    if (LUMINANCE_ONLY) {
        fragColor = vec4(albedo, 0.0);
        brightColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 specularTexel = texture(material.texture_specular1, fs_in.texCoords).rgb;
    vec3 specularColor = useDefault ? default_material.specularColor : USE_SPECULAR_MAP ? specularTexel : vec3(0.25);
    float shininess = useDefault ? default_material.shininess : material.shininess;

    // Point and directional lights (non-zero direction) share one path.
    Light light = lights[0];
    bool directional = dot(light.direction, light.direction) > 0.0;
    vec3 toLight = directional ? -light.direction : light.position - fs_in.fragPos;
    float lengthSquared = dot(toLight, toLight);
    float inverseLength = inversesqrt(lengthSquared);
    vec3 lightDir = toLight * inverseLength;
    float distance = lengthSquared * inverseLength;
    float attenuation = directional ? 1.0 : 1.0 / (light.constant + light.linear * distance + light.quadratic * lengthSquared);

    vec3 normal = normalize(fs_in.normal);
    float diffuseTerm = max(dot(normal, lightDir), 0.0);
    vec3 halfway = normalize(lightDir + normalize(viewPos - fs_in.fragPos));
    float specularTerm = diffuseTerm > 0.0 ? pow(max(dot(normal, halfway), 0.0), max(shininess, 1.0)) : 0.0;

    // The sun's shadow: the sampler compares and filters the four nearest depths. Grazing
    // surfaces need more bias against acne (one texel is 400/8192 units across); beyond the far
    // plane of the sun's volume nothing is shadowed.
    vec3 coords = fs_in.fragPosLightSpace.xyz / fs_in.fragPosLightSpace.w * 0.5 + 0.5;
    float bias = max(0.00012 * (1.0 - dot(normal, lightDir)), 0.00002);
    float lit = texture(shadowMap, vec3(coords.xy, coords.z - bias));
    float shadow = directional && coords.z <= 1.0 ? 1.0 - lit : 0.0;

    vec3 litColor = light.diffuse * diffuseTerm * albedo + light.specular * specularTerm * specularColor;
    vec3 result = lightsUsed > 0 ? attenuation * (light.ambient * albedo + (1.0 - shadow) * litColor) : vec3(0.0);
    float luminance = dot(result, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(result, luminance);
    brightColor = vec4(luminance > 1.0 ? result - vec3(1.0) : vec3(0.0), 1.0);
}

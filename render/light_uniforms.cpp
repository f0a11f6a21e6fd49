// Uploading the frame's light records to the "lights" array of a scene program.
#include "render/shader.h"

#include "render/uniforms.h"

#include <string>

void Shader::setLights(const std::vector<LightRecord>& lights) const {
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightRecord& light = lights[i];
        const std::string prefix = "lights[" + std::to_string(i) + "]";
        setUniform(program, prefix + ".position", light.position);
        setUniform(program, prefix + ".direction", light.direction);
        setUniform(program, prefix + ".ambient", light.ambient);
        setUniform(program, prefix + ".diffuse", light.diffuse);
        setUniform(program, prefix + ".specular", light.specular);
        setUniform(program, prefix + ".constant", light.constant);
        setUniform(program, prefix + ".linear", light.linear);
        setUniform(program, prefix + ".quadratic", light.quadratic);
    }
    // Counts every record, also those beyond the program's array, which GL ignores.
    setUniform(program, "lightsUsed", static_cast<int>(lights.size()));
}

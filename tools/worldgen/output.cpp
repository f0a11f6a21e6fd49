// Writing generated files: parent folders are created, failures are reported on standard error.
#include "worldgen/output.h"

#include <filesystem>
#include <fstream>
#include <iostream>

bool writeFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "vortball_worldgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

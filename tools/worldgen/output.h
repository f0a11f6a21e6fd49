// Writing generated files: parent folders are created, failures are reported on standard error.
#pragma once

#include <string>

bool writeFile(const std::string& path, const std::string& bytes);

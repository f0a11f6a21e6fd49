// Reads a PNG file back as RGB, top row first, to check what the game wrote.
#pragma once

#include <string>
#include <vector>

struct PngFile {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgb;
};

bool readPngFile(const std::string& path, PngFile& out);

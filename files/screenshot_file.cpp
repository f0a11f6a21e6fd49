// Screenshot names and PNG files, without GL.
#include "files/screenshot_file.h"

#include <png.h>

#include <system_error>

std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &localTime);
    const std::string base = std::string("vortball-") + stamp;
    std::filesystem::path path = folder / (base + ".png");
    // Two shots within one second must not overwrite each other.
    for (int n = 2; taken(path); ++n) path = folder / (base + "-" + std::to_string(n) + ".png");
    return path;
}

std::string writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < static_cast<size_t>(width) * height * 4) {
        return "no image";
    }
    // The window's alpha means nothing to a viewer: keep colour only.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgbaBottomUp[i];
        rgb[j + 1] = rgbaBottomUp[i + 1];
        rgb[j + 2] = rgbaBottomUp[i + 2];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative row stride tells libpng the first row in memory is the bottom one.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), -width * 3, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        return reason;
    }
    return "";
}

SavedScreenshot saveScreenshot(const std::filesystem::path& folder, int width, int height,
                               const std::vector<unsigned char>& rgbaBottomUp) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::filesystem::path path = screenshotPath(folder, local, [](const std::filesystem::path& p) {
        std::error_code ignored;
        return std::filesystem::exists(p, ignored);
    });

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return {path.string(), error ? error.message() : writePng(path.string(), width, height, rgbaBottomUp)};
}

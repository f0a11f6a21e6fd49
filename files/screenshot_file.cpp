// Screenshot names and PNG files, without GL.
#include "files/screenshot_file.h"

#include "files/user_files.h"

#include <png.h>

// Turns a picture's raw pixels into a PNG in memory, then puts it on disk at a given path or under
// a new time-stamped name. Both ways of writing encode first, so a picture that cannot be encoded
// touches no file or folder. The first failure text met is passed back to the caller unchanged.
std::string screenshotFileName(const std::tm& localTime, int n) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &localTime);
    return std::string("vortball-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

std::string encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp, std::string& png) {
    // Widening width before multiplying keeps the byte count out of int arithmetic; a 2 x 2
    // picture needs at least 16 bytes, and extra ones are ignored.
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
    // A negative row stride tells libpng the first row in memory is the bottom one. The first
    // call measures, the second writes.
    png_alloc_size_t size = 0;
    // Counted in components, three to a pixel with no row padding: a width of 2 gives -6.
    const png_int_32 stride = -width * 3;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr)) {
        png.assign(size, '\0');
        if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), stride, nullptr)) {
            png.resize(size);
            return "";
        }
    }
    std::string reason = image.message;
    png_image_free(&image);
    return reason;
}

std::string writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp) {
    std::string png;
    const std::string failure = encodePng(width, height, rgbaBottomUp, png);
    return failure.empty() ? writeFileAtomically(path, png) : failure;
}

SavedScreenshot saveScreenshot(const std::filesystem::path& folder, int width, int height,
                               const std::vector<unsigned char>& rgbaBottomUp) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The clock is read once, so the names tried share one stamp and differ only in n.
    const auto nameFor = [&](int n) { return screenshotFileName(local, n); };
    // Reported when encoding or making the folder fails, before writeNewFile has settled on a
    // name.
    const std::string firstPath = (folder / nameFor(1)).string();
    std::string png;
    std::string failure = encodePng(width, height, rgbaBottomUp, png);
    if (failure.empty()) failure = makeFolders(folder.string());
    if (!failure.empty()) return {firstPath, failure};
    const NewFile file = writeNewFile(folder.string(), nameFor, png);
    return {file.path, file.failure};
}

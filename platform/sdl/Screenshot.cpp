/*
 * Writes RGBA pictures as PNG files and picks dated names for them. NextScreenshotPath only
 * chooses a free name; WritePng makes the folder and the file.
 */
#include "platform/sdl/Screenshot.h"

#include <stb/stb_image_write.h>

#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"

namespace Platform {

bool WritePng(const std::string& path, const GL::ImageData& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        Log::Error("[screenshot] nothing to write to " + path);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // With an error code this does not throw; a folder that could not be made shows up as a failed
    // write below.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        Log::Error("[screenshot] cannot write " + path);
        return false;
    }
    Log::Info("[screenshot] saved " + path);
    return true;
}

std::string NextScreenshotPath(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir(folder);
    std::string base = std::string("stuntdrive-") + stamp;
    std::filesystem::path candidate = dir / (base + ".png");
    std::error_code ec;
    // The stamp is exact to the second, so two pictures in one second share it: the second gets
    // "-2", the next "-3". If the check itself fails, exists returns false and the loop ends.
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
        candidate = dir / (base + "-" + std::to_string(n) + ".png");
    }
    return candidate.string();
}

}  // namespace Platform

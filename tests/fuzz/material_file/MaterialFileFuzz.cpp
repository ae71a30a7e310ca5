// Feeds arbitrary bytes to the material loader as a content file. Whatever the text, the loader
// gives a material or an error naming the file; a material it gives holds only finite colours
// and floats. Texture names resolve in an empty content folder (only the built-in White and
// Black exist).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Assets.h"

using namespace Platform;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "material_file: %s\n", what);
        std::abort();
    }
}

// The content folder of this process, on a memory file system where there is one.
const std::string& Root() {
    static const std::string root = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string dir = std::string(base) + "/material-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/materials");
        Assets::Instance().SetRoots({dir});
        RegisterRenderTypes();
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = Root();
    std::ofstream(root + "/materials/Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Assets::Instance().Clear();
    std::string error;
    auto material = Assets::Instance().Load<Material>("materials/Fuzz.json", &error);
    if (!material) {
        Require(error.find("materials/Fuzz.json") != std::string::npos, "error without the file");
        return 0;
    }
    for (const auto& [name, c] : material->Colors())
        Require(
            std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a),
            "a colour that is not finite");
    for (const auto& [name, f] : material->Floats())
        Require(std::isfinite(f), "a float that is not finite");
    return 0;
}

// contentgen: writes the game's generated content into a folder (the build's generated content
// root, which the asset cache searches after content/): audio/<Name>.wav and
// textures/<Name>.png, and manifest.txt listing every file written. Nothing is downloaded;
// every file is synthesised or painted, the same on every run.
//   contentgen OUTDIR
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/audio/WavFile.h"
#include "tools/contentgen/PngWriter.h"
#include "tools/contentgen/SoundSynth.h"
#include "tools/contentgen/TexturePainter.h"

namespace {

// Writes `bytes` to `path` unless the file already holds exactly them (keeps timestamps still
// for a rebuild that changed nothing).
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: contentgen OUTDIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "audio", ec);
    fs::create_directories(out / "textures", ec);
    std::string manifest;
    int failures = 0;
    auto put = [&](const std::string& relative, const std::string& bytes) {
        if (WriteIfChanged(out / relative, bytes)) {
            manifest += relative + "\n";
        } else {
            std::cerr << "contentgen: cannot write " << (out / relative).string() << "\n";
            ++failures;
        }
    };
    for (const std::string& name : ContentGen::SoundSynth::Names())
        put("audio/" + name + ".wav", Platform::WavFile::Write(ContentGen::SoundSynth::Make(name)));
    for (const std::string& name : ContentGen::TexturePainter::Names()) {
        ContentGen::Image image = ContentGen::TexturePainter::Paint(name);
        put("textures/" + name + ".png",
            ContentGen::PngWriter::Encode(image.width, image.height, image.rgba));
    }
    put("manifest.txt", manifest);
    return failures == 0 ? 0 : 1;
}

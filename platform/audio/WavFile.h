// WavFile: reads and writes RIFF/WAVE files of PCM samples. Reading takes 8- or 16-bit PCM with
// one to eight channels and gives 16-bit samples; writing always gives 16-bit PCM. The game's
// sounds are WAV files made by the content generator, so nothing else is needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct PcmData {
    int frequency = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

class WavFile {
public:
    // The samples of a WAV file; nothing (and `error` set) when it is not one we can read.
    static std::optional<PcmData> Read(std::string_view bytes, std::string& error);
    static std::string Write(const PcmData& pcm);
};

}  // namespace Platform

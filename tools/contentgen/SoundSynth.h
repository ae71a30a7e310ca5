// SoundSynth: the game's sound effects and music, made from oscillators, noise and envelopes.
// Every sound is a pure function of its name: the same build makes the same samples.
// Mono, 16-bit, 44.1 kHz.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace ContentGen {

class SoundSynth {
public:
    static constexpr int kRate = 44100;

    // The names of the sounds (file "audio/<Name>.wav").
    static std::vector<std::string> Names();
    // The sound of this name; empty samples for an unknown name.
    static Platform::PcmData Make(const std::string& name);
};

}  // namespace ContentGen

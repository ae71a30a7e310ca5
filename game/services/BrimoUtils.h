// BrimoUtils: draws distinct integers from a half-open range in random order, on the engine's
// shared random generator (so the draws interleave with every other use of it).
#pragma once

#include <cstdint>
#include <vector>

class BrimoUtils {
public:
    // `count` distinct values from [min, max), in draw order; every ordered selection is equally
    // likely. Throws std::invalid_argument when count < 0 and std::out_of_range when count is
    // more than the range holds, naming the arguments; nothing is drawn then.
    static std::vector<int32_t> getUniqueRandomArray(int32_t min, int32_t max, int32_t count);
};

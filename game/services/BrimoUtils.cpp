/*
 * Draws without replacement: lists every value of the range, then picks a random position and
 * erases it, so time and memory grow with the range, not just with count.
 */
#include "game/services/BrimoUtils.h"

#include <stdexcept>
#include <string>

#include "platform/core/Random.h"

std::vector<int32_t> BrimoUtils::getUniqueRandomArray(int32_t min, int32_t max, int32_t count) {
    auto args = [&] {
        return "getUniqueRandomArray(" + std::to_string(min) + ", " + std::to_string(max) + ", " +
               std::to_string(count) + ")";
    };
    if (count < 0)
        throw std::invalid_argument(args() + ": count is negative");
    // Computed in 64 bits because the difference can exceed an int32_t. An empty or reversed range
    // has size 0 and allows only a count of 0.
    int64_t size = max > min ? int64_t(max) - int64_t(min) : 0;
    if (count > size) {
        throw std::out_of_range(args() + ": count is more than the " + std::to_string(size) +
                                " values of the range");
    }
    std::vector<int32_t> candidates;
    candidates.reserve(size_t(size));
    for (int64_t v = min; v < max; ++v)
        candidates.push_back(int32_t(v));
    std::vector<int32_t> result(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int j = Platform::Random::Range(0, int(candidates.size()));
        result[size_t(i)] = candidates[size_t(j)];
        // For [1, 4), drawing position 1 takes 2 and leaves 1 and 3.
        candidates.erase(candidates.begin() + j);
    }
    return result;
}

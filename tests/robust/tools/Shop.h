// The stand-in garage's catalogue of the crash test's purchase loop, shared by the writer and the
// checks: what each vehicle costs, and which are unlocked by video instead.
#pragma once

#include <cstdint>

namespace Shop {

constexpr int kVehicles = 8;
constexpr int32_t kPrices[kVehicles] = {0, 1500, 3000, 5000, 0, 12000, 25000, 0};
constexpr bool kByVideo[kVehicles] = {false, false, false, false, true, false, false, true};
// The writer's running total of cash paid in, written with each payment in one commit: what
// the store holds must always be this total less the price of every vehicle bought.
constexpr const char* kEarnedKey = "Earned";

}  // namespace Shop

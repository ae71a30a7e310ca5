// AdsResult: the outcome handed to a reward callback of the ad controller. Failed arrives at
// once when no rewarded ad was ready; Finished later, when the shown ad granted its reward.
// Skipped is part of the contract but never delivered.
#pragma once

enum class AdsResult { Failed = 0, Skipped = 1, Finished = 2 };

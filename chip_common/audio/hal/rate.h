// Sample rates, by the codes that the register layer takes.
#pragma once

#include <vemo/types.h>

#include <optional>

namespace vemo::audio {

enum Rate : u32 {
    kRate8k = 1,
    kRate11k,
    kRate12k,
    kRate16k,
    kRate22k,
    kRate24k,
    kRate32k,
    kRate44k,
    kRate48k,
    kNoRate = 255,
};

constexpr u32 kHzOfRate[] = {0, 8000, 11000, 12000, 16000, 22000, 24000, 32000, 44000, 48000};

constexpr std::optional<Rate> RateOf(u32 hz) {
    for (u32 code = kRate8k; code <= kRate48k; ++code) {
        if (kHzOfRate[code] == hz) {
            return Rate{code};
        }
    }
    return std::nullopt;
}

// Everything but playback runs at one of four base rates, which its registers number from 0.
constexpr std::optional<u32> BaseRateIndex(Rate rate) {
    switch (rate) {
    case kRate8k:
        return 0;
    case kRate16k:
        return 1;
    case kRate32k:
        return 2;
    case kRate48k:
        return 3;
    default:
        return std::nullopt;
    }
}

constexpr std::optional<Rate> BaseRateOf(u32 hz) {
    const std::optional<Rate> rate = RateOf(hz);
    return rate && BaseRateIndex(*rate) ? rate : std::nullopt;
}

}  // namespace vemo::audio

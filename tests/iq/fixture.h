/*
 * Gives the engine and register tests a loaded board with a fresh channel on it, and helpers that
 * build tuning values and decode a signed field.
 */
#pragma once

#include <gmock/gmock.h>

#include "tests/iq/iq_rig.h"
#include "tests/support/board.h"

namespace vemo::test {

using enum tuning::Item;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

struct LoadedBoard : Board {
    LoadedBoard() { Load(); }
};

class IqTest : public testing::Test {
protected:
    // Declared before the channel, so it is loaded first and destroyed last.
    LoadedBoard board;
    IqChannel iq;
};

// 1x, 2x, 4x and so on.
inline std::vector<s64> DoublingGains() {
    std::vector<s64> gains;
    for (int step = 0; step < 16; ++step) {
        gains.push_back(1024 << step);
    }
    return gains;
}

inline std::vector<s64> Ramp(s64 first, s64 step, int count = 16) {
    std::vector<s64> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + step * i);
    }
    return values;
}

// Two's complement in 13 bits: 4095 stays, 4096 becomes -4096 and 8191 becomes -1.
inline int Signed13(u32 stored) {
    return stored >= 4096 ? static_cast<int>(stored) - 8192 : stored;
}

}  // namespace vemo::test

// What a user who repeats a read, a write or an open of a node costs the kernel log.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/board.h"

namespace vemo::test {

// A write of `text`, or with none a read, or for a device an open; and a piece of the line that it logs.
struct RepeatedUse {
    const char* path;
    const char* text;
    std::string_view logged;
};

// The messages that the rate limit passes in one interval.
constexpr size_t kRateLimitBurst = 10;

// How often the line was logged when the use was repeated 30 times at the start of the rate limit's interval.
inline size_t TimesLogged(Board& board, const RepeatedUse& use) {
    constexpr int kRepeats = 30;
    board.Run(std::chrono::seconds(6));
    board.TakeLog();
    const std::string path = use.path;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        if (use.text != nullptr) {
            WriteNode(path, use.text);
        } else if (path.starts_with("/dev/")) {
            const OpenDevice device(path);
        } else {
            ReadNode(path);
        }
    }
    return board.CountInLog(use.logged);
}

}  // namespace vemo::test

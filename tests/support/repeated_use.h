// What a user who repeats a read, a write or an open of a node costs the kernel log. For GoogleTest programs.
#pragma once

#include <gmock/gmock.h>

#include <span>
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

// Each line is still logged, and no more often than the rate limit lets it.
inline void ExpectRateLimited(Board& board, std::span<const RepeatedUse> uses) {
    for (const RepeatedUse& use : uses) {
        SCOPED_TRACE(testing::Message() << use.path << " " << (use.text != nullptr ? use.text : "(read)"));
        EXPECT_THAT(TimesLogged(board, use), testing::AllOf(testing::Ge(1u), testing::Le(kRateLimitBurst)));
    }
}

}  // namespace vemo::test

// What a user who repeats a read, a write or an open of a node costs the kernel log. For GoogleTest programs.
#pragma once

#include <gmock/gmock.h>

#include <map>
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
constexpr auto kRateLimitInterval = std::chrono::seconds(5);

// How often the most repeated line of `log` appears, leaving out blank lines, levels and the counts of dropped lines.
// Each call site has a limit of its own, so that a line that a use repeats appears at most a burst's worth of times in
// each interval, however many others the use prints.
inline size_t MostRepeatedLine(std::string_view log) {
    std::map<std::string_view, size_t> counts;
    size_t most = 0;
    for (size_t start = 0, end = 0; start < log.size(); start = end + 1) {
        end = std::min(log.find('\n', start), log.size());
        std::string_view line = log.substr(start, end - start);
        if (line.size() >= 2 && line[0] == '\1') {
            line.remove_prefix(2);  // the level of a message that opens with a blank line
        }
        if (!line.empty() && !line.ends_with(" callbacks suppressed")) {
            most = std::max(most, ++counts[line]);
        }
    }
    return most;
}

// Empties the log, makes `use` `times` times from the start of an interval of the rate limit, and answers how many
// intervals they took.
template <typename Use>
size_t RepeatFromAFreshInterval(Board& board, int times, Use use) {
    board.Run(kRateLimitInterval + std::chrono::seconds(1));
    board.TakeLog();
    const Time start = board.Now();
    for (int time = 0; time < times; ++time) {
        use();
    }
    return static_cast<size_t>(1 + (board.Now() - start) / kRateLimitInterval);
}

// How often the line was logged when the use was repeated 30 times at the start of the rate limit's interval.
inline size_t TimesLogged(Board& board, const RepeatedUse& use) {
    const std::string path = use.path;
    RepeatFromAFreshInterval(board, 30, [&] {
        if (use.text != nullptr) {
            WriteNode(path, use.text);
        } else if (path.starts_with("/dev/")) {
            const OpenDevice device(path);
        } else {
            ReadNode(path);
        }
    });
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

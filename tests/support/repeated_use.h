// What a user who repeats a read, a write or an open of a node costs the kernel log. For GoogleTest programs.
#pragma once

#include <gmock/gmock.h>

#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The shape of a line of the log: each of `userTexts` that it holds reads "<>", and then each word that holds a digit
// (a number, a count, an address, a value read back, a name with an index) reads "#". The lines of one call site are
// then one shape whatever numbers or text of the user's they carry, so that a line that a use prints at will is seen
// even when its text changes each time. A word of letters alone stays as it is: a line whose only changing part is one,
// a hex value without a digit or a name, still splits into shapes.
inline std::string LineShape(std::string_view line, std::span<const std::string> userTexts = {}) {
    std::string text(line);
    for (const std::string& user : userTexts) {
        for (size_t at = user.empty() ? std::string::npos : text.find(user); at != std::string::npos;
             at = text.find(user, at + 2)) {
            text.replace(at, user.size(), "<>");
        }
    }
    const auto inWord = [](char c) { return isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    std::string shape;
    for (size_t start = 0, end = 0; start < text.size(); start = end) {
        bool number = false;
        for (end = start; end < text.size() && inWord(text[end]); ++end) {
            number |= isdigit(static_cast<unsigned char>(text[end])) != 0;
        }
        if (end == start) {
            shape += text[end++];
        } else {
            shape.append(number ? "#" : text.substr(start, end - start));
        }
    }
    return shape;
}

// Calls `judge` with the shape of each line of `log` that a limit answers for: blank lines, and the counts of dropped
// lines that the limits print themselves, are left out, and so is a level that opens a line.
template <typename Judge>
void ForEachShape(std::string_view log, std::span<const std::string> userTexts, Judge judge) {
    for (size_t start = 0, end = 0; start < log.size(); start = end + 1) {
        end = std::min(log.find('\n', start), log.size());
        std::string_view line = log.substr(start, end - start);
        if (line.size() >= 2 && line[0] == '\1') {
            line.remove_prefix(2);
        }
        if (!line.empty() && !line.ends_with(" callbacks suppressed")) {
            judge(LineShape(line, userTexts));
        }
    }
}

// How often `log` holds the most repeated line, lines of one shape counting as one. A line has a limit for each call
// site, and where nodes share the code that prints it, one for each node, so that a line that the uses of one node
// repeat appears at most a burst's worth of times in each interval, however many others they print.
inline size_t MostRepeatedLine(std::string_view log, std::span<const std::string> userTexts = {}) {
    std::map<std::string, size_t> counts;
    size_t most = 0;
    ForEachShape(log, userTexts, [&](const std::string& shape) { most = std::max(most, ++counts[shape]); });
    return most;
}

// For each shape of line, how many of a run of uses printed one. A line behind a limit shows in at most a burst's worth
// of uses in each interval, however many lines of its shape one message holds (a table's rows, say), while a line that
// each use prints at will shows in every use. The texts of all the run's uses are masked in each use's lines, so that a
// line that shows what an earlier use wrote is one shape too.
class ShapesOfUses {
public:
    // The log of one use, and the text that it wrote, if any.
    void Add(std::string_view log, std::string written = {}) {
        if (!written.empty()) {
            _written.push_back(std::move(written));
        }
        std::set<std::string> shapes;
        ForEachShape(log, _written, [&](std::string shape) { shapes.insert(std::move(shape)); });
        for (const std::string& shape : shapes) {
            _most = std::max(_most, ++_uses[shape]);
        }
    }

    // How many uses printed the shape that most of them did.
    size_t Most() const { return _most; }

private:
    std::vector<std::string> _written;
    std::map<std::string, size_t> _uses;
    size_t _most = 0;
};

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

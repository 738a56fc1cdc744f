/*
 * Pins down the edges of three helpers: splitting and parsing text, printing into a fixed buffer,
 * and reading integers from bytes. Input that runs out or does not fit is answered with an empty
 * optional, an empty word, a cut text or a reader that stays failed.
 */
#include <gmock/gmock.h>

#include "base/byte_reader.h"
#include "base/page_writer.h"
#include "base/tokeniser.h"

namespace vemo {
namespace {

using testing::ElementsAre;

TEST(Tokeniser, ReadsNumbers) {
    constexpr std::nullopt_t kNone = std::nullopt;
    const struct {
        const char* text;
        Radix radix;
        std::optional<s64> whole;
        std::optional<s64> leading;
    } cases[] = {
        {"42\n", Radix::Decimal, 42, 42},     {"-17", Radix::Decimal, -17, -17},
        {" 7", Radix::Decimal, kNone, 7},     {"12ab", Radix::Decimal, kNone, 12},
        {"12ab", Radix::Hex, 0x12AB, 0x12AB}, {"0XfF", Radix::Hex, 255, 255},
        {"0x10", Radix::FromPrefix, 16, 16},  {"010", Radix::FromPrefix, 8, 8},
        {"0x", Radix::FromPrefix, kNone, 0},  {"-", Radix::Decimal, kNone, kNone},
        {"", Radix::Decimal, kNone, kNone},   {"9223372036854775808", Radix::Decimal, kNone, kNone},
    };
    for (const auto& each : cases) {
        // The whole text must be the number, bar a final newline; the leading form also skips a
        // space in front and stops at the first foreign character, so "0x" still yields its 0.
        EXPECT_EQ(ParseNumber(each.text, each.radix), each.whole) << each.text;
        EXPECT_EQ(ParseLeadingNumber(each.text, each.radix), each.leading) << each.text;
    }
}

std::vector<std::string_view> All(Tokeniser tokeniser) {
    std::vector<std::string_view> words;
    // The loop ends on a missing word, not on an empty one, so kept empty words are collected too.
    while (const auto word = tokeniser.Next()) {
        words.push_back(*word);
    }
    return words;
}

TEST(Tokeniser, SplitsWords) {
    EXPECT_THAT(All(Tokeniser(" a  b\n")), ElementsAre("a", "b"));
    EXPECT_THAT(All(Tokeniser("a  b ", " ", Tokeniser::EmptyWords::Kept)), ElementsAre("a", "", "b", ""));

    const Words<2> words("one 2 three");
    // The size counts all the words in the text, even the third, for which there is no room.
    EXPECT_EQ(words.size(), 3u);
    EXPECT_EQ(words.Number(1), 2u);
    EXPECT_EQ(words[2], "");

    u32 first = 0, second = 9, third = 9;
    // Scanning stops at "x", so the 3 behind it is never stored.
    EXPECT_EQ(Tokeniser("1 x 3").Scan(Radix::Decimal, first, second, third), 1u);
    EXPECT_THAT((std::array{first, second, third}), ElementsAre(1, 9, 9));
}

TEST(PageWriter, StopsAtTheEndOfItsBuffer) {
    std::vector<char> buffer(8);
    PageWriter page(buffer);
    page.Printf("%d", 12345);
    page.Append("abcdef");
    page.Append("more");
    // Eight bytes hold seven characters and the NUL: five digits leave room for "ab" alone.
    EXPECT_EQ(page.Text(), "12345ab");
    EXPECT_EQ(buffer.back(), '\0');
}

TEST(ByteReader, FailsForGoodPastTheEnd) {
    const std::vector<u8> bytes{1, 2, 3, 4, 5};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.Le16(), 0x0201);
    EXPECT_EQ(reader.Be16(), 0x0304);
    EXPECT_TRUE(reader.Ok());
    // One byte is left, too few for 16 bits; the later seek works but does not clear the failure.
    EXPECT_EQ(reader.Le16(), 0);
    EXPECT_TRUE(reader.Seek(0));
    EXPECT_FALSE(reader.Ok());

    EXPECT_EQ(ByteReader(bytes).Slice(1, 4).Be32(), 0x02030405u);
    EXPECT_FALSE(ByteReader(bytes).Slice(2, 4).Ok());
    // SIZE_MAX + 2 wraps round to 1, so a bounds check on the plain sum would let this through.
    EXPECT_FALSE(ByteReader(bytes).Slice(SIZE_MAX, 2).Ok());
}

}  // namespace
}  // namespace vemo

// The one way to take apart text that was written to a node. Nothing here changes the text or reads past it.
#pragma once

#include <vemo/types.h>

#include <array>
#include <optional>
#include <string_view>

namespace vemo {

constexpr std::string_view kBlanks = " \t\r\n";

// FromPrefix reads "0x1F" as hexadecimal, "017" as octal and anything else as decimal. Hex allows "0x" too.
enum class Radix : u8 { FromPrefix = 0, Octal = 8, Decimal = 10, Hex = 16 };

// A signed number that is the whole text, but for one closing newline.
std::optional<s64> ParseNumber(std::string_view text, Radix radix = Radix::Decimal);

// The signed number that the text opens with after any blanks, as strtol and scanf read one.
std::optional<s64> ParseLeadingNumber(std::string_view text, Radix radix = Radix::Decimal);

// The text without one closing newline.
constexpr std::string_view WithoutNewline(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Copies as much as fits and terminates it, for a name or a path. Answers whether all of it fitted.
bool CopyText(std::string_view text, char* to, size_t room);

// Hands out the words of a text one by one.
class Tokeniser {
public:
    // With Kept, two delimiters in a row enclose an empty word, as with strsep.
    enum class EmptyWords { Skipped, Kept };

    explicit Tokeniser(std::string_view text, std::string_view delimiters = kBlanks,
                       EmptyWords emptyWords = EmptyWords::Skipped)
        : _rest(text), _delimiters(delimiters), _emptyWords(emptyWords) {}

    std::optional<std::string_view> Next();
    std::string_view Rest() const { return _rest; }

    // Reads the next words as numbers into `values`, as far as they are numbers. Answers how many were, like scanf.
    template <typename... T>
    u32 Scan(Radix radix, T&... values) {
        u32 count = 0;
        (void)((ScanOne(radix, values) && ++count) && ...);
        return count;
    }

private:
    template <typename T>
    bool ScanOne(Radix radix, T& value) {
        const std::optional<s64> number = ParseLeadingNumber(Next().value_or(""), radix);
        if (number) {
            value = static_cast<T>(*number);
        }
        return number.has_value();
    }

    std::string_view _rest;
    std::string_view _delimiters;
    EmptyWords _emptyWords;
    bool _finished = false;
};

// The first words of a command line, by position. A word that is not there is empty.
template <size_t kMostWords = 16>
class Words {
public:
    explicit Words(std::string_view text) : Words(Tokeniser(text)) {}
    explicit Words(Tokeniser tokeniser) {
        while (const std::optional<std::string_view> word = tokeniser.Next()) {
            if (_count < kMostWords) {
                _words[_count] = *word;
            }
            ++_count;
        }
    }

    // Counts the words that were not kept too.
    size_t size() const { return _count; }
    std::string_view operator[](size_t index) const {
        return index < _count && index < kMostWords ? _words[index] : std::string_view("");
    }
    // The low 32 bits of the number that the word opens with, or 0.
    u32 Number(size_t index, Radix radix = Radix::Decimal) const {
        return static_cast<u32>(ParseLeadingNumber((*this)[index], radix).value_or(0));
    }

private:
    std::array<std::string_view, kMostWords> _words;
    size_t _count = 0;
};

}  // namespace vemo

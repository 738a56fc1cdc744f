#include "base/tokeniser.h"

#include <algorithm>

namespace vemo {
namespace {

constexpr u32 kNoDigit = 0xFF;

u32 DigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    const char letter = character | ('a' - 'A');
    return letter >= 'a' && letter <= 'f' ? letter - 'a' + 10 : kNoDigit;
}

// Removes a "0x" that digits follow, and answers the base to read them in.
u32 TakeBase(std::string_view& text, Radix radix) {
    const bool hexPrefix =
        (text.starts_with("0x") || text.starts_with("0X")) && text.size() > 2 && DigitValue(text[2]) != kNoDigit;
    if (radix == Radix::FromPrefix) {
        radix = hexPrefix ? Radix::Hex : text.starts_with('0') ? Radix::Octal : Radix::Decimal;
    }
    if (radix == Radix::Hex && hexPrefix) {
        text.remove_prefix(2);
    }
    return static_cast<u32>(radix);
}

std::optional<s64> TakeNumber(std::string_view& text, Radix radix) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const u32 base = TakeBase(text, radix);

    std::optional<s64> magnitude;
    for (; !text.empty() && DigitValue(text.front()) < base; text.remove_prefix(1)) {
        s64 next;
        if (__builtin_mul_overflow(magnitude.value_or(0), base, &next) ||
            __builtin_add_overflow(next, DigitValue(text.front()), &next)) {
            return std::nullopt;
        }
        magnitude = next;
    }
    return negative && magnitude ? -*magnitude : magnitude;
}

void SkipAny(std::string_view& text, std::string_view characters) {
    text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

}  // namespace

std::optional<s64> ParseNumber(std::string_view text, Radix radix) {
    const std::optional<s64> number = TakeNumber(text, radix);
    return WithoutNewline(text).empty() ? number : std::nullopt;
}

std::optional<s64> ParseLeadingNumber(std::string_view text, Radix radix) {
    SkipAny(text, kBlanks);
    return TakeNumber(text, radix);
}

bool CopyText(std::string_view text, char* to, size_t room) {
    if (room == 0) {
        return false;
    }
    const size_t length = std::min(text.size(), room - 1);
    *std::copy_n(text.data(), length, to) = '\0';
    return length == text.size();
}

std::optional<std::string_view> Tokeniser::Next() {
    if (_emptyWords == EmptyWords::Skipped) {
        SkipAny(_rest, _delimiters);
        _finished = _rest.empty();
    }
    if (_finished) {
        return std::nullopt;
    }
    const std::string_view word(_rest.data(), std::min(_rest.find_first_of(_delimiters), _rest.size()));
    _finished = word.size() == _rest.size();
    _rest.remove_prefix(word.size() + (_finished ? 0 : 1));
    return word;
}

}  // namespace vemo

// The commands that the display-side engines' sysfs files take: words with one blank between them.
#pragma once

#include "base/tokeniser.h"

namespace vemo {

// No command has more than six words; any further ones are only counted.
using NodeCommand = Words<6>;

inline NodeCommand ParseNodeCommand(std::string_view text) {
    return NodeCommand(Tokeniser(WithoutNewline(text), " ", Tokeniser::EmptyWords::Kept));
}

// 0 unless the whole word is a number.
inline u32 WholeNumber(std::string_view word, Radix radix = Radix::Decimal) {
    return static_cast<u32>(ParseNumber(word, radix).value_or(0));
}

}  // namespace vemo

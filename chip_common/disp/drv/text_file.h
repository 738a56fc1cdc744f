// The PQ text file: one "name = value" to a line, words parted by single spaces, comments from a word that opens with
// #.
#pragma once

#include <array>
#include <string_view>

#include "base/memory.h"

namespace vemo::disp {

struct DrvDispOsTxtConfig {
    // Both are terminated, and cut if they are too long.
    struct Entry {
        std::array<char, 64> name;
        std::array<char, 64> value;
    };

    Buffer<Entry> entries;
    u32 count = 0;
};

// Empty when the file cannot be read. Of several values on a line the last one counts.
DrvDispOsTxtConfig DrvDispOsParsingTxt(const char* path);

}  // namespace vemo::disp

// The extra output's routing.
#pragma once

#include <vemo/isp_config.h>

#include <iterator>

namespace vemo::isp {

// The write-mux source that a kind of Bayer tap selects; unknown kinds take the first. The chip keeps only whether it
// is the IR source, 7, so this is the one place where the others can be read.
constexpr u32 WriteSourceOf(u32 kind) {
    constexpr u8 kSources[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 3};  // by IspExtWdmaKind
    return kind < std::size(kSources) ? kSources[kind] : 0;
}

}  // namespace vemo::isp

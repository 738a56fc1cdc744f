// Counting instructions from inside a program that runs under callgrind.
#pragma once

#include <cstdint>
#include <functional>

namespace vemo::bench {

struct CodeRange {
    std::uintptr_t begin;
    std::uintptr_t end;

    bool Contains(std::uintptr_t address) const { return address >= begin && address < end; }
};

struct InstructionCounts {
    std::uint64_t total = 0;
    std::uint64_t inRange = 0;
    // In the C library, called from the range.
    std::uint64_t inLibrary = 0;
};

// Starts the program again under callgrind, unless that is where it is.
void EnterCallgrind(const char* program);

InstructionCounts CountInstructions(CodeRange range, const std::function<void()>& work);

}  // namespace vemo::bench

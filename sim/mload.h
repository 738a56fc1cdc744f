// The engine that loads the ISP's look-up tables into their SRAMs. Get it with chip.Get<Mload>().
//
// Conventions of the model: the three strobes read 0. A table is copied at its strobe; the engine is busy from then
// until kFinishTime after the strobe that ends a run of loads, and then reports that it is done. An SRAM entry keeps
// at most three words, and one that was never loaded reads 0.
#pragma once

#include <array>

#include "sim/isp_interrupts.h"

namespace vemo::sim {

class Mload {
public:
    static constexpr Time kFinishTime = 20us;

    using Entry = std::array<u16, 3>;

    explicit Mload(Chip& chip);

    const std::vector<Entry>& Sram(u32 id) const { return _srams.at(id); }
    // The SRAM of each load so far. A test may clear it.
    std::vector<u32>& Loads() { return _loads; }

private:
    u32 Peek(u32 offset) const;
    u32 EntryWords() const;
    void Load();
    void Finish();
    void ReadBack();

    Chip& _chip;
    IspInterrupts& _interrupts;
    std::array<std::vector<Entry>, 32> _srams;
    std::vector<u32> _loads;
};

}  // namespace vemo::sim

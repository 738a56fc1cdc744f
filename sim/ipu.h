// The IPU: plain storage, but for the two bits by which it acknowledges a request to halt.
#pragma once

#include "sim/core/chip.h"

namespace vemo::sim {

class Ipu {
public:
    static constexpr u32 kSpacePhysical = 0x18000000;

    // The register at a byte offset into the IPU's own space.
    static constexpr u32 RegisterAtOffset(u32 offset) { return RegisterAtPhysical(kSpacePhysical + offset); }

    explicit Ipu(Chip& chip) {
        for (const u32 offset : {0x611020, 0x611120}) {
            chip.registers.OnWrite(RegisterAtOffset(offset), [this, &chip](const RegisterWrite& write) {
                if (BitOf(write.value, kRequestBit)) {
                    chip.time.After(haltTime, [&chip, write] { chip.registers.Poke(write.address, 1, 1); });
                }
            });
        }
    }

    // From each request to its acknowledgement, which is bit 0 of the same register.
    Time haltTime = 300us;

private:
    static constexpr u32 kRequestBit = 1;
};

}  // namespace vemo::sim

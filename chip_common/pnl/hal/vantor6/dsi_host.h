// The DSI host controller, which alone on the bus has 32-bit registers.
#pragma once

#include <span>

#include "base/registers.h"
#include "pnl/hal/records.h"

namespace vemo::pnl {

struct HostField {
    static constexpr u32 kBase = 0xFD347000;
    static constexpr Bits kWhole{0, 31};

    u32 Get() const { return bits.Get(CamBusRead32(kBase + offset)); }
    void Set(u32 value) const {
        const u32 others = bits.Width() == kWhole.Width() ? 0 : CamBusRead32(kBase + offset) & ~bits.Mask();
        CamBusWrite32(kBase + offset, others | bits.Put(value));
    }
    constexpr HostField Next(u32 count) const { return {offset + count * 4, bits}; }

    u32 offset;
    Bits bits = kWhole;
};

const char* ControlModeName(u32 mode);

void HalPnlResetMipiDsi();
// A rising run bit starts the video stream, or sends what the command queue holds.
void HalPnlEnableMipiDsiClk();
void HalPnlDisableMipiDsiClk();
void HalPnlSetMipiDsiCtrlMode(u32 mode);
void HalPnlSetMipiDsiLaneNum(u32 lanes);
void HalPnlSetMpiDsiClkHsMode(bool on);
bool HalPnlGetMipiDsiClkHsMode();
void HalPnlSetMipiDsiPatGen();
// All 32 bits at a register address.
u32 HalPnlGetMipiDsiReg(u32 address);

// Sends a panel's initialisation table, in command mode. Sleeps.
void __HalPnlIfSetMipiDsiPacket(u32 packetType, std::span<const u8> table);
// Reads up to `size` bytes of a DCS register, and answers the four response words. Sleeps.
std::array<u32, 4> HalPnlGetMipiDsiShortPacket(u8 size, u8 command);

}  // namespace vemo::pnl

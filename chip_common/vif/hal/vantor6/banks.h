// The register banks that the VIF uses. Several are shared with other blocks, so fields are changed byte by byte.
#pragma once

#include "base/registers.h"
#include "vif/hal/ids.h"

namespace vemo::vif {

constexpr ByteBank kPadSwitchBank = ByteBank::Number(0x101E);
constexpr ByteBank kClockGeneratorBank = ByteBank::Number(0x1038);
constexpr ByteBank kPadMuxBank = ByteBank::Number(0x103C);
constexpr ByteBank kPadInputBank = ByteBank::Number(0x103E);
constexpr ByteBank kPixelClockBank = ByteBank::Number(0x113A);
constexpr ByteBank kIspTopBank = ByteBank::Number(0x1302);
constexpr ByteBank kRoutingBank = ByteBank::Number(0x1303);
constexpr ByteBank kBridgeBank = ByteBank::Number(0x1342);

constexpr ByteBank GroupBlock(u32 group) {
    constexpr u32 kFirstGroupBank = 0x1304;
    return ByteBank::Number(kFirstGroupBank + group % kVifGroupCount);
}

// The four channels of a group share one block.
constexpr ByteBank ChannelBlock(u32 channel) {
    return GroupBlock(GroupOf(channel));
}

// This block's registers are numbered by index throughout.
constexpr Reg At(u32 index) {
    return Reg::AtIndex(index);
}

// Each of these bits holds its unit in reset while it is 0.
constexpr Flag FifoRunning(u32 fifo) {
    return {At(0x09), Bit(8 + fifo)};
}

constexpr Flag ScalerPathRunning(u32 pipe) {
    return {At(0x46), Bit(pipe)};
}

inline void PulseReset(ByteBank bank, Flag running) {
    bank.Set(running, false);
    bank.Set(running, true);
}

// A path that was held in reset stays there.
inline void ResetScalerPath(u32 pipe) {
    const bool wasRunning = kBridgeBank.Get(ScalerPathRunning(pipe));
    kBridgeBank.Set(ScalerPathRunning(pipe), false);
    kBridgeBank.Set(ScalerPathRunning(pipe), wasRunning);
}

}  // namespace vemo::vif

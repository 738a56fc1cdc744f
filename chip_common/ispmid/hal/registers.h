// The few ISP registers that the camera core names itself.
#pragma once

#include <vemo/cmdq.h>

#include <array>
#include <optional>

namespace vemo::ispmid {

// The CPU address of the register bus, and the bus address at which the second memory unit starts.
u32 IspGetRiuAddrBase();
BusAddr GetMiuSelBoundry();

// A masked write through `cmdq`, or without one by the CPU.
void IspMidRegWM(CmdqInterface* cmdq, u32 bank, u32 index, u16 value, u16 mask);
// By the CPU, at bank * 256 + byte offset.
u16 IspReadRegWithBankAddr(u32 address);

// Index mode knows the ISP's registers by their place among all of them.
constexpr u32 kIspRegisterCount = 80 * 128;
std::optional<u32> PlaceOfIspRegister(u32 address);
// The table loader is driven by a sequence of writes, which must not be merged.
bool IsMloadRegister(u32 address);

// Scratch registers that show whose index list ran last, and how many have run.
CmdqMaskedWrite IndexChannelMarker(u32 channel);
std::array<CmdqMaskedWrite, 3> IndexKickMarkers(u16 toggle, u16 kicks);

}  // namespace vemo::ispmid

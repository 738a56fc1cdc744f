// Where each pad's receiver lies. Pads 0 and 1 have the four-lane kind, pads 2 and 3 the two-lane kind; the two have
// the same controls, though not always in the same place, so every function of this layer takes a Receiver.
#pragma once

#include <optional>
#include <span>

#include "base/registers.h"

namespace vemo::csi {

constexpr u32 kPadCount = 4;

/// Four data lanes and the clock lane.
constexpr u32 kMostLanes = 5;

struct Receiver {
    u32 pad;
    bool hasFourLanes;
    ByteBank analog;
    ByteBank digital;
    ByteBank mac;
    ByteBank clockGenerator;
    ByteBank routing;  ///< two-lane receivers only
};

/// The board lists the banks in this order: analog, digital and MAC of each two-lane receiver, the same for each
/// four-lane one, the clock generator, and the routing bank of each two-lane receiver.
enum BankListEntry : u32 {
    kFirstTwoLaneBank = 0,
    kFirstFourLaneBank = 6,
    kClockGeneratorBank = 12,
    kFirstRoutingBank = 13,
    kBankCount = 15,
};

/// Takes the banks' register addresses, as many as the board has given.
void HalCsi_RegInit(std::span<const u32> addresses);
void HalCsi_RegUninit();

/// Nothing for a pad above 3 and for one that lacks a bank.
std::optional<Receiver> ReceiverOf(u32 pad);

/// The data lanes that the board has wired; 0 for a pad above 3.
void HalCsiSetLaneNum(u32 pad, u8 lanes);
u8 HalCsiGetLaneNum(u32 pad);

constexpr s32 kClockOff = -1;

/// The clock generator's source for a rate. -2 and kClockOff for a rate that it does not know.
int HalCsiConvertCsiClk(u32 rateKhz, s32* index);

}  // namespace vemo::csi

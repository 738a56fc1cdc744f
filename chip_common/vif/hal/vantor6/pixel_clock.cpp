#include "vif/hal/pixel_clock.h"

#include <array>

#include "vif/hal/log.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

constexpr std::array<Field<>, kVifGroupCount> kGroupClock = {
    {{At(0x28), {0, 6}}, {At(0x28), {8, 14}}, {At(0x29), {0, 6}}, {At(0x29), {8, 14}}}};
constexpr Bits kGate = Bit(0);
constexpr Bits kInvert = Bit(1);
constexpr Bits kSource{2, 6};

// The clock inputs of the two pads that have a parallel or BT656 bus.
constexpr std::array<Field<>, 2> kPadClock = {{{At(0x27), {0, 3}}, {At(0x27), {8, 11}}}};
constexpr u32 kPadClockFromPin = 0xC;

constexpr std::array<u8, kPadClock.size()> kParallelClock = {0x10, 0x18};
constexpr std::array<u8, kVifGroupCount> kBt656Clock = {0x40, 0x60, 0x60, 0x40};

// The receiver finds edge and multiplexing by itself, so one set-up serves all six kinds.
void SelectBt656Clock(u32 group, const char* function) {
    kPixelClockBank.Set(kPadClock[0], kPadClockFromPin);
    kPixelClockBank.Set(kGroupClock[0], kBt656Clock[0]);
    if (group != 0 && group < kVifGroupCount) {
        kPixelClockBank.Set(kGroupClock[group], kBt656Clock[group]);
    }
    VIF_DEBUG("[%s] Set BT656 ITU mode \n", function);
}

}  // namespace

// The clock inputs are numbered like the groups, not like the pads.
void HalVif_SetPclkSource(u32 channel, u32 source, bool invert, bool gate) {
    if (channel > FirstChannelOf(kVifGroupCount - 1)) {
        VIF_DEBUG("[%s] err, over VIF chanel number \n", __func__);
    } else if (SubChannelOf(channel) == 0) {
        kPixelClockBank.Set(kGroupClock[GroupOf(channel)],
                            kSource.Put(CrossPadAndGroup(source)) | kInvert.Put(invert) | kGate.Put(gate));
    }
}

void HalVif_ParallelPclkSrc(u32 pad, u32 channel) {
    constexpr u32 kLastParallelGroup = 2;
    const u32 group = GroupOf(channel);
    VIF_DEBUG("[%s] nGroup %d, nChn %d \n", __func__, pad, group);
    if (pad >= kPadClock.size()) {
        VIF_DEBUG("[%s] err, over VIF sensor number \n", __func__);
        return;
    }
    kPixelClockBank.Set(kPadClock[pad], kPadClockFromPin);
    kPixelClockBank.Set(kGroupClock[0], kParallelClock[pad]);
    if (group > kLastParallelGroup) {
        VIF_DEBUG("[%s] err, over VIF channel number \n", __func__);
    } else if (group != 0) {
        kPixelClockBank.Set(kGroupClock[group], kParallelClock[pad]);
    }
}

void HalVif_BT656SE1MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

void HalVif_BT656DE1MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

void HalVif_BT656SE2MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

void HalVif_BT656DE2MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

void HalVif_BT656SE4MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

void HalVif_BT656DE4MX(u32 group) {
    SelectBt656Clock(group, __func__);
}

}  // namespace vemo::vif

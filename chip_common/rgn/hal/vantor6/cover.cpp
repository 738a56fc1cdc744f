/*
 * Places solid-coloured rectangles over the picture of a scaler port or of the picture processor.
 * Each setter turns its unit and window into a register bank tied to that unit's command queue,
 * then writes registers counted from the window's start. Nothing is remembered here, and while
 * collection is on the writes may wait in a batch until HalRgnUpdateReg hands them over.
 */
#include "rgn/hal/cover.h"

#include "rgn/hal/log.h"
#include "rgn/hal/vantor6/port_banks.h"
#include "rgn/hal/writer.h"

namespace vemo::rgn {
namespace {

// The picture processor's unit is the last port's, reached through a queue of its own.
constexpr u32 UnitBank(u32 unit) {
    return unit == kDivpCoverUnit ? kDivpBank : kScalerPortBanks[unit];
}

// Windows follow one another in steps of eight two-byte registers, so window 2 starts at 0x40 + 2
// * 16 = 0x60.
constexpr Reg kFirstWindow = Reg::AtOffset(0x40);
constexpr u32 kRegistersPerWindow = 8;

// Within a window. The ends lie just outside it.
constexpr Flag kEnable{Reg::AtOffset(0x0), Bit(0)};
constexpr Reg kXStart = Reg::AtOffset(0x2);
constexpr Reg kXEnd = Reg::AtOffset(0x4);
constexpr Reg kYStart = Reg::AtOffset(0x6);
constexpr Reg kYEnd = Reg::AtOffset(0x8);
constexpr Field<> kRed{Reg::AtOffset(0xA), kLowByte};
constexpr Field<> kGreen{Reg::AtOffset(0xA), kHighByte};
constexpr Field<> kBlue{Reg::AtOffset(0xC), kLowByte};

u32 _HalCoverIdTransCmdqID(u32 unit) {
    return unit == kDivpCoverUnit ? VEMO_RGN_QUEUE_DIVP : VEMO_RGN_QUEUE_VPE;
}

QueuedBank WindowBank(u32 unit, u32 window) {
    return QueuedBank::Number(UnitBank(unit), {_HalCoverIdTransCmdqID(unit)})
        .From(kFirstWindow.Next(window * kRegistersPerWindow));
}

}  // namespace

void HalCoverInit() {
    RGN_TRACE(kTraceHal, "[COV]%s %d \n");
}

void HalCoverSetWindowSize(u32 unit, u32 window, Rect area) {
    const QueuedBank bank = WindowBank(unit, window);
    // A coordinate fills its register and needs no mask, unlike the colour bytes, two of which
    // share one.
    const auto write = [&](Reg reg, u32 position) {
        HalRgnWrite2Byte(bank.Address(reg), static_cast<u16>(position), _HalCoverIdTransCmdqID(unit));
    };
    write(kXStart, area.x);
    // With x = 100 and width = 50 the registers get 100 and 150, and column 150 stays uncovered.
    write(kXEnd, area.x + area.width);
    write(kYStart, area.y);
    write(kYEnd, area.y + area.height);
}

void HalCoverSetColor(u32 unit, u32 window, Color color) {
    const QueuedBank bank = WindowBank(unit, window);
    bank.Set(kRed, color.red);
    bank.Set(kGreen, color.green);
    bank.Set(kBlue, color.blue);
}

void HalCoverSetEnableWin(u32 unit, u32 window, bool enable) {
    RGN_TRACE(kTraceHal, "[COV]%s %d bEn=%hhd\n", enable);
    WindowBank(unit, window).Set(kEnable, enable);
}

}  // namespace vemo::rgn

// The fields of the LCD output block and of the timing generators. Each is called with its new value.
#pragma once

#include <optional>

#include "base/registers.h"
#include "pnl/hal/context.h"

namespace vemo::pnl {

// A field by its whole register address.
struct Writer {
    constexpr Writer(u32 address, Bits bits = kWholeRegister) : field{Reg::AtOffset(address), bits} {}
    void operator()(u32 value) const { kChip.Set(field, value); }

    Field<> field;
};

// Nothing, after a message, for an id that has no timing generator.
std::optional<Bank> _HalPnlGetRegByCtx(const PnlCtxEntry& instance);

// A field of the instance's own timing generator.
struct GeneratorWriter {
    constexpr GeneratorWriter(u32 offset, Bits bits) : field{Reg::AtOffset(offset), bits} {}
    void operator()(u32 value, const PnlCtxEntry& instance) const {
        if (const std::optional<Bank> bank = _HalPnlGetRegByCtx(instance)) {
            bank->Set(field, value);
        }
    }

    Field<> field;
};

constexpr Bits kPosition{0, 12};
constexpr Bits kPorch{0, 9};

constexpr Writer HalPnlSetLcdDisp1Type{0x115420, Bits{0, 2}};
constexpr Writer HalPnlSetLcdDisp1Used{0x115420, Bit(6)};
constexpr Writer HalPnlSetLcdRgbVBp{0x115424, kPorch};
constexpr Writer HalPnlSetLcdRgbVPorchTotal{0x115426, kPorch};
constexpr Writer HalPnlSetLcdRgbHBp{0x115428, kPorch};
constexpr Writer HalPnlSetLcdRgbHPorchTotal{0x11542A, kPorch};
constexpr Writer HalPnlSetLcdRgbHSyncWidth{0x11542C, kLowByte};
constexpr Writer HalPnlSetLcdRgbVSyncWidth{0x11542C, kHighByte};
constexpr Writer HalPnlSetLcdRgbEn{0x115430, Bit(0)};
constexpr Writer HalPnlSetLcdRgbClkPol{0x115430, Bit(3)};
constexpr Writer HalPnlSetLcdRgbVsyncPol{0x115430, Bit(4)};
constexpr Writer HalPnlSetLcdRgbHsyncPol{0x115430, Bit(5)};
constexpr Writer HalPnlSetLcdRgbDswap{0x115432, Bit(6)};
constexpr Writer HalPnlSetLcdRgbHActive{0x115448, kPosition};
constexpr Writer HalPnlSetLcdRgbVActive{0x11544A, kPosition};
constexpr Writer HalPnlSetLcdBt601En{0x1154C0, Bit(2)};
constexpr Writer HalPnlSetLcdBtEncMode{0x1154C0, Bit(8)};
constexpr Writer HalPnlSetLcdBtClip{0x1154C0, Bit(9)};
constexpr Writer HalPnlSetLcdBtEncModeEn{0x1154C0, Bit(15)};
constexpr Writer HalPnlSetLcdMiscTgenSyncEn{0x115646, Bit(4)};
constexpr Writer HalPnlSetLcdMiscDacMux{0x115664, Bits{0, 1}};
constexpr Writer HalPnlSetDsiGateEn{0x11504A, Bit(4)};
constexpr Writer HalPnlSetDispToDsiMd{0x115064, Bit(0)};

// These lie in one generator's bank, whichever the instance's is.
constexpr Writer HalPnlSetFrameColorEn{0x115138, Bit(15)};
constexpr Writer HalPnlSetRgbMlSwap{0x1151FC, Bit(8)};
constexpr Writer HalPnlSetTgenExtHsEn{0x116120, Bit(2)};
constexpr Writer HalPnlSetDacHsyncSt{0x115146, kPosition};
constexpr Writer HalPnlSetDacHsyncEnd{0x115148, kPosition};
constexpr Writer HalPnlSetDacHdeSt{0x11514E, kPosition};
constexpr Writer HalPnlSetDacHdeEnd{0x115150, kPosition};
constexpr Writer HalPnlSetDacVdeSt{0x115152, kPosition};
constexpr Writer HalPnlSetDacVdeEnd{0x115154, kPosition};

// The display driver programs the generators' positions; no panel sequence does.
constexpr GeneratorWriter HalPnlSetSwReste{0x00, kHighByte};
constexpr GeneratorWriter HalPnlSetHtt{0x22, kPosition};
constexpr GeneratorWriter HalPnlSetVtt{0x24, kPosition};
constexpr GeneratorWriter HalPnlSetHSyncSt{0x26, kPosition};
constexpr GeneratorWriter HalPnlSetHSyncEnd{0x28, kPosition};
constexpr GeneratorWriter HalPnlSetVSyncSt{0x2A, kPosition};
constexpr GeneratorWriter HalPnlSetVSyncEnd{0x2C, kPosition};
constexpr GeneratorWriter HalPnlSetHfdeSt{0x2E, kPosition};
constexpr GeneratorWriter HalPnlSetHfdeEnd{0x30, kPosition};
constexpr GeneratorWriter HalPnlSetVfdeSt{0x32, kPosition};
constexpr GeneratorWriter HalPnlSetVfdeEnd{0x34, kPosition};
constexpr GeneratorWriter HalPnlSetHdeSt{0x3A, kPosition};
constexpr GeneratorWriter HalPnlSetHdeEnd{0x3C, kPosition};
constexpr GeneratorWriter HalPnlSetVdeSt{0x3E, kPosition};
constexpr GeneratorWriter HalPnlSetVdeEnd{0x40, kPosition};
constexpr GeneratorWriter HalPnlSetDitherEn{0x1EC, Bit(0)};

// Any bits of any register.
void HalPnlW2BYTEMSK(u32 address, u16 value, u16 mask);

void HalPnlSetLcdRgbDtype(u32 code);
void HalPnlSetLcdRgbDeltaMode(u32 oddOrder, u32 evenOrder);
void HalPnlSetLcdRgbFramePixelCnt(u32 pixels);
void HalPnlSetRgbSwap(const VemoPnlSwap& swap);
void HalPnlSetRgbMode(u32 mode, const PnlCtxEntry& instance);
void HalPnlSetFrameColor(u16 red, u16 green, u16 blue, const PnlCtxEntry& instance);

void HalPnlSetTTLPadMux(u16 mode);
void HalPnlSetBTPadMux(u32 linkType, u16 mode);
void HalPnlSetRGBPadMux(u32 rgbMode, u16 mode);

}  // namespace vemo::pnl

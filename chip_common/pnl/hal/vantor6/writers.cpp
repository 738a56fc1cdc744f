#include "pnl/hal/vantor6/writers.h"

#include "pnl/hal/log.h"
#include "pnl/hal/sequences.h"

namespace vemo::pnl {
namespace {

constexpr Bank kGenerators[kContextCount] = {Bank::Number(0x1151), Bank::Number(0x1161)};

constexpr Writer kDataType{0x115432, Bits{0, 5}};
constexpr Reg kDelta = Reg::AtOffset(0x115436);
constexpr Flag kDeltaEnable{kDelta, Bit(0)};
constexpr Field<> kDeltaOddOrder{kDelta, Bits{2, 4}};
constexpr Field<> kDeltaEvenOrder{kDelta, Bits{5, 7}};
constexpr WideField kFramePixels{Reg::AtOffset(0x115470)};

constexpr Reg kSwap = Reg::AtOffset(0x1151FC);
constexpr Field<> kBlueSource{kSwap, Bits{0, 1}};
constexpr Field<> kGreenSource{kSwap, Bits{2, 3}};
constexpr Field<> kRedSource{kSwap, Bits{4, 5}};

constexpr GeneratorWriter kBitMode{0xFC, Bits{6, 7}};
constexpr GeneratorWriter kFrameGreenAndBlue{0x42, kWholeRegister};
constexpr GeneratorWriter kFrameRed{0x44, kLowByte};

constexpr u32 kTtlPads = 0x103CD8;
constexpr u16 kTtlPadBits = 0x0737;
constexpr Writer kBt656Pads{0x103CC0, Bits{4, 5}};
constexpr Writer kBt601Pads{0x103CE4, Bits{4, 5}};
constexpr Writer kBt1120Pads{0x103CE4, Bits{0, 1}};
constexpr Writer kSerialRgbWidePads{0x103CE8, Bits{8, 9}};
constexpr Writer kSerialRgbPads{0x103CE8, Bit(12)};
constexpr Writer kPadsAsInputs[] = {{0x101EA0}, {0x116DE2}};
constexpr Flag kSecondRevision{Reg::AtOffset(0x1ECE), Bit(8)};

const char* DataTypeName(u32 code) {
    constexpr u32 kFirstBgr = 8, kFirstWideYuv = 16, kFirstNarrowYuv = 32;
    static constexpr const char* kRgb[] = {"24BIT_RGB_888",        "24BIT_6BIT0_RGB_666",  "24BIT_8BIT0_RGB_565",
                                           "24BIT_12BIT0_RGB_444", "24BIT_15BIT0_RGB_333", "24BIT_16BIT0_RGB_332"};
    static constexpr const char* kBgr[] = {"24BIT_BGR_888",        "24BIT_6BIT0_BGR_666",  "24BIT_8BIT0_BGR_565",
                                           "24BIT_12BIT0_BGR_444", "24BIT_15BIT0_BGR_333", "24BIT_16BIT0_BGR_332"};
    static constexpr const char* kWideYuv[] = {
        "YUV422_16BIT_[UY0][VY1]", "YUV422_16BIT_[VY0][UY1]", "YUV422_16BIT_[UY1][VY0]", "YUV422_16BIT_[VY1][UY0]",
        "YUV422_16BIT_[Y0U][Y1V]", "YUV422_16BIT_[Y0V][Y1U]", "YUV422_16BIT_[Y1U][Y0V]", "YUV422_16BIT_[Y1U][Y0V]"};
    static constexpr const char* kNarrowYuv[] = {"YUV422_8BIT_UY0VY1", "YUV422_8BIT_VY0UY1", "YUV422_8BIT_UY1VY0",
                                                 "YUV422_8BIT_VY1UY0", "YUV422_8BIT_Y0UY1V", "YUV422_8BIT_Y0VY1U",
                                                 "YUV422_8BIT_Y1UY0V", "YUV422_8BIT_Y1UY0V"};
    const char* name = NameOf(kRgb, code, "RESERVED");
    name = NameOf(kBgr, code - kFirstBgr, name);
    name = NameOf(kWideYuv, code - kFirstWideYuv, name);
    return NameOf(kNarrowYuv, code - kFirstNarrowYuv, name);
}

u32 SourceOrNothing(u8 source) {
    return source <= kFromRed ? source : u8{kFromNothing};
}

}  // namespace

std::optional<Bank> _HalPnlGetRegByCtx(const PnlCtxEntry& instance) {
    if (instance.s16CtxId < 0 || instance.s16CtxId >= kContextCount) {
        PNL_ERROR("%s %d, Ctx Id (%d) out of range\n", instance.s16CtxId);
        return std::nullopt;
    }
    return kGenerators[instance.s16CtxId];
}

u32 HalPnlGetRevision() {
    return kChip.Get(kSecondRevision) ? 2 : 1;
}

void HalPnlSetAllPadIn() {
    for (const Writer& pads : kPadsAsInputs) {
        pads(0);
    }
}

void HalPnlW2BYTEMSK(u32 address, u16 value, u16 mask) {
    kChip.Write(Reg::AtOffset(address), value, mask);
}

void HalPnlSetLcdRgbDtype(u32 code) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, Dtype Bus cfg: %s\n", DataTypeName(code));
    kDataType(code);
}

void HalPnlSetLcdRgbDeltaMode(u32 oddOrder, u32 evenOrder) {
    static constexpr const char* kOrders[] = {"RGB_ORDER", "RBG_ORDER", "GRB_ORDER",
                                              "GBR_ORDER", "BRG_ORDER", "BGR_ORDER"};
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d, %s, %s\n", NameOf(kOrders, oddOrder), NameOf(kOrders, evenOrder));
    kChip.Set(kDeltaEnable(true) | kDeltaOddOrder(oddOrder) | kDeltaEvenOrder(evenOrder));
}

void HalPnlSetLcdRgbFramePixelCnt(u32 pixels) {
    kChip.Set(kFramePixels, pixels);
}

void HalPnlSetRgbSwap(const VemoPnlSwap& swap) {
    kChip.Set(kRedSource(SourceOrNothing(swap.enSwapChR)) | kGreenSource(SourceOrNothing(swap.enSwapChG)) |
              kBlueSource(SourceOrNothing(swap.enSwapChB)));
}

void HalPnlSetRgbMode(u32 mode, const PnlCtxEntry& instance) {
    constexpr u8 kCodes[] = {0, 1, 0, 2};
    kBitMode(mode < std::size(kCodes) ? kCodes[mode] : 0, instance);
}

void HalPnlSetFrameColor(u16 red, u16 green, u16 blue, const PnlCtxEntry& instance) {
    kFrameGreenAndBlue(kHighByte.Put(green) | kLowByte.Put(blue), instance);
    kFrameRed(red, instance);
}

void HalPnlSetTTLPadMux(u16 mode) {
    HalPnlW2BYTEMSK(kTtlPads, mode, kTtlPadBits);
}

void HalPnlSetBTPadMux(u32 linkType, u16 mode) {
    if (linkType == kLinkBt656) {
        kBt656Pads(mode);
    } else if (linkType == kLinkBt601) {
        kBt601Pads(mode);
    } else if (linkType == kLinkBt1120) {
        kBt1120Pads(mode);
    }
}

void HalPnlSetRGBPadMux(u32 rgbMode, u16 mode) {
    constexpr u32 kWideRgbMode = 2;
    (rgbMode == kWideRgbMode ? kSerialRgbWidePads : kSerialRgbPads)(mode);
}

}  // namespace vemo::pnl

// Every mapping here but the data type's is its own inverse, so one function serves both directions.
#include "pnl/drv/translate.h"

#include <algorithm>

namespace vemo::pnl {
namespace {

constexpr u32 kLastRgbMode = 3;
constexpr u32 kLastChannel = 4;
constexpr u32 kMostLanes = 4;

// The register layer's code of each of the upper layer's data types.
constexpr u32 kDataTypes[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 0x0F, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F};

// Unlike std::min, this sends a value beyond the range to 0 and not to the last one: with a last
// value of 4, 7 becomes 0 here and 4 there.
u32 OrZero(u32 value, u32 last) {
    return value <= last ? value : 0;
}

// The two layers number the MCU and serial RGB links the other way round.
u32 MapLink(u32 link) {
    return link == kLinkMcu ? u32{kLinkSerialRgb} : link == kLinkSerialRgb ? u32{kLinkMcu} : OrZero(link, kLinkLast);
}

// One layer counts the sources from red and the other from blue. `own` is in the numbering that is mapped to.
u8 MapSource(u8 source, u8 own) {
    // Subtracting from the sum of both ends mirrors the range: with ends of 1 and 3, 1 becomes 3,
    // 3 becomes 1 and 2 stays. A source outside the range gives way to `own`, so the channel takes
    // its own colour.
    return source >= kFromBlue && source <= kFromRed ? static_cast<u8>(kFromRed + kFromBlue - source) : own;
}

VemoPnlParamConfig MapParam(VemoPnlParamConfig param, u8 red, u8 blue) {
    // This record does not carry the MCU and serial RGB links over as MapLink does: they become
    // TTL, and so does an unknown link.
    if (param.enLinkType == kLinkMcu || param.enLinkType == kLinkSerialRgb || param.enLinkType > kLinkLast) {
        param.enLinkType = kLinkTtl;
    }
    param.keptFirstChoice = std::min(param.keptFirstChoice, 2u);
    // Only 0 and 2 pass unchanged; 1 becomes 3, and so does everything above 2.
    param.keptSecondChoice = param.keptSecondChoice == 0 || param.keptSecondChoice == 2 ? param.keptSecondChoice : 3;
    param.keptThirdChoice = std::min(param.keptThirdChoice, 2u);
    param.enRgbMode = std::min(param.enRgbMode, kLastRgbMode);
    param.swap.enSwapChR = MapSource(param.swap.enSwapChR, red);
    param.swap.enSwapChG = MapSource(param.swap.enSwapChG, kFromGreen);
    param.swap.enSwapChB = MapSource(param.swap.enSwapChB, blue);
    for (u32& channel : param.aenChSel) {
        channel = std::min(channel, kLastChannel);
    }
    return param;
}

// The channel selection is not mapped here; MapUnified copies it afterwards. The command buffer is
// passed on as a pointer, so it must live as long as the mapped record is used.
template <typename From, typename To>
void MapDsi(const From& from, To& to) {
    // The whole link is copied first, and the limited fields are then written over it; the other
    // order would undo the limits.
    to.link = from.link;
    // A lane count of 5 becomes 0, while a format beyond the last one becomes VEMO_PNL_DSI_RGB888.
    to.link.enLaneNum = OrZero(from.link.enLaneNum, kMostLanes);
    to.link.enFormat = std::min<u32>(from.link.enFormat, VEMO_PNL_DSI_RGB888);
    to.link.enCtrlMode = OrZero(from.link.enCtrlMode, VEMO_PNL_DSI_BURST_MODE);
    to.pu8CmdBuf = from.pu8CmdBuf;
    to.u32CmdBufSize = from.u32CmdBufSize;
    to.keptByte = from.keptByte;
    std::ranges::copy(from.keptWords, to.keptWords);
    to.u16LpllSkew = from.u16LpllSkew;
    std::ranges::copy(from.au8PolCh, to.au8PolCh);
    to.enPacketType = OrZero(from.enPacketType, VEMO_PNL_DSI_GENERIC);
}

// The RGB data type is left out, because its mapping depends on the direction; each caller adds it
// after this.
template <typename From, typename To>
void MapUnified(const From& from, To& to) {
    to.enLinkType = MapLink(from.enLinkType);
    to.flags = from.flags;
    to.timing = from.timing;
    to.polarity = from.polarity;
    to.swap = from.swap;
    to.enRgbMode = std::min(from.enRgbMode, kLastRgbMode);
    to.keptAfterRgbMode = from.keptAfterRgbMode;
    to.u16SscStep = from.u16SscStep;
    to.u16SscSpan = from.u16SscSpan;
    to.u16PadMode = from.u16PadMode;
    to.mcuSignals = from.mcuSignals;
    to.mcu = from.mcu;
    to.u8Dswap = from.u8Dswap;
    to.enDeltaOddOrder = from.enDeltaOddOrder;
    to.enDeltaEvenOrder = from.enDeltaEvenOrder;
    MapDsi(from.dsi, to.dsi);
    std::ranges::copy(from.dsi.aenChSel, std::begin(to.dsi.aenChSel));
}

}  // namespace

HalPnlParamConfig _DrvPnlIfTransParamToHal(const VemoPnlParamConfig& upper) {
    HalPnlParamConfig hal = MapParam(upper, kFromRed, kFromBlue);
    // These bytes are not carried over from the upper layer but set to 0.
    std::ranges::fill(hal.unread, u8{0});
    return hal;
}

void _DrvPnlIfTransParamToVemo(const HalPnlParamConfig& hal, VemoPnlParamConfig& upper) {
    constexpr u8 kUpperRed = 1;
    constexpr u8 kUpperBlue = 3;
    VemoPnlParamConfig mapped = MapParam(hal, kUpperRed, kUpperBlue);
    // The caller's own bytes are put into the result first, so that overwriting the whole record
    // leaves them as they were.
    std::ranges::copy(upper.unread, mapped.unread);
    upper = mapped;
}

HalPnlMipiDsiConfig _DrvPnlIfTransMipiDsiConfigToHal(const VemoPnlMipiDsiConfig& upper) {
    HalPnlMipiDsiConfig hal{};
    MapDsi(upper, hal);
    return hal;
}

void _DrvPnlIfTransMipiDsiConfigToVemo(const HalPnlMipiDsiConfig& hal, VemoPnlMipiDsiConfig& upper) {
    MapDsi(hal, upper);
}

HalPnlUnifiedParamConfig _DrvPnlIfTransUnifiedParamToHal(const VemoPnlUnifiedParamConfig& upper) {
    HalPnlUnifiedParamConfig hal{};
    MapUnified(upper, hal);
    // The upper type is an index into the table of 20 codes: 6 gives 8, 12 gives 0x0F, and 20 or
    // more gives 0.
    hal.enRgbDtype = upper.enRgbDtype < std::size(kDataTypes) ? kDataTypes[upper.enRgbDtype] : 0;
    return hal;
}

void _DrvPnlIfTransUnifiedParamToVemo(const HalPnlUnifiedParamConfig& hal, VemoPnlUnifiedParamConfig& upper) {
    MapUnified(hal, upper);
    // The position of the code is the upper type, so 0x1F gives 13. A code that is not in the
    // table, such as 6, yields the end position 20, which the remainder turns into 0.
    upper.enRgbDtype =
        static_cast<u32>(std::ranges::find(kDataTypes, hal.enRgbDtype) - kDataTypes) % std::size(kDataTypes);
}

}  // namespace vemo::pnl

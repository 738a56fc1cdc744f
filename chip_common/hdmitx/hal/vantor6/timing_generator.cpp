// The transmitter's own timing generator, which has to agree with the display's.
#include <algorithm>

#include "hdmitx/debug.h"
#include "hdmitx/hal/packets.h"
#include "hdmitx/hal/transmitter.h"
#include "hdmitx/hal/vantor6/banks.h"
#include "hdmitx/hal/video_modes.h"

namespace vemo::hdmitx {
namespace {

constexpr Flag kNegativeSyncB{Reg::AtIndex(0x0F), Bit(2)};
constexpr Flag kNegativeSyncA{Reg::AtIndex(0x0F), Bit(3)};

// In pixels or lines from the start of the sync. Ends are included.
struct Axis {
    // A count, while the other three are positions counted from 0.
    u16 total;
    u16 syncEnd;
    u16 activeStart;
    u16 activeEnd;
};

// The registers that take an Axis, member by member. Fields limited to the low byte rely on the
// common table to clear the byte above them.
struct AxisFields {
    Field<> last;
    Field<> syncEnd;
    Field<> activeStart;
    Field<> activeEnd;
};

// Eight bits are enough for the sync end: the largest in the table is 199, for 1920x1200p60.
constexpr AxisFields kHorizontal{
    .last = {Reg::AtIndex(0x10)},
    .syncEnd = {Reg::AtIndex(0x13), kLowByte},
    .activeStart = {Reg::AtIndex(0x16)},
    .activeEnd = {Reg::AtIndex(0x17)},
};
// The active start has only eight bits here as well, and the largest in the table is 82, for the
// 2160-line timings.
constexpr AxisFields kVertical{
    .last = {Reg::AtIndex(0x11)},
    .syncEnd = {Reg::AtIndex(0x15), kLowByte},
    .activeStart = {Reg::AtIndex(0x18), kLowByte},
    .activeEnd = {Reg::AtIndex(0x19)},
};
// Positions count from the start of the sync, so both sync starts are 0 in every timing.
constexpr Field<> kHorizontalSyncStart{Reg::AtIndex(0x12)};
constexpr Field<> kVerticalSyncStart{Reg::AtIndex(0x14)};

// WriteAxis sets only the low byte of such a field. If a 1 were left in the high byte, a sync end
// of 61 would read as 317.
constexpr Setting ClearHighByte(Field<> field) {
    return Field<>{field.reg, kHighByte}(0);
}

// What all timings have in common.
constexpr Setting ST_INIT_HDMITX_DTOP_TIMING_COMMON_TBL[] = {
    kHorizontalSyncStart(0),          ClearHighByte(kHorizontal.syncEnd),   kVerticalSyncStart(0),
    ClearHighByte(kVertical.syncEnd), ClearHighByte(kVertical.activeStart),
};

// For 720x480p60 the sync covers pixels 0 to 61, the back porch 62 to 121 and the picture 122 to
// 841, which is 720 pixels. Of the total of 858, 16 pixels remain as the front porch. A new row
// can be checked the same way: activeEnd - activeStart + 1 has to give the visible size.
struct Raster {
    HdmitxDrvTiming timing;
    const char* name;
    Axis horizontal;
    Axis vertical;
};

// 1366x768 starts two pixels later than in the DMT standard.
constexpr Raster ST_INIT_HDMITX_DTOP_TIMING_TBL[] = {
    {HDMITX_720X480P60, "480_60P", {858, 61, 122, 841}, {525, 5, 36, 515}},
    {HDMITX_720X576P50, "576_50P", {864, 63, 132, 851}, {625, 4, 44, 619}},
    {HDMITX_1280X720P50, "720_50P", {1980, 39, 260, 1539}, {750, 4, 25, 744}},
    {HDMITX_1280X720P60, "720_60P", {1650, 39, 260, 1539}, {750, 4, 25, 744}},
    {HDMITX_1920X1080P24, "1080_24P", {2750, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P25, "1080_25P", {2640, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P30, "1080_30P", {2200, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P50, "1080_50P", {2640, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P60, "1080_60P", {2200, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1280X720P2997, "1280x720_2997", {1650, 39, 260, 1539}, {750, 4, 25, 744}},
    {HDMITX_1280X720P5994, "1280x720_5994", {1650, 39, 260, 1539}, {750, 4, 25, 744}},
    {HDMITX_1920X1080P2398, "UNKWON", {2750, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P2997, "1920x1080_2997", {2200, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_1920X1080P5994, "1920x1080_5994", {2200, 43, 192, 2111}, {1125, 4, 41, 1120}},
    {HDMITX_2560X1440P30, "2560x1440_30P", {3300, 79, 520, 3079}, {1500, 9, 50, 1489}},
    {HDMITX_2560X1440P50, "2560x1440_50P", {3960, 79, 520, 3079}, {1500, 9, 50, 1489}},
    {HDMITX_2560X1440P60, "2560x1440_60P", {3300, 79, 520, 3079}, {1500, 9, 50, 1489}},
    {HDMITX_3840X2160P25, "3840x2160_25P", {5280, 87, 384, 4223}, {2250, 9, 82, 2241}},
    {HDMITX_3840X2160P30, "3840x2160_30P", {4400, 87, 384, 4223}, {2250, 9, 82, 2241}},
    {HDMITX_3840X2160P2997, "UNKWON", {4400, 87, 384, 4223}, {2250, 9, 82, 2241}},
    {HDMITX_800X600P60, "UNKWON", {1056, 127, 216, 1015}, {628, 3, 27, 626}},
    {HDMITX_1024X768P60, "1024x768_60P", {1344, 135, 296, 1319}, {806, 5, 35, 802}},
    {HDMITX_1280X800P60, "1280x800_60P", {1680, 127, 328, 1607}, {831, 5, 28, 827}},
    {HDMITX_1280X1024P60, "1280x1024_60P", {1688, 111, 360, 1639}, {1066, 2, 41, 1064}},
    {HDMITX_1366X768P60, "1366x768_60P", {1792, 142, 358, 1723}, {798, 2, 27, 794}},
    {HDMITX_1440X900P60, "1440x900_60P", {1904, 151, 384, 1823}, {934, 5, 31, 930}},
    {HDMITX_1680X1050P60, "1680x1050_60P", {2240, 175, 456, 2135}, {1089, 5, 36, 1085}},
    {HDMITX_1600X1200P60, "1600x1200_60P", {2160, 191, 496, 2095}, {1250, 2, 49, 1248}},
    {HDMITX_1920X1200P60, "1920x1200_60P", {2592, 199, 536, 2455}, {1245, 5, 42, 1241}},
};

// Null, with a message, for a timing that the generator does not have.
const Raster* SelectRaster(HdmitxDrvTiming timing, HdmitxDepth depth, Caller caller = {}) {
    // Searched by timing and not indexed, so the order of the rows is free. The interlaced and
    // frame-packed timings have no row. Depth serves only the message, since one raster fits every
    // depth.
    const Raster* raster = std::ranges::find(ST_INIT_HDMITX_DTOP_TIMING_TBL, timing, &Raster::timing);
    if (raster == std::end(ST_INIT_HDMITX_DTOP_TIMING_TBL)) {
        CamOsPrintf("%s %d, Atop id fail, video=%d, cd=%d \n", caller.function, caller.line, timing, depth);
        return nullptr;
    }
    HDMITX_REGISTER_LOG("%s %d, Atop=%s\n", caller.function, caller.line, raster->name);
    return raster;
}

void WriteAxis(const AxisFields& fields, const Axis& axis) {
    // The register holds the last position, so a total of 858 is written as 857.
    kTx.Set(fields.last, axis.total - 1);
    kTx.Set(fields.syncEnd, axis.syncEnd);
    kTx.Set(fields.activeStart, axis.activeStart);
    kTx.Set(fields.activeEnd, axis.activeEnd);
}

// 1280x720p60 packed is listed too, though even at 16 bits its clock is 297 MHz.
constexpr bool Exceeds340MhzWhenDeep(HdmitxDrvTiming timing) {
    // The 297 MHz timings pass the limit from 10 bits on: 297 * 10 / 8 is 371.25 MHz.
    return Has2160Lines(timing) || timing == HDMITX_3840X2160P2997 || timing == HDMITX_1280X720P60_PACKED;
}

// Tells whether the link would have to run above 340 MHz. At 594 MHz, 4:2:0 halves the rate to 297
// MHz, which fits at 8 bits but not at 10, where it is 371.25 MHz. With the other colours 594 MHz
// is too fast at any depth.
constexpr bool NeedsHdmi20(HdmitxDrvTiming timing, HdmitxDepth depth, HdmitxColor color) {
    if (color == HDMITX_COLOR_YUV420) {
        return Runs594Mhz(timing) && IsDeep(depth);
    }
    return Runs594Mhz(timing) || (Exceeds340MhzWhenDeep(timing) && IsDeep(depth));
}

}  // namespace

// Writes either the common part or the timing's own part, never both. The common part has to be in
// place first, because WriteAxis leaves the sync starts and the cleared high bytes alone.
void Vemo_HDMITx_DumpAtopTable(HdmitxDrvTiming timing, HdmitxDepth depth, TimingTable table) {
    const Raster* raster = SelectRaster(timing, depth);
    if (raster == nullptr) {
        return;
    }
    // The common part uses nothing from the raster, yet the lookup above must still succeed, so
    // callers have to pass a timing that has a row.
    if (table == TimingTable::Common) {
        kTx.Play(ST_INIT_HDMITX_DTOP_TIMING_COMMON_TBL);
    } else {
        WriteAxis(kHorizontal, raster->horizontal);
        WriteAxis(kVertical, raster->vertical);
    }
}

void Vemo_HDMITx_SetVideoOutputMode(HdmitxDrvTiming timing, HdmitxDepth depth, const HdmitxDriveCurrent& drive) {
    HDMITX_REGISTER_LOG("video idx = %d, color depth = %d \r\n", timing, depth);
    const bool negativeSync = FindVideoMode(timing)->negativeSync;
    kTx.Set(kNegativeSyncB, negativeSync);
    kTx.Set(kNegativeSyncA, negativeSync);

    // Judged by the stored AVI colour, so the AVI parameters have to be set before this call. A
    // mode that is too fast leaves the previous raster in the registers, although the sync
    // polarity has already changed.
    if (NeedsHdmi20(timing, depth, AviColor())) {
        VEMO_TRACE_IF(gRegisterLog, "Hdmi20 not support\n");
    } else {
        Vemo_HDMITx_DumpAtopTable(timing, depth, TimingTable::OfTiming);
    }
    // Applied in both cases, even when the raster was not written.
    Vemo_HDMITx_SetAnalogDrvCur(drive);
}

}  // namespace vemo::hdmitx

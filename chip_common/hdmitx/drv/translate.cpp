/*
 * Two constexpr tables tie the exported timings and colours to the driver's values and to their
 * log names, and one row lookup per table serves both the value and the name. A value without a
 * row still gives a usable result, so the callers need no check of their own before they translate
 * or log. Depths and audio frequencies are dense enough for plain arrays indexed by the value.
 * There is no state, so order of calls and context do not matter.
 */
#include "hdmitx/drv/translate.h"

#include <algorithm>

#include "hdmitx/debug.h"
#include "hdmitx/drv/sink.h"

namespace vemo::hdmitx {
namespace {

struct TimingRow {
    HdmitxDrvTiming driver;
    const char* name;
};

// By HdmitxTiming.
constexpr TimingRow kTimings[] = {
    {HDMITX_720X480P60, "720x480p60"},         {HDMITX_720X576P50, "720x576p50"},
    {HDMITX_1280X720P60, "1280x720p60"},       {HDMITX_1280X720P50, "1280x720p50"},
    {HDMITX_1920X1080P24, "1920x1080p24"},     {HDMITX_1920X1080P25, "1920x1080p25"},
    {HDMITX_1920X1080P30, "1920x1080p30"},     {HDMITX_1920X1080P50, "1920x1080p50"},
    {HDMITX_1920X1080P60, "1920x1080p60"},     {HDMITX_3840X2160P24, "3840x2160p24"},
    {HDMITX_3840X2160P25, "3840x2160p25"},     {HDMITX_3840X2160P30, "3840x2160p30"},
    {HDMITX_3840X2160P50, "3840x2160p50"},     {HDMITX_3840X2160P60, "3840x2160p60"},
    {HDMITX_1024X768P60, "1024x768p60"},       {HDMITX_1366X768P60, "1366x768p60"},
    {HDMITX_1440X900P60, "1440x900p60"},       {HDMITX_1280X800P60, "1280x800p60"},
    {HDMITX_1280X1024P60, "1280x1024p60"},     {HDMITX_1680X1050P60, "1680x1050p60"},
    {HDMITX_1600X1200P60, "1600x1200p60"},     {HDMITX_2560X1440P30, "2560x1440p30"},
    {HDMITX_1920X1200P60, "1920x1200p60"},     {HDMITX_1280X720P2997, "1280x720p2997"},
    {HDMITX_1280X720P5994, "1280x720p5994"},   {HDMITX_1920X1080P2997, "1920x1080p2997"},
    {HDMITX_1920X1080P5994, "1920x1080p5994"}, {HDMITX_2560X1440P50, "2560x1440p50"},
    {HDMITX_2560X1440P60, "2560x1440p60"},     {HDMITX_3840X2160P2997, "3840x2160p2997"},
    {HDMITX_1920X1080P2398, "1920x1080p2398"}, {HDMITX_800X600P60, "800x600p60"},
};
// Checks the number of rows, not their order. A row in the wrong place still builds and gives
// another timing's driver value, so a new row must stand at the index of its HdmitxTiming value.
static_assert(std::size(kTimings) == VEMO_HDMITX_TIMING_COUNT);

// The exported value doubles as a bit of a mask in ExportedColorMask, so the colours are searched
// for rather than used as an index.
struct ColorRow {
    VemoHdmitxColor exported;
    HdmitxColor driver;
    const char* name;
};

constexpr ColorRow kColors[] = {
    {VEMO_HDMITX_COLOR_RGB444, HDMITX_COLOR_RGB, "RGB444"},
    {VEMO_HDMITX_COLOR_YUV444, HDMITX_COLOR_YUV444, "YUV444"},
    {VEMO_HDMITX_COLOR_YUV422, HDMITX_COLOR_YUV422, "YUV422"},
    {VEMO_HDMITX_COLOR_YUV420, HDMITX_COLOR_YUV420, "YUV420"},
};

// Past the end of the table the driver value is HDMITX_TIMING_COUNT, which callers can recognise
// as no timing at all.
constexpr TimingRow RowOfTiming(HdmitxTiming timing) {
    return timing < std::size(kTimings) ? kTimings[timing] : TimingRow{HDMITX_TIMING_COUNT, "UNKNOWN"};
}

constexpr ColorRow RowOfColor(VemoHdmitxColor color) {
    const ColorRow* row = std::ranges::find(kColors, color, &ColorRow::exported);
    if (row != std::end(kColors)) {
        return *row;
    }
    // AUTO has no row because it stands for no single format. It shares the RGB fallback with
    // unknown values, and just the name tells the two apart in the log.
    return {color, HDMITX_COLOR_RGB, color == VEMO_HDMITX_COLOR_AUTO ? "AUTO" : "UNKNOWN"};
}

}  // namespace

HdmitxDrvTiming DriverTiming(HdmitxTiming timing) {
    return RowOfTiming(timing).driver;
}

HdmitxColor DriverColor(VemoHdmitxColor color) {
    return RowOfColor(color).driver;
}

// The array follows the order of VemoHdmitxDepth. Value 2 gives HDMITX_DEPTH_10, while 5 and above
// fall back to entry 0, HDMITX_DEPTH_NONE.
HdmitxDepth DriverDepth(VemoHdmitxDepth depth) {
    constexpr HdmitxDepth kDepths[] = {HDMITX_DEPTH_NONE, HDMITX_DEPTH_8, HDMITX_DEPTH_10, HDMITX_DEPTH_12,
                                       HDMITX_DEPTH_16};
    return kDepths[depth < std::size(kDepths) ? depth : 0];
}

// Driver bits that match no row are dropped. A mask with the driver's RGB and YUV420 bits becomes
// VEMO_HDMITX_COLOR_RGB444 | VEMO_HDMITX_COLOR_YUV420.
u32 ExportedColorMask(u32 driverMask) {
    u32 mask = 0;
    for (const ColorRow& row : kColors) {
        mask |= (driverMask & ColorBit(row.driver)) != 0 ? row.exported : 0;
    }
    return mask;
}

const char* TimingName(HdmitxTiming timing) {
    return RowOfTiming(timing).name;
}

const char* ColorName(VemoHdmitxColor color) {
    return RowOfColor(color).name;
}

// The caller words the first entry, the one for no signal, which is why the array is built on each
// call instead of being a constant.
const char* AudioFrequencyName(HdmitxAudioFreq frequency, const char* noSignal) {
    const char* const names[] = {noSignal, "32K", "44K", "48K", "88K", "96K", "176K", "192K"};
    return NameOf(frequency, names);
}

}  // namespace vemo::hdmitx

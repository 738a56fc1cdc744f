/*
 * Keeps the pixel clock, VIC, scan and sync polarity of every timing in one table, and derives
 * link rates from it. All lookups pass through FindVideoMode, whose range check turns an invalid
 * timing into null; the functions after it turn that null into kNoVic or 0.
 */
#include "hdmitx/hal/video_modes.h"

#include <iterator>

#include "base/log.h"

namespace vemo::hdmitx {
namespace {

// Rows that leave out the last two members get the defaults of VideoMode, which are progressive
// scan and no negative sync.
constexpr bool kProgressive = true;
constexpr bool kInterlaced = false;
constexpr bool kNegativeSync = true;

// The timing is the index, so the rows have to follow the order of the enumeration. A frame-packed
// row has twice the clock of its plain form, as with 148.5 MHz against 74.25 MHz for 1920x1080p24,
// and shares its VIC.
constexpr VideoMode HDMITxVideoModeTbl[] = {
    {25'175'000, 1, kProgressive, kNegativeSync},   // 640x480p60
    {27'000'000, 7, kInterlaced, kNegativeSync},    // 720x480i60
    {27'000'000, 22, kInterlaced, kNegativeSync},   // 720x576i50
    {27'000'000, 3, kProgressive, kNegativeSync},   // 720x480p60
    {27'000'000, 18, kProgressive, kNegativeSync},  // 720x576p50
    {74'250'000, 19},                               // 1280x720p50
    {74'250'000, 4},                                // 1280x720p60
    {74'250'000, 20, kInterlaced},                  // 1920x1080i50
    {74'250'000, 5, kInterlaced},                   // 1920x1080i60
    {74'250'000, 32},                               // 1920x1080p24
    {74'250'000, 33},                               // 1920x1080p25
    {74'250'000, 34},                               // 1920x1080p30
    {148'500'000, 31},                              // 1920x1080p50
    {148'500'000, 16},                              // 1920x1080p60
    {148'500'000, 32},                              // 1920x1080p24, packed
    {148'500'000, 19},                              // 1280x720p50, packed
    {148'500'000, 4},                               // 1280x720p60, packed
    {297'000'000, 93},                              // 3840x2160p24
    {297'000'000, 94},                              // 3840x2160p25
    {297'000'000, 95},                              // 3840x2160p30
    {594'000'000, 96},                              // 3840x2160p50
    {594'000'000, 97},                              // 3840x2160p60
    {297'000'000, 98},                              // 4096x2160p24
    {297'000'000, 99},                              // 4096x2160p25
    {297'000'000, 100},                             // 4096x2160p30
    {594'000'000, 101},                             // 4096x2160p50
    {594'000'000, 102},                             // 4096x2160p60
    {162'000'000, kNoVic},                          // 1600x1200p60
    {106'500'000, kNoVic},                          // 1440x900p60
    {108'000'000, kNoVic},                          // 1280x1024p60
    {65'000'000, kNoVic},                           // 1024x768p60
    {59'400'000, 60},                               // 1280x720p24
    {74'250'000, 61},                               // 1280x720p25
    {74'250'000, 62},                               // 1280x720p30
    {85'800'000, kNoVic},                           // 1366x768p60
    {83'700'000, kNoVic},                           // 1280x800p60
    {146'300'000, kNoVic},                          // 1680x1050p60
    {148'500'000, kNoVic},                          // 2560x1440p30
    {193'622'000, kNoVic},                          // 1920x1200p60
    {148'500'000, kNoVic},                          // 1920x1080p59.94
    {74'250'000, kNoVic},                           // 1920x1080p29.97
    {74'250'000, kNoVic},                           // 1280x720p59.94
    {37'125'000, kNoVic},                           // 1280x720p29.97
    {297'000'000, kNoVic},                          // 2560x1440p50
    {297'000'000, kNoVic},                          // 2560x1440p60
    {296'700'000, kNoVic},                          // 3840x2160p29.97
    {74'180'000, kNoVic},                           // 1920x1080p23.98
    {43'760'000, kNoVic},                           // 800x600p60
};
// Catches a missing or surplus row, which would let a valid timing index past the end or shift the
// rows. Two swapped rows go unnoticed.
static_assert(std::size(HDMITxVideoModeTbl) == HDMITX_TIMING_COUNT);

constexpr u32 kHzPerKhz = 1000;
constexpr u32 kPlainBits = 8;

constexpr u32 BitsPerComponent(HdmitxDepth depth) {
    switch (depth) {
    case HDMITX_DEPTH_10:
        return 10;
    case HDMITX_DEPTH_12:
        return 12;
    case HDMITX_DEPTH_16:
        return 16;
    // Takes in HDMITX_DEPTH_8 and HDMITX_DEPTH_NONE, so an unspecified depth counts as 8 bits.
    default:
        return kPlainBits;
    }
}

}  // namespace

const VideoMode* FindVideoMode(HdmitxDrvTiming timing) {
    // The pointer leads into the constant table, so it stays valid and nobody has to free it.
    return timing < HDMITX_TIMING_COUNT ? &HDMITxVideoModeTbl[timing] : nullptr;
}

Vic _KDrv_HDMITx_TimingToVic(HdmitxDrvTiming timing) {
    const VideoMode* mode = FindVideoMode(timing);
    // A timing out of range and one without a VIC end in the same message and result. For
    // 720x480p60 this gives 3, the 16:9 code, while the AVI infoframe starts from its own table,
    // which has 2.
    if (mode == nullptr || mode->vic == kNoVic) {
        CamOsPrintf("[HDMITx]: Error video timing: %d\n", timing);
        return kNoVic;
    }
    return mode->vic;
}

u32 Vemo_HDMITx_GetPixelClk_ByTiming(HdmitxDrvTiming timing, HdmitxColor color, HdmitxDepth depth) {
    const VideoMode* mode = FindVideoMode(timing);
    if (mode == nullptr) {
        return 0;
    }
    // Dividing by 1000 first keeps the product within 32 bits: 594,000 * 16 fits, but 594,000,000
    // * 10 would not. At 10 bits, 297 MHz gives 297,000 * 10 / 8 = 371,250 kHz. Fractions are
    // dropped, so 25,175 kHz at 10 bits gives 31,468.
    const u32 khz = mode->pixelClockHz / kHzPerKhz * BitsPerComponent(depth) / kPlainBits;
    // 4:2:0 needs half the rate, so 594 MHz at 8 bits comes to 297,000 kHz.
    return color == HDMITX_COLOR_YUV420 ? khz / 2 : khz;
}

}  // namespace vemo::hdmitx

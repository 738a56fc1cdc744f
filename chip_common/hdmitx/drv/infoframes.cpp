/*
 * Turns the upper layer's infoframe requests into the payload bytes that the hal takes.
 * _DrvHdmitxIfTransInfoFrameToHal copies the enable flag and the type, then hands the matching
 * part of the request to one translator, which logs it and fills in payload and length. The AVI
 * and audio translators refuse a timing or frequency outside their range before using it. Payload
 * bytes that a translator does not write keep what the frame held on entry.
 */
#include "hdmitx/drv/infoframes.h"

#include <algorithm>

#include "hdmitx/debug.h"
#include "hdmitx/drv/translate.h"
#include "hdmitx/hal/packets.h"

namespace vemo::hdmitx {
namespace {

// By HdmitxTiming. Not the driver's own tables: the timings after these have no VIC here, even where the standard has.
constexpr Vic _gu8AviVicTbl[VEMO_HDMITX_TIMING_COUNT] = {2, 17, 4, 19, 32, 33, 34, 31, 16, 0, 0, 0, 96, 97};

// Built at compile time: the first two timings get the SMPTE 170M picture, the run from 720p60 to
// 1440p30 the wide BT.709 one, and any timing outside these keeps 0.
constexpr auto _gu8AviCmrTbl = [] {
    std::array<u8, VEMO_HDMITX_TIMING_COUNT> table{avi::kSmpte170Picture, avi::kSmpte170Picture};
    for (HdmitxTiming timing = VEMO_HDMITX_1280X720P60; timing <= VEMO_HDMITX_2560X1440P30; ++timing) {
        table[timing] = avi::kWide709Picture;
    }
    return table;
}();

constexpr u8 kAudioPayloadBytes = 7;

constexpr const char* kScanNames[] = {"NO_DATA", "OVERSCAN", "UNDERSCAN", "FUTURE"};
constexpr const char* kAspectNames[] = {"INVALID", "4To3", "16To9", "21To9"};
constexpr const char* kColorimetryNames[] = {"NO_DATA", "SMPTE170M", "ITUR709", "EXTEND"};
constexpr const char* kExtColorimetryNames[] = {"XVYCC601", "XVYCC709",   "SYCC601",   "ADOBEYCC601",
                                                "ADOBERGB", "BT2020CYCC", "BT2020YCC", "BT2020RGB"};
constexpr const char* kRangeNames[] = {"LIMIT", "FULL"};
constexpr const char* kCodingNames[] = {"PCM", "NON_PCM"};

const char* AfdName(HdmitxAfd afd) {
    constexpr const char* kNames[] = {"SameAsPictureAR", "4_3_Center", "16_9_Center", "14_9_Center"};
    // The names start at HDMITX_AFD_SAME_AS_PICTURE, so that value is taken off to get an index
    // from 0. The "other" value has no place in the list and is dealt with first.
    return afd == HDMITX_AFD_OTHER ? "Other" : NameOf(afd - HDMITX_AFD_SAME_AS_PICTURE, kNames);
}

// The two flags are read differently: any nonzero bAfdPresent counts as set, while bA0 has to be
// exactly 1.
AviParameters ParametersOf(const VemoHdmitxAviInfo& info) {
    return {
        .color = DriverColor(info.enColor),
        .timing = DriverTiming(info.enTiming),
        .picture{
            .bAfdValid = info.bAfdPresent != 0,
            .bA0 = info.bA0 == 1,
            .enColorimetry = info.enColorimetry,
            .enExtColorimetry = info.enExtColorimetry,
            .enYccQuantRange = info.enQuantRange,
            .enAfd = info.enAfd,
            .enScanInfo = info.enScanInfo,
            .enAspectRatio = info.enAspect,
        },
    };
}

// The code 0 means "the format's default".
u8 RgbRangeBits(HdmitxRange range) {
    // Limited range, 0, becomes code 1 and full range, 1, becomes code 2. A value above these
    // falls back to the default.
    return range <= HDMITX_RANGE_FULL ? avi::kRgbRange.Put(range + 1) : 0;
}

bool __DrvHdmitxIfTransAviInfoFrame(const VemoHdmitxAviInfo& info, HalHdmitxInfoFrameConfig& frame) {
    using namespace avi;
    HDMITX_TRACE(HDMITX_DEBUG_INTERFACE, "%s A0=%d %s %d %s %s %s %s %s %s\n", NameOf(info.enScanInfo, kScanNames),
                 info.bA0, ColorName(info.enColor), info.bAfdPresent, AfdName(info.enAfd),
                 NameOf(info.enAspect, kAspectNames), NameOf(info.enColorimetry, kColorimetryNames),
                 NameOf(info.enExtColorimetry, kExtColorimetryNames), TimingName(info.enTiming),
                 NameOf(info.enQuantRange, kRangeNames));
    // Has to come before the two tables below, which are indexed by the timing without a further
    // test.
    if (info.enTiming >= VEMO_HDMITX_TIMING_COUNT) {
        return false;
    }
    const AviParameters parameters = ParametersOf(info);
    const Vic timingVic = _gu8AviVicTbl[info.enTiming];
    const std::optional<Vic> vic = VicInAspect(parameters, timingVic);
    // Not a failure: the error is logged, and the frame goes out with the timing's ordinary VIC
    // from the table.
    if (!vic) {
        HDMITX_ERROR("%s %d:: Invalid VIC Code for 21:9 Aspect Ratio!!!\r\n");
    }

    frame.length = kPayloadBytes;
    frame.payload[kFormatByte] = FormatByte(parameters);
    frame.payload[kPictureByte] = PictureByte(parameters, _gu8AviCmrTbl[info.enTiming]);
    frame.payload[kColorimetryByte] = ExtColorimetryBits(parameters);
    frame.payload[kVicByte] = vic.value_or(timingVic);
    // The range has a different place for each kind of colour. For RGB it shares a byte with the
    // extended colorimetry, so it is merged in after that byte was assigned; for the YCC formats
    // it has a byte to itself.
    if (info.enColor == VEMO_HDMITX_COLOR_RGB444) {
        frame.payload[kColorimetryByte] |= RgbRangeBits(info.enQuantRange);
    } else {
        frame.payload[kRangeByte] = YccRangeBits(info.enQuantRange);
    }
    return true;
}

void __DrvHdmitxIfTransSpdInfoFrame(const VemoHdmitxSpdInfo& info, HalHdmitxInfoFrameConfig& frame) {
    // The precisions stop the log at the end of each field, so the names need no terminator.
    HDMITX_TRACE(HDMITX_DEBUG_INTERFACE, "Vendor:%.8s, Product:%.16s\n", info.vendor, info.product);
    // Both names are copied at their full array size, and the device type goes right behind them.
    // With 8 and 16 bytes of names it lands at index 24, so the sizes of the two arrays fix the
    // layout.
    auto next = std::ranges::copy(info.vendor, frame.payload.begin()).out;
    next = std::ranges::copy(info.product, next).out;
    *next = kSpdDigitalSetTopBox;
    frame.length = kSpdPayloadBytes;
}

bool __DrvHdmixIfTransAudioInfoFrame(const VemoHdmitxAudioInfo& info, HalHdmitxInfoFrameConfig& frame) {
    HDMITX_TRACE(HDMITX_DEBUG_INTERFACE, "Ch_%d, %s %s\n", info.u32Channels, NameOf(info.enCode, kCodingNames),
                 AudioFrequencyName(info.enFreq, "UNKNOWN_SAMPLE"));
    // Keeps an unknown frequency from reaching ChannelStatusOf.
    if (info.enFreq >= HDMITX_AUDIO_FREQ_COUNT) {
        return false;
    }
    // The payload is made of channel status bytes, worked out from the channel count, the coding
    // and the sampling frequency.
    std::ranges::copy(ChannelStatusOf({info.u32Channels, info.enCode, info.enFreq}), frame.payload.begin());
    frame.length = kAudioPayloadBytes;
    return true;
}

}  // namespace

bool _DrvHdmitxIfTransInfoFrameToHal(const VemoHdmitxInfoFrameConfig& config, HalHdmitxInfoFrameConfig& frame) {
    // Set before the type is looked at, so a frame that comes back with false is already partly
    // filled and must not be sent.
    frame.bEn = config.bEn;
    frame.enType = config.enType;
    // Only the part of the request that belongs to the type is read, so the caller need not fill
    // in the others.
    switch (config.enType) {
    case VEMO_HDMITX_INFOFRAME_AVI:
        return __DrvHdmitxIfTransAviInfoFrame(config.stAvi, frame);
    case VEMO_HDMITX_INFOFRAME_SPD:
        __DrvHdmitxIfTransSpdInfoFrame(config.stSpd, frame);
        return true;
    case VEMO_HDMITX_INFOFRAME_AUDIO:
        return __DrvHdmixIfTransAudioInfoFrame(config.stAudio, frame);
    default:
        VEMO_ERROR("Unknown InforFrame Type %d\n", config.enType);
        return false;
    }
}

}  // namespace vemo::hdmitx

/*
 * Builds the AVI infoframe bytes that depend on how the picture is described, and picks the VIC
 * that goes with its aspect ratio. The timing supplies a starting picture byte and a VIC, and the
 * frame's own settings are laid over them. For 64:27 the VIC passes through two steps: first the
 * 16:9 code that the timing tables leave out, then its ultra-wide partner. All functions are pure,
 * and writing the bytes is up to the caller.
 */
#include "hdmitx/hal/avi.h"

#include <algorithm>

namespace vemo::hdmitx::avi {
namespace {

struct VicPair {
    Vic wide;       // 16:9
    Vic ultraWide;  // 64:27
};

// The distance between partners varies, 60 to 65 but 19 to 68, so they are listed rather than
// computed.
constexpr VicPair kUltraWidePairs[] = {
    {60, 65}, {61, 66}, {62, 67}, {19, 68}, {4, 69},   {41, 70},  {47, 71},  {32, 72},  {33, 73},  {34, 74},
    {31, 75}, {16, 76}, {64, 77}, {63, 78}, {93, 103}, {94, 104}, {95, 105}, {96, 106}, {97, 107},
};

// 1680x720 and 2560x1080, which are 64:27 to begin with.
constexpr Vic kFirstUltraWideOnly = 79;
constexpr Vic kLastUltraWideOnly = 92;

// At 16:9 these are announced by an HDMI VIC instead, so the infoframe tables have no VIC for them.
constexpr Vic WideVic(HdmitxDrvTiming timing, Vic ofTiming) {
    switch (timing) {
    case HDMITX_3840X2160P24:
        return 93;
    case HDMITX_3840X2160P25:
        return 94;
    case HDMITX_3840X2160P30:
    case HDMITX_3840X2160P2997:
        return 95;
    default:
        return ofTiming;
    }
}

// VIC 16 gives 76, 80 is ultra-wide already and comes back unchanged, and 1 gives nothing.
std::optional<Vic> UltraWideVic(Vic vic) {
    if (vic >= kFirstUltraWideOnly && vic <= kLastUltraWideOnly) {
        return vic;
    }
    const VicPair* pair = std::ranges::find(kUltraWidePairs, vic, &VicPair::wide);
    return pair != std::end(kUltraWidePairs) ? std::optional(pair->ultraWide) : std::nullopt;
}

}  // namespace

u8 FormatByte(const AviParameters& frame) {
    return kColor.Put(frame.color) | kActiveFormatPresent.Put(frame.picture.bA0) | frame.picture.enScanInfo;
}

u8 PictureByte(const AviParameters& frame, u8 ofTiming) {
    const AviPicture& picture = frame.picture;
    u32 byte = ofTiming;
    // Other timings keep the aspect ratio that their starting byte carries; or-ing a second one
    // into the same two bits would mix them.
    if (IsStandardDefinition(frame.timing)) {
        byte |= kAspect.Put(picture.enAspectRatio);
    }
    if (picture.bAfdValid) {
        byte |= kActiveFormat.Put(picture.enAfd);
    }
    if (picture.enColorimetry != HDMITX_COLORIMETRY_OF_TIMING) {
        // The old field is cleared first. In CTA-861 SMPTE 170M is 1 and BT.709 is 2, and or-ed
        // together they would read 3, which means extended colorimetry.
        byte = (byte & ~kColorimetry.Mask()) | kColorimetry.Put(picture.enColorimetry);
    }
    return byte;
}

// Values past BT2020YCC are lowered to it, so an out-of-range setting cannot spill out of the
// field.
u8 ExtColorimetryBits(const AviParameters& frame) {
    return kExtColorimetry.Put(std::min<u32>(frame.picture.enExtColorimetry, HDMITX_EXT_BT2020YCC));
}

u8 YccRangeBits(HdmitxRange range) {
    constexpr u32 kReservedRange = 3;
    return kYccRange.Put(range <= HDMITX_RANGE_FULL ? range : kReservedRange);
}

std::optional<Vic> VicInAspect(const AviParameters& frame, Vic ofTiming) {
    if (frame.picture.enAspectRatio == HDMITX_ASPECT_21_9) {
        // 3840x2160p24 becomes 93 in WideVic and then 103; looked up with the timing's own VIC it
        // would miss that pair.
        return UltraWideVic(WideVic(frame.timing, ofTiming));
    }
    if (frame.picture.enAspectRatio == HDMITX_ASPECT_16_9 && IsStandardDefinition(frame.timing)) {
        // CTA-861 numbers the 16:9 form of these modes right after the 4:3 one, as with 2 and 3
        // for 720x480p60, so ofTiming must be the 4:3 code.
        return ofTiming + 1;
    }
    return ofTiming;
}

}  // namespace vemo::hdmitx::avi

// The AVI infoframe of CTA-861: what the driver's own and the caller's have in common.
#pragma once

#include <optional>

#include "base/registers.h"
#include "hdmitx/hal/video_modes.h"

namespace vemo::hdmitx {

// How the picture is described to the sink.
struct AviPicture {
    bool bAfdValid;
    bool bA0;
    HdmitxColorimetry enColorimetry;
    HdmitxExtColorimetry enExtColorimetry;
    HdmitxRange enYccQuantRange;
    HdmitxAfd enAfd;
    HdmitxScan enScanInfo;
    HdmitxAspect enAspectRatio;
};

struct AviParameters {
    HdmitxColor color;
    HdmitxDrvTiming timing;
    AviPicture picture;
};

namespace avi {

constexpr size_t kPayloadBytes = 13;

// Places in the payload, which starts with PB1, and the fields of each byte.
constexpr u32 kFormatByte = 0;
constexpr Bits kActiveFormatPresent = Bit(4);
constexpr Bits kColor{5, 7};

constexpr u32 kPictureByte = 1;
constexpr Bits kActiveFormat{0, 3};
constexpr Bits kAspect{4, 5};
constexpr Bits kColorimetry{6, 7};

constexpr u32 kColorimetryByte = 2;
constexpr Bits kRgbRange{2, 3};
constexpr Bits kExtColorimetry{4, 6};

constexpr u32 kVicByte = 3;
constexpr Bits kVic{0, 6};

constexpr u32 kRangeByte = 4;
constexpr Bits kPixelRepetition{0, 3};
constexpr Bits kYccRange{6, 7};

// The two picture bytes that timings start from.
constexpr u8 kSmpte170Picture =
    kColorimetry.Put(HDMITX_COLORIMETRY_SMPTE170M) | kActiveFormat.Put(HDMITX_AFD_SAME_AS_PICTURE);
constexpr u8 kWide709Picture = kColorimetry.Put(HDMITX_COLORIMETRY_ITUR709) | kAspect.Put(HDMITX_ASPECT_16_9) |
                               kActiveFormat.Put(HDMITX_AFD_SAME_AS_PICTURE);

u8 FormatByte(const AviParameters& frame);
u8 PictureByte(const AviParameters& frame, u8 ofTiming);
// These two give their field in its place.
u8 ExtColorimetryBits(const AviParameters& frame);
u8 YccRangeBits(HdmitxRange range);

// The timing's VIC in the frame's aspect ratio. Nothing when that is 64:27 and the timing has no such form.
std::optional<Vic> VicInAspect(const AviParameters& frame, Vic ofTiming);

}  // namespace avi
}  // namespace vemo::hdmitx

// What the driver knows of each timing.
#pragma once

#include <vemo/hdmitx_api.h>

namespace vemo::hdmitx {

// A video identification code of CTA-861.
using Vic = u8;
constexpr Vic kNoVic = 0;

struct VideoMode {
    u32 pixelClockHz;
    Vic vic;  // of the 16:9 form, where there are two
    bool progressive = true;
    bool negativeSync = false;
};

// Null for an invalid timing.
const VideoMode* FindVideoMode(HdmitxDrvTiming timing);

// Logs a timing that has no VIC.
Vic _KDrv_HDMITx_TimingToVic(HdmitxDrvTiming timing);

// The TMDS character rate in kHz; 0 for an invalid timing.
u32 Vemo_HDMITx_GetPixelClk_ByTiming(HdmitxDrvTiming timing, HdmitxColor color, HdmitxDepth depth);

constexpr bool IsHdmi(HdmitxMode mode) {
    return (mode & HDMITX_MODE_HDMI) != 0;
}

constexpr bool IsDeep(HdmitxDepth depth) {
    return depth != HDMITX_DEPTH_NONE && depth != HDMITX_DEPTH_8;
}

constexpr bool Has2160Lines(HdmitxDrvTiming timing) {
    return timing >= HDMITX_3840X2160P24 && timing <= HDMITX_4096X2160P60;
}

constexpr bool Runs594Mhz(HdmitxDrvTiming timing) {
    return timing == HDMITX_3840X2160P50 || timing == HDMITX_3840X2160P60 || timing == HDMITX_4096X2160P50 ||
           timing == HDMITX_4096X2160P60;
}

constexpr bool IsFramePacked(HdmitxDrvTiming timing) {
    return timing >= HDMITX_1920X1080P24_PACKED && timing <= HDMITX_1280X720P60_PACKED;
}

// These come in 4:3 and in 16:9, with consecutive VICs.
constexpr bool IsStandardDefinition(HdmitxDrvTiming timing) {
    return timing >= HDMITX_720X480I60 && timing <= HDMITX_720X576P50;
}

}  // namespace vemo::hdmitx

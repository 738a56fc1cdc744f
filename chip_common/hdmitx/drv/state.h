// The state of the chip's one transmitter. The driver semaphore guards it.
#pragma once

#include "hdmitx/drv/sink.h"
#include "hdmitx/hal/packets.h"
#include "hdmitx/hal/transmitter.h"

namespace vemo::hdmitx {

enum class LinkState : u32 { Idle = 0, CheckEdid = 1, Transmit = 3, Done = 4 };

// What the caller has asked for, or the sink's EDID has chosen, as it is after start-up.
struct OutputSettings {
    bool bTurnOn = false;
    bool bTmdsEn = true;
    bool bVideoOn = true;
    bool bAudioOn = true;
    bool bAvMuteOn = false;
    bool bCscOn = false;
    bool bRBSwap = false;
    bool bCecOn = true;

    HdmitxMode enOutputMode = HDMITX_MODE_DVI;
    bool bForceOutputMode = false;
    HdmitxMode enForceOutputMode = HDMITX_MODE_HDMI;

    HdmitxDrvTiming enOutputTiming = HDMITX_720X480P60;
    HdmitxDepth enDeepColor = HDMITX_DEPTH_NONE;
    HdmitxColor enInColor = HDMITX_COLOR_RGB;
    HdmitxColor enOutColor = HDMITX_COLOR_RGB;
    HdmitxRange enInRange = HDMITX_RANGE_LIMITED;
    HdmitxRange enOutRange = HDMITX_RANGE_LIMITED;
    bool bForceOutputColor = false;
    HdmitxColor enForceOutColor = HDMITX_COLOR_RGB;

    AviPicture picture{
        .bAfdValid = false,
        .bA0 = true,
        .enColorimetry = HDMITX_COLORIMETRY_OF_TIMING,
        .enExtColorimetry = HDMITX_EXT_XVYCC601,
        .enYccQuantRange = HDMITX_RANGE_LIMITED,
        .enAfd = HDMITX_AFD_SAME_AS_PICTURE,
        .enScanInfo = HDMITX_SCAN_NO_DATA,
        .enAspectRatio = HDMITX_ASPECT_4_3,
    };
    AudioFormat audio{kStereo, HDMITX_AUDIO_PCM, HDMITX_AUDIO_48K};

    std::array<u8, 6> au8AnalogTuning{};
    HdmitxDriveCurrent au8DrvCur{};
};

// How far the link has come.
struct LinkProgress {
    LinkState enFsmState = LinkState::Idle;
    LinkState enPrevFsmState = LinkState::Idle;
    RxStatus u32PrevRxStatus = 0;  // the last one that was acted on
    bool bEdidRdy = false;
    bool bRxBypass = false;
};

// A suspend saves a copy of it.
struct HdmitxDrvState : OutputSettings, LinkProgress {
    bool bSscEn = false;
    SinkRecord sink{};
};

// Set by every hot plug, and cleared by an unplug or a good EDID.
extern constinit bool bCheckEDID;

// While these are set, nobody changes the TMDS lanes or AV mute.
extern constinit bool g_bDisableTMDSCtrl;
extern constinit bool g_bDisableAvMuteCtrl;

}  // namespace vemo::hdmitx

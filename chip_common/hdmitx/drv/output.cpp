/*
 * Applies picture, colour, audio and packet settings to the link and remembers them in
 * HdmitxDrvState. An operation typically updates the state first, because the helpers that fill
 * packets read their contents from it, then calls the Vemo_HDMITx functions and sends the packets
 * concerned. Filling a packet's parameters and sending it are separate steps, and some operations
 * do only the first. Flags kept outside the state can hold back lane switching, AV mute and the
 * stopping of the vendor packet.
 */
#include "hdmitx/drv/output.h"

#include "hdmitx/debug.h"
#include "hdmitx/drv/core.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

// In milliseconds.
constexpr u32 kSignalGapMs = 20;

// Every change of mode stops the vendor infoframe, unless the caller has asked for that packet itself.
constinit bool g_bDisableVSInfo = true;

// Colour, timing and picture are handed over together, so the caller must have stored its change
// in `tx` already. Nothing is sent here.
void KDrv_HDMITx_SetAVIInfoPktPara(const HdmitxDrvState& tx) {
    Vemo_HDMITx_SetAVIInfoParameter({tx.enOutColor, tx.enOutputTiming, tx.picture});
}

void KDrv_HDMITx_SetAudInfoPktPara(const HdmitxDrvState& tx) {
    Vemo_HDMITx_SetAudioInfoParameter(tx.audio);
}

void RenewAviInfoFrame(const HdmitxDrvState& tx) {
    KDrv_HDMITx_SetAVIInfoPktPara(tx);
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_AVI);
}

void SwitchLanes(bool on) {
    // With the flag set the lanes stay as they are, though KDrv_HDMITx_SetTMDSOnOff still records
    // the wanted state in bTmdsEn.
    if (!g_bDisableTMDSCtrl) {
        Vemo_HDMITx_SetTMDSOnOff(on);
    }
}

constexpr bool IsYcc(HdmitxColor color) {
    return color != HDMITX_COLOR_RGB;
}

}  // namespace

constinit bool g_bDisableTMDSCtrl = false;
constinit bool g_bDisableAvMuteCtrl = false;

void KDrv_HDMITx_SetTMDSOnOff(HdmitxDrvState& tx, bool on) {
    tx.bTmdsEn = on;
    SwitchLanes(on);
}

void KDrv_HDMITx_SetGCPParameter(const HdmitxDrvState& tx) {
    Vemo_HDMITx_SetGCPParameter(tx.bAvMuteOn);
}

void KDrv_HDMITx_SetAVMUTE(HdmitxDrvState& tx, bool on) {
    // Returns before bAvMuteOn changes, so with the flag set the state keeps the last mute that
    // was really requested of the hardware.
    if (g_bDisableAvMuteCtrl) {
        return;
    }
    tx.bAvMuteOn = on;
    KDrv_HDMITx_SetGCPParameter(tx);
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_GENERAL_CONTROL);
    HDMITX_LOG("%s", on ? "\nKDrv_HDMITx_SetAVMUTE \n" : "\nKDrv_HDMITx_ClearAVMUTE \n");
}

void KDrv_HDMITx_AnalogDrvCur(HdmitxDrvState& tx, const HdmitxDriveCurrent& drive) {
    const auto& [tap1, tap2, powerDown] = drive;
    HDMITX_LOG("%s %d, (%x %x %x %x), (%x %x %x %x) (%x %x %x)\n", __func__, __LINE__, tap1[0], tap1[1], tap1[2],
               tap1[3], tap2[0], tap2[1], tap2[2], tap2[3], powerDown[0], powerDown[1], powerDown[2]);
    // Kept because KDrv_HDMITx_SetVideoOutputMode passes it on again with each new timing.
    tx.au8DrvCur = drive;
    Vemo_HDMITx_SetAnalogDrvCur(drive);
}

void TakeForcedMode(HdmitxDrvState& tx) {
    tx.enOutputMode = tx.enForceOutputMode;
    // Modes below HDMITX_MODE_HDMI are the DVI ones, and DVI carries RGB only.
    if (tx.enOutputMode < HDMITX_MODE_HDMI) {
        tx.sink.bSupportAI = false;
        tx.enOutColor = HDMITX_COLOR_RGB;
    }
}

void KDrv_HDMITx_SetHDMITxMode(HdmitxDrvState& tx, HdmitxMode mode) {
    tx.enOutputMode = mode;
    if (tx.bForceOutputMode) {
        // Comes before `hdmi` is worked out, so that audio, hardware mode and packets all follow
        // the forced mode and not the requested one.
        TakeForcedMode(tx);
    }
    const bool hdmi = IsHdmi(tx.enOutputMode);
    // Only the flag changes here. KDrv_HDMITx_SetAudioOnOff is what switches the audio hardware
    // and its packets.
    tx.bAudioOn = hdmi;
    Vemo_HDMITx_SetHDMImode(hdmi, tx.enDeepColor);
    // A DVI link gets none of the packets below.
    if (!hdmi) {
        HDMITX_LOG("KDrv_HDMITx_SetHDMITxMode: DVI mode = %d \n", tx.enOutputMode);
        return;
    }
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_GENERAL_CONTROL);
    if (g_bDisableVSInfo) {
        Vemo_HDMITx_SendPacket(HDMITX_PACKET_VENDOR, HDMITX_SEND_STOP);
    }
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_SPD);
    HDMITX_LOG("KDrv_HDMITx_SetHDMITxMode: HDMI mode = %d \n", tx.enOutputMode);
}

void KDrv_HDMITx_ForceHDMIOutputMode(HdmitxDrvState& tx, bool force, HdmitxMode mode) {
    tx.bForceOutputMode = force;
    // Lifting the force leaves the output mode as it is. The next KDrv_HDMITx_SetHDMITxMode is the
    // first to use its own mode again.
    if (!force) {
        return;
    }
    tx.enForceOutputMode = mode;
    // Changes the state alone; the hardware mode follows with KDrv_HDMITx_SetHDMITxMode.
    TakeForcedMode(tx);
    // A DVI mode has just changed the colour to RGB, so the AVI parameters have to be filled
    // again.
    if (mode < HDMITX_MODE_HDMI) {
        KDrv_HDMITx_SetAVIInfoPktPara(tx);
    }
}

bool KDrv_HDMITx_ColorandRange_Transform(HdmitxDrvState& tx, HdmitxColor in, HdmitxColor out, HdmitxRange inRange,
                                         HdmitxRange outRange) {
    // Stored ahead of the check below, and read again by KDrv_HDMITx_SetVideoOnOff, which repeats
    // the transform with these values.
    tx.enInColor = in;
    tx.enOutColor = out;
    tx.enInRange = inRange;
    tx.enOutRange = outRange;
    tx.picture.enYccQuantRange = outRange;
    KDrv_HDMITx_SetAVIInfoPktPara(tx);

    // YCC is refused only when the sink is not HDMI and no output colour is forced. A forced
    // colour passes whatever the sink is.
    if (IsYcc(out) && !tx.sink.bHdmiSink && !tx.bForceOutputColor) {
        HDMITX_LOG("DVI mode needs RGB only\r\n");
        return false;
    }
    // A blanked picture is black in RGB, whatever comes in.
    const HdmitxColor source = tx.bVideoOn ? in : HdmitxColor{HDMITX_COLOR_RGB};
    const bool converted = Vemo_HDMITx_ColorandRange_Transform(source, out);
    // Conversion is needed when the ranges differ or when just one side is YCC. With equal ranges,
    // YCC in and RGB out switch it on. If the video is off the source counts as RGB, so the same
    // request leaves it off.
    tx.bCscOn = inRange != outRange || IsYcc(source) != IsYcc(out);
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_AVI);
    return converted;
}

bool KDrv_HDMITx_SetColorFormat(HdmitxDrvState& tx, HdmitxColor in, HdmitxColor out) {
    HDMITX_LOG("B InColor = %x, OutColor = %x\r\n", in, out);
    // Changes the colours alone, so the ranges last stored are used again.
    return KDrv_HDMITx_ColorandRange_Transform(tx, in, out, tx.enInRange, tx.enOutRange);
}

bool KDrv_HDMITx_ForceHDMIOutputColorFormat(HdmitxDrvState& tx, bool force, HdmitxColor color) {
    if (!force) {
        // The output colour stays as it was forced until another operation sets it.
        tx.bForceOutputColor = false;
        return true;
    }
    // YCC cannot be forced on a DVI link. The test comes first, so a refusal leaves the earlier
    // force in effect.
    if (IsYcc(color) && tx.enOutputMode < HDMITX_MODE_HDMI) {
        CamOsPrintf("Set force output color format failed!\n");
        return false;
    }
    tx.bForceOutputColor = true;
    tx.enForceOutColor = color;
    tx.enOutColor = color;
    tx.bCscOn = !IsYcc(color) && IsYcc(tx.enInColor);
    // Fills the parameters without sending them. They go out with the next AVI packet.
    KDrv_HDMITx_SetAVIInfoPktPara(tx);
    return true;
}

void KDrv_HDMITx_SetDeepColorMode(HdmitxDrvState& tx, HdmitxDepth depth) {
    // The general control parameters take only the mute flag, so the depth reaches the hardware
    // when KDrv_HDMITx_SetHDMITxMode or KDrv_HDMITx_SetVideoOutputMode passes it on.
    tx.enDeepColor = depth;
    KDrv_HDMITx_SetGCPParameter(tx);
}

void KDrv_HDMITx_SetVideoOutputMode(HdmitxDrvState& tx, HdmitxDrvTiming timing) {
    tx.enOutputTiming = timing;
    KDrv_HDMITx_SetAVIInfoPktPara(tx);
    if (timing >= HDMITX_TIMING_COUNT) {
        CamOsPrintf("[%s][%d] Unsupport HDMI mode 0x%08x\n", __func__, __LINE__, timing);
        return;
    }
    // The stored depth and drive current go along with the timing, so a change to either should be
    // stored before this call.
    Vemo_HDMITx_SetVideoOutputMode(timing, tx.enDeepColor, tx.au8DrvCur);
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_AVI);
}

void KDrv_HDMITx_SetVideoOnOff(HdmitxDrvState& tx, bool on) {
    // Must be stored before the transform, which picks the source colour by it. Switching off with
    // YCC input thus converts from RGB, and switching on goes back to the real input colour.
    tx.bVideoOn = on;
    KDrv_HDMITx_ColorandRange_Transform(tx, tx.enInColor, tx.enOutColor, tx.enInRange, tx.enOutRange);
    Vemo_HDMITx_SetVideoOnOff(on);
}

void KDrv_HDMITx_SetVideoOutputAsepctRatio(HdmitxDrvState& tx, HdmitxAspect aspect) {
    tx.picture.enAspectRatio = aspect;
    RenewAviInfoFrame(tx);
    // The 64:27 formats have no HDMI VIC.
    if (aspect == HDMITX_ASPECT_21_9) {
        // The HDMI VIC travels in the vendor packet, so a packet left from an earlier format would
        // contradict the AVI one.
        Vemo_HDMITx_SendPacket(HDMITX_PACKET_VENDOR, HDMITX_SEND_STOP);
    }
}

void KDrv_HDMITx_SetVideoOutputOverscan_AFD(HdmitxDrvState& tx, bool a0, bool afdValid, HdmitxScan scan,
                                            HdmitxAfd afd) {
    tx.picture.bA0 = a0;
    tx.picture.bAfdValid = afdValid;
    tx.picture.enScanInfo = scan;
    tx.picture.enAfd = afd;
    // The four fields go out together in one packet, so the sink does not see a half-changed set.
    RenewAviInfoFrame(tx);
}

void KDrv_HDMITx_SetAVIInfoColorimetry(HdmitxDrvState& tx, HdmitxColorimetry colorimetry) {
    tx.picture.enColorimetry = colorimetry;
    KDrv_HDMITx_SetAVIInfoPktPara(tx);
}

void KDrv_HDMITx_SetAVIInfoExtColorimetry(HdmitxDrvState& tx, HdmitxExtColorimetry colorimetry, HdmitxRange yccRange) {
    tx.picture.enExtColorimetry = colorimetry;
    tx.picture.enYccQuantRange = yccRange;
    // The extended value counts only when the main colorimetry field says "extended", so that
    // field is set with it. The call also fills the parameters, once all three fields are stored.
    KDrv_HDMITx_SetAVIInfoColorimetry(tx, HDMITX_COLORIMETRY_EXTENDED);
}

void KDrv_HDMITx_SetAudioOnOff(HdmitxDrvState& tx, bool on) {
    tx.bAudioOn = on;
    KDrv_HDMITx_SetAudInfoPktPara(tx);
    Vemo_HDMITx_SetAudioOnOff(on);
    // These three carry the sound and follow the switch: sent every frame while it is on, stopped
    // when it is off.
    for (const HdmitxPacket type : {HDMITX_PACKET_AUDIO_CLOCK, HDMITX_PACKET_AUDIO_SAMPLE, HDMITX_PACKET_AUDIO}) {
        Vemo_HDMITx_SendPacket(type, on ? HDMITX_SEND_EVERY_FRAME : HDMITX_SEND_STOP);
    }
    // Stopped in both cases, so a caller that wants one of them must ask for it again after
    // switching audio.
    for (const HdmitxPacket type : {HDMITX_PACKET_CONTENT_PROTECTION, HDMITX_PACKET_ISRC1, HDMITX_PACKET_ISRC2}) {
        Vemo_HDMITx_SendPacket(type, HDMITX_SEND_STOP);
    }
}

void KDrv_HDMITx_SetAudioFrequency(HdmitxDrvState& tx, HdmitxAudioFreq frequency) {
    tx.audio.enAudioFreq = frequency;
    KDrv_HDMITx_SetAudInfoPktPara(tx);
    Vemo_HDMITx_SetAudioFrequency(tx.audio);
    // With audio off the new rate is stored and programmed but no packet is sent, so a change of
    // rate does not start the packets again. KDrv_HDMITx_SetAudioOnOff sends them later.
    if (tx.bAudioOn) {
        Vemo_HDMITx_SendPacket(HDMITX_PACKET_AUDIO_CLOCK);
        Vemo_HDMITx_SendPacket(HDMITX_PACKET_AUDIO);
    }
}

void KDrv_HDMITx_Set_VS_InfoFrame(HdmitxDrvState& tx, const VendorParameters& parameters) {
    Vemo_HDMITx_SetVSInfoParameter(parameters);
    Vemo_HDMITx_SendPacket(HDMITX_PACKET_VENDOR);

    // A gap in the signal makes the sink look at the format again.
    KDrv_HDMITx_SetAVMUTE(tx, true);
    // Goes through SwitchLanes so that bTmdsEn is not touched by the short gap. The mute goes on
    // before the lanes drop and comes off after they return, which hides the break. If lane
    // switching is disabled, the mute and the 20 ms wait still take place.
    SwitchLanes(false);
    DrvHdmitxOsMsDelay(kSignalGapMs);
    SwitchLanes(true);
    KDrv_HDMITx_SetAVMUTE(tx, false);
}

bool KDrv_HDMITx_PKT_User_Define(HdmitxPacket type, bool userDefined, HdmitxSendMode mode, u8 flag) {
    // Comes first, so a refused type changes neither the flag nor what is being sent.
    if (!Vemo_HDMITx_PKT_User_Define(type, userDefined, mode, flag)) {
        return false;
    }
    if (type == HDMITX_PACKET_VENDOR) {
        // A vendor packet asked for in every frame survives later mode changes. Any other send
        // mode lets KDrv_HDMITx_SetHDMITxMode stop it again.
        g_bDisableVSInfo = mode != HDMITX_SEND_EVERY_FRAME;
    }
    if (KDrv_HDMITx_GetStatus().bInitialized) {
        Vemo_HDMITx_SendPacket(type, mode);
    }
    return true;
}

}  // namespace vemo::hdmitx

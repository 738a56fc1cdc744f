#include "hdmitx/drv/query.h"

#include "base/math.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/translate.h"
#include "hdmitx/hal/packets.h"
#include "hdmitx/os.h"

#define QUERY_TRACE(...) HDMITX_TRACE(HDMITX_DEBUG_QUERIES, __VA_ARGS__)

namespace vemo::hdmitx {
namespace {

using enum QueryResult;

constexpr u32 kPollPeriodMs = 10;
constexpr u32 kLinkWaitMs = 500;

constexpr u32 kAttrBegun = 1 << 0;
constexpr u32 kAttrEnded = 1 << 2;

constexpr const char* kModeNames[] = {"DVI", "UNKNOWN", "HDMI", "UNKNOWN", "AUTO"};
constexpr const char* kDepthNames[] = {"NO_ID", "24Bits", "30Bits", "36Bits", "48Bits"};
constexpr const char* kChannelNames[] = {"CH_2", "CH_8"};
constexpr const char* kCodingNames[] = {"PCM", "NONPCM"};
constexpr const char* kSourceNames[] = {"PCM", "DSD", "HBR", "NA"};

struct InfoFrameKind {
    HdmitxPacket packet;
    size_t mostBytes;
    const char* name;  // null for one that the log leaves out
};

// By VEMO_HDMITX_INFOFRAME_.
constexpr InfoFrameKind kInfoFrameKinds[] = {
    {HDMITX_PACKET_AVI, avi::kPayloadBytes, "AVI"},
    {HDMITX_PACKET_SPD, kSpdPayloadBytes, nullptr},
    {HDMITX_PACKET_AUDIO, kChannelStatusBytes, "AUDIO"},
};

QueryResult NoteInit(HdmitxCtxEntry& entry) {
    HdmitxHalCtx& context = *entry.pHalCtx;
    context.bInit = true;
    context.bAvMute = true;
    context.bSignal = false;
    QUERY_TRACE("Init:%d, Video:%d, Audio:%d, AvMute:%d, Singal:%d\n", context.bInit, context.bVideo, context.bAudio,
                context.bAvMute, context.bSignal);
    return Accepted;
}

// A Set function has no result, so `bInit` tells of a failure.
void StartTransmitter(HdmitxCtxEntry& entry) {
    HdmitxHalCtx& context = *entry.pHalCtx;
    context.bInit = KApi_HDMITx_Init();
    if (context.bInit) {
        KApi_HDMITx_SetVideoOnOff(context.bVideo);
        KApi_HDMITx_SetAudioOnOff(context.bAudio);
        KApi_HDMITx_SetTMDSOnOff(context.bSignal);
        KApi_HDMITx_SetAVMUTE(context.bAvMute);
    }
}

QueryResult NoteDeInit(HdmitxCtxEntry& entry) {
    entry.pHalCtx->bInit = false;
    QUERY_TRACE("Init:%d\n", entry.pHalCtx->bInit);
    return Accepted;
}

QueryResult NoteAttrBegin(HdmitxCtxEntry& entry) {
    u32& flags = entry.pHalCtx->u32AttrFlags;
    QUERY_TRACE("Attr Begin, %x\n", flags);
    flags = kAttrBegun;
    QUERY_TRACE("Attr Begin, %x\n", flags);
    return Accepted;
}

void StopOutput() {
    KApi_HDMITx_TurnOnOff(false);
}

QueryResult NoteAttr(HdmitxCtxEntry& entry, const VemoHdmitxAttrConfig& attr) {
    entry.pHalCtx->stAttr = attr;
    QUERY_TRACE("Video(%d, %s %s %s %s %s), Audio(%d, %s %s %s %s)\n", attr.bVideoEn,
                NameOf(attr.enOutputMode, kModeNames), NameOf(attr.enColorDepth, kDepthNames),
                ColorName(attr.enInColor), ColorName(attr.enOutColor), TimingName(attr.enOutputTiming), attr.bAudioEn,
                AudioFrequencyName(attr.enAudioFreq, "NO_SIG"), NameOf(attr.enAudioCh, kChannelNames),
                NameOf(attr.enAudioCode, kCodingNames), NameOf(attr.enAudioFmt, kSourceNames));
    return Accepted;
}

// What is left to the sink starts as HDMI and YUV444, until its EDID decides.
void ApplyVideoAttributes(const VemoHdmitxAttrConfig& attr) {
    const bool forceMode = attr.enOutputMode != VEMO_HDMITX_MODE_AUTO;
    const HdmitxMode mode = !forceMode || IsHdmi(attr.enOutputMode) ? HDMITX_MODE_HDMI : HDMITX_MODE_DVI;
    const bool forceColor = attr.enOutColor != VEMO_HDMITX_COLOR_AUTO;
    const HdmitxColor out = forceColor ? DriverColor(attr.enOutColor) : HdmitxColor{HDMITX_COLOR_YUV444};

    KApi_HDMITx_SetHDMITxMode(mode);
    KApi_HDMITx_ForceHDMIOutputMode(forceMode, mode);
    KApi_HDMITx_SetColorFormat(DriverColor(attr.enInColor), out);
    KApi_HDMITx_ForceHDMIOutputColorFormat(forceColor, out);
    KApi_HDMITx_SetHDMITxMode_CD(mode, DriverDepth(attr.enColorDepth));
    KApi_HDMITx_SetVideoOutputTiming(DriverTiming(attr.enOutputTiming));
}

void ApplyAudioAttributes(const VemoHdmitxAttrConfig& attr) {
    const u32 channels = attr.enAudioCh == VEMO_HDMITX_AUDIO_CH_2 ? kStereo : kEightChannels;
    KApi_HDMITx_SetAudioConfiguration(attr.enAudioFreq, channels, attr.enAudioCode);
    KApi_HDMITx_SetAudioSourceFormat(attr.enAudioFmt);
    KApi_HDMITx_SetAudioFrequency(attr.enAudioFreq);
}

void _HalHdmitxIfSetAttrConfig(HdmitxCtxEntry& entry) {
    const VemoHdmitxAttrConfig& attr = entry.pHalCtx->stAttr;
    if (attr.bVideoEn) {
        ApplyVideoAttributes(attr);
    }
    if (attr.bAudioEn) {
        ApplyAudioAttributes(attr);
    }
}

QueryResult NoteAttrEnd(HdmitxCtxEntry& entry) {
    u32& flags = entry.pHalCtx->u32AttrFlags;
    QUERY_TRACE("Attr End, %x\n", flags);
    const bool begun = (std::exchange(flags, kAttrEnded) & kAttrBegun) != 0;
    if (!begun) {
        VEMO_ERROR("No Begin\n");
    }
    QUERY_TRACE("Attr End, %x\n", flags);
    return begun ? Accepted : Refused;
}

void StartOutput() {
    KApi_HDMITx_TurnOnOff(true);
    KApi_HDMITx_Exhibit();
    const u32 startMs = DrvHdmitxOsGetSystemTime();
    PollFor(kLinkWaitMs, [] { return KApi_HDMITx_GetFsmStatus() == HDMITX_LINK_UP; });
    QUERY_TRACE("Status:%d, Time:%d\n", KApi_HDMITx_GetFsmStatus(), DrvHdmitxOsTimerDiffTimeFromNow(startMs));
}

QueryResult NoteSignal(HdmitxCtxEntry& entry, u8 on) {
    entry.pHalCtx->bSignal = on != 0;
    QUERY_TRACE("Signal=%d\n", on);
    return Accepted;
}

// Off also keeps the driver from switching the lanes on at the next hot plug.
void ApplySignal(HdmitxCtxEntry&, u8 on) {
    if (on) {
        KApi_HDMITx_DisableTMDSCtrl(false);
        KApi_HDMITx_SetTMDSOnOff(true);
    } else {
        KApi_HDMITx_SetTMDSOnOff(false);
        KApi_HDMITx_DisableTMDSCtrl(true);
    }
}

QueryResult NoteMute(HdmitxCtxEntry& entry, const VemoHdmitxMuteConfig& mute) {
    HdmitxHalCtx& context = *entry.pHalCtx;
    QUERY_TRACE("Vidoe:%d, Audio:%d, AvMute:%d\n", context.bVideo, context.bAudio, context.bAvMute);
    if (mute.enType & VEMO_HDMITX_MUTE_VIDEO) {
        context.bVideo = !mute.bEn;
    }
    if (mute.enType & VEMO_HDMITX_MUTE_AUDIO) {
        context.bAudio = !mute.bEn;
    }
    if (mute.enType & VEMO_HDMITX_MUTE_AV) {
        context.bAvMute = mute.bEn;
    }
    QUERY_TRACE("enType:%x, Vidoe:%d, Audio:%d, AvMute:%d\n", mute.enType, context.bVideo, context.bAudio,
                context.bAvMute);
    return Accepted;
}

// AV mute comes first and goes last, so that it covers the other two changes.
void Mute(u32 what) {
    if (what & VEMO_HDMITX_MUTE_AV) {
        KApi_HDMITx_SetAVMUTE(true);
        KApi_HDMITx_DisableAvMuteCtrl(true);
    }
    if (what & VEMO_HDMITX_MUTE_VIDEO) {
        KApi_HDMITx_SetVideoOnOff(false);
    }
    if (what & VEMO_HDMITX_MUTE_AUDIO) {
        KApi_HDMITx_SetAudioOnOff(false);
    }
}

void Unmute(u32 what) {
    if (what & VEMO_HDMITX_MUTE_AUDIO) {
        KApi_HDMITx_SetAudioOnOff(true);
    }
    if (what & VEMO_HDMITX_MUTE_VIDEO) {
        KApi_HDMITx_SetVideoOnOff(true);
    }
    if (what & VEMO_HDMITX_MUTE_AV) {
        KApi_HDMITx_DisableAvMuteCtrl(false);
        KApi_HDMITx_SetAVMUTE(false);
    }
}

void ApplyMute(HdmitxCtxEntry&, const VemoHdmitxMuteConfig& mute) {
    if (mute.bEn) {
        Mute(mute.enType);
    } else {
        Unmute(mute.enType);
    }
}

QueryResult NoteDriveCurrent(HdmitxCtxEntry& entry, const HdmitxDriveCurrent& drive) {
    const auto& [tap1, tap2, powerDown] = drive;
    entry.pHalCtx->au8DrvCur = drive;
    QUERY_TRACE("(%x %x %x %x), (%x %x %x %x) (%x %x %x)\n", tap1[0], tap1[1], tap1[2], tap1[3], tap2[0], tap2[1],
                tap2[2], tap2[3], powerDown[0], powerDown[1], powerDown[2]);
    return Accepted;
}

void ApplyDriveCurrent(HdmitxCtxEntry&, const HdmitxDriveCurrent& drive) {
    KApi_HDMITX_SetAnalogDrvCur(&drive);
}

QueryResult CheckInfoFrame(HdmitxCtxEntry&, const HalHdmitxInfoFrameConfig& frame) {
    if (frame.enType >= std::size(kInfoFrameKinds)) {
        QUERY_TRACE("enType:%s, En:%d\n", "UNKNOWN", frame.bEn);
        VEMO_ERROR("enType is Unknown %d", frame.enType);
        return ConfigError;
    }
    const InfoFrameKind& kind = kInfoFrameKinds[frame.enType];
    const bool fits = frame.length <= kind.mostBytes;
    if (kind.name != nullptr) {
        QUERY_TRACE("enType:%s, En:%d\n", kind.name, frame.bEn);
        if (!fits) {
            VEMO_ERROR("%s InfoFrame Data Len is not mathc %d != %zu", kind.name, frame.length, kind.mostBytes);
        }
    }
    return fits ? Accepted : ConfigError;
}

void ApplyInfoFrame(HdmitxCtxEntry&, const HalHdmitxInfoFrameConfig& frame) {
    const InfoFrameKind& kind = kInfoFrameKinds[frame.enType];
    if (!frame.bEn || KApi_HDMITx_PKT_Content_Define(kind.packet, frame.payload.data(), frame.length)) {
        KApi_HDMITx_PKT_User_Define(kind.packet, frame.bEn != 0, HDMITX_SEND_EVERY_FRAME, /*flag=*/1);
    } else if (kind.name != nullptr) {
        VEMO_ERROR("Set %s Info Fail\n", kind.name);
    }
}

void ApplyDebugLevel(HdmitxCtxEntry&, u32 level) {
    QUERY_TRACE("DbgLevel:%x\n", level);
    KApi_HDMITx_SetDbgLevel(static_cast<u16>(level));
}

QueryResult NoteHotPlugGpio(HdmitxCtxEntry& entry, u8 gpio) {
    entry.pHalCtx->u8HpdGpio = gpio;
    QUERY_TRACE("Hpd GpioNum=%d\n", gpio);
    return Accepted;
}

void ApplyHotPlugGpio(HdmitxCtxEntry&, u8 gpio) {
    KApi_HDMITx_SetHPDGpioPin(gpio);
}

QueryResult CheckClockCount(HdmitxCtxEntry&, const ClockConfig& clock) {
    if (clock.u32Num != kClockCount) {
        VEMO_ERROR("Clk Num is not Correct, %d != %d\n", clock.u32Num, kClockCount);
        return ConfigError;
    }
    return Accepted;
}

void KDrv_HDMITx_SetClk(HdmitxCtxEntry&, const ClockConfig& clock) {
    Vemo_HDMITx_SetClk(clock.state.bEn);
    HDMITX_LOG("%s %d, En:%d, ClkRate:%d\n", __func__, __LINE__, clock.state.bEn, clock.state.u32Rate);
}

QueryResult KDrv_HDMITx_GetClk(HdmitxCtxEntry& entry, ClockConfig& clock) {
    const QueryResult result = CheckClockCount(entry, clock);
    if (result == Accepted) {
        clock.state = Vemo_HDMITx_GetClk();
        HDMITX_LOG("%s %d, En:%d, ClkRate:%d\n", __func__, __LINE__, clock.state.bEn, clock.state.u32Rate);
    }
    return result;
}

using Row = QueryCallBackEntry<HdmitxCtxEntry>;

// By QueryId.
constexpr Row gpHdmitxCbTbl[Raw(QueryId::Count)] = {
    Row::Of<void, NoteInit, StartTransmitter>("INIT"),
    Row::Of<void, NoteDeInit, KApi_HDMITx_Exit>("DEINIT"),
    Row::Of<void, NoteAttrBegin, StopOutput>("ATTR_BEGIN"),
    Row::Of<VemoHdmitxAttrConfig, NoteAttr, _HalHdmitxIfSetAttrConfig>("ATTR"),
    Row::Of<void, NoteAttrEnd, StartOutput>("ATTR_END"),
    Row::Of<u8, NoteSignal, ApplySignal>("SIGNAL"),
    Row::Of<VemoHdmitxMuteConfig, NoteMute, ApplyMute>("MUTE"),
    Row::Of<HdmitxDriveCurrent, NoteDriveCurrent, ApplyDriveCurrent>("ANALOG_DRV_CUR"),
    Row::Of<VemoHdmitxSinkInfoConfig, AnswerSinkQuestion>("SINK_INFO"),
    Row::Of<HalHdmitxInfoFrameConfig, CheckInfoFrame, ApplyInfoFrame>("INFO_FRAME"),
    Row::Of<u32, Answer<Accepted>, ApplyDebugLevel>("DEBUG_LEVEL"),
    Row::Of<u8, NoteHotPlugGpio, ApplyHotPlugGpio>("HPD"),
    Row::Of<ClockConfig, CheckClockCount, KDrv_HDMITx_SetClk>("CLK_SET"),
    Row::Of<ClockConfig, KDrv_HDMITx_GetClk>("CLK_GET"),
};
constexpr QueryTable<HdmitxCtxEntry> kTable(gpHdmitxCbTbl);

constinit bool gbHalIfInit = false;

void _HalHdmitxIfGetCallBack(HdmitxCtxEntry& entry, Query& query, Printer printer) {
    if (!gbHalIfInit) {
        query.result = NotSupported;
    } else if (kTable.Resolve(entry, query) == QueryMiss::WrongSize) {
        VEMO_ERROR_THROUGH(printer, "Size %d != %d\n", query.configSize, kTable.Row(query.id).configSize);
    }
}

}  // namespace

void HalHdmitxIfInit() {
    gbHalIfInit = true;
}

bool HalHdmitxIfDeInit() {
    if (!gbHalIfInit) {
        VEMO_ERROR("HalIf not init\n");
    }
    return std::exchange(gbHalIfInit, false);
}

bool HalHdmitxIfQuery(HdmitxCtxEntry* entry, Query* query, Printer printer) {
    if (entry == nullptr || query == nullptr) {
        VEMO_ERROR("Input Param is Empty\n");
        return false;
    }
    _HalHdmitxIfGetCallBack(*entry, *query, printer);
    return true;
}

const char* QueryName(u32 id) {
    return kTable.Row(id).name;
}

bool PollFor(u32 limitMs, bool (*condition)()) {
    const u32 startMs = DrvHdmitxOsGetSystemTime();
    do {
        DrvHdmitxOsMsSleep(kPollPeriodMs);
        if (condition()) {
            return true;
        }
    } while (DrvHdmitxOsTimerDiffTimeFromNow(startMs) <= limitMs);
    return false;
}

}  // namespace vemo::hdmitx

// The exported functions for video, audio and packets, and the checks of their arguments.
#include "base/log.h"
#include "hdmitx/drv/instance.h"
#include "hdmitx/drv/output.h"

using namespace vemo;
using namespace vemo::hdmitx;

namespace {

struct Argument {
    const char* name;
    u32 value;
    bool valid;
};

// Reports every one that is not.
bool AreValid(std::initializer_list<Argument> arguments) {
    bool allValid = true;
    for (const Argument& argument : arguments) {
        VEMO_LOG_IF(!argument.valid, "[HDMITx]: Error %s: %d\n", argument.name, argument.value);
        allValid &= argument.valid;
    }
    return allValid;
}

// WithDriver under both locks, once the arguments have passed.
template <typename Work>
u32 Configure(std::initializer_list<Argument> arguments, Work work, const char* function = __builtin_FUNCTION()) {
    return AreValid(arguments) ? WithDriver(Locks::Both, work, function) : 0;
}

constexpr Argument Mode(HdmitxMode mode) {
    return {"output mode", mode, mode < HDMITX_MODE_COUNT};
}

constexpr Argument Depth(HdmitxDepth depth) {
    const bool valid = depth == HDMITX_DEPTH_NONE || (depth >= HDMITX_DEPTH_8 && depth <= HDMITX_DEPTH_16);
    return {"deep color argument", depth, valid};
}

constexpr Argument Frequency(HdmitxAudioFreq frequency) {
    return {"audio frequency", frequency, frequency < HDMITX_AUDIO_FREQ_COUNT};
}

VendorParameters VendorParametersOf(u32 format, u32 index3D, u32 index4K) {
    constexpr u8 kNoStructure = 15;
    constexpr u8 kStructures[] = {0, 1, 2, 3, 4, 5, 6, kNoStructure, 8};
    constexpr u8 kHdmiVics[] = {1, 1, 2, 3, 4};
    switch (format) {
    case HDMITX_VS_EXTENDED_RESOLUTION:
        return {format, kNoStructure, index4K < std::size(kHdmiVics) ? kHdmiVics[index4K] : kNoVic};
    case HDMITX_VS_3D:
        return {format, index3D < std::size(kStructures) ? kStructures[index3D] : kNoStructure, kNoVic};
    default:
        return {HDMITX_VS_NONE, kNoStructure, kNoVic};
    }
}

}  // namespace

u32 KApi_HDMITx_SetHDMITxMode(HdmitxMode mode) {
    return Configure({Mode(mode)}, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetHDMITxMode(tx, mode); });
}

u32 KApi_HDMITx_SetHDMITxMode_CD(HdmitxMode mode, HdmitxDepth depth) {
    return Configure({Mode(mode), Depth(depth)}, [&](HdmitxDrvState& tx) {
        KDrv_HDMITx_SetDeepColorMode(tx, depth);
        KDrv_HDMITx_SetHDMITxMode(tx, mode);
    });
}

u32 KApi_HDMITx_ForceHDMIOutputMode(u8 force, HdmitxMode mode) {
    return WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { KDrv_HDMITx_ForceHDMIOutputMode(tx, force, mode); });
}

u32 KApi_HDMITx_ForceHDMIOutputColorFormat(u8 force, HdmitxColor color) {
    return WithDriver(Locks::Semaphore,
                      [&](HdmitxDrvState& tx) { return KDrv_HDMITx_ForceHDMIOutputColorFormat(tx, force, color); });
}

u32 KApi_HDMITx_SetColorFormat(HdmitxColor in, HdmitxColor out) {
    const Argument inColor{"video color format(in)", in, in < HDMITX_COLOR_COUNT};
    const Argument outColor{"video color format(out)", out, out < HDMITX_COLOR_COUNT};
    return Configure({inColor, outColor}, [&](HdmitxDrvState& tx) { return KDrv_HDMITx_SetColorFormat(tx, in, out); });
}

u32 KApi_HDMITx_ColorandRange_Transform(HdmitxColor in, HdmitxColor out, HdmitxRange inRange, HdmitxRange outRange) {
    return WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) {
        return KDrv_HDMITx_ColorandRange_Transform(tx, in, out, inRange, outRange);
    });
}

u32 KApi_HDMITx_SetVideoOutputTiming(HdmitxDrvTiming timing) {
    return Configure({{"video timing", timing, timing < HDMITX_TIMING_COUNT}},
                     [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetVideoOutputMode(tx, timing); });
}

u32 KApi_HDMITx_SetVideoOnOff(u8 on) {
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetVideoOnOff(tx, on); });
}

u32 KApi_HDMITx_SetVideoOutputAsepctRatio(HdmitxAspect aspect) {
    return Configure({{"aspect ratio", aspect, aspect <= HDMITX_ASPECT_21_9}},
                     [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetVideoOutputAsepctRatio(tx, aspect); });
}

u32 KApi_HDMITx_SetVideoOutputOverscan_AFD(u8 afdPresent, HdmitxScan scan, HdmitxAfd afd) {
    return KApi_HDMITx_SetVideoOutputOverscan_AFD_II(afdPresent, scan, afd, /*a0=*/false);
}

u32 KApi_HDMITx_SetVideoOutputOverscan_AFD_II(u8 afdPresent, HdmitxScan scan, HdmitxAfd afd, u8 a0) {
    return Configure({{"scan information", scan, scan <= HDMITX_SCAN_FUTURE}}, [&](HdmitxDrvState& tx) {
        KDrv_HDMITx_SetVideoOutputOverscan_AFD(tx, a0, afdPresent, scan, afd);
    });
}

u32 KApi_HDMITx_SetAVIInfoColorimetry(HdmitxColorimetry colorimetry) {
    return WithDriver(Locks::Semaphore,
                      [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetAVIInfoColorimetry(tx, colorimetry); });
}

u32 KApi_HDMITx_SetAVIInfoExtColorimetry(HdmitxExtColorimetry colorimetry, HdmitxRange yccRange) {
    if (colorimetry > HDMITX_EXT_BT2020RGB || (yccRange > HDMITX_RANGE_FULL && yccRange != HDMITX_RANGE_SELECTABLE)) {
        return 0;
    }
    return WithDriver(Locks::Both,
                      [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetAVIInfoExtColorimetry(tx, colorimetry, yccRange); });
}

u32 KApi_HDMITx_SetAudioOnOff(u8 on) {
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetAudioOnOff(tx, on); });
}

u32 KApi_HDMITx_SetAudioFrequency(HdmitxAudioFreq frequency) {
    return Configure({Frequency(frequency)}, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetAudioFrequency(tx, frequency); });
}

u32 KApi_HDMITx_SetAudioConfiguration(HdmitxAudioFreq frequency, u32 channels, HdmitxAudioCoding coding) {
    const Argument channelCount{"audio channel", channels, channels == kStereo || channels == kEightChannels};
    const Argument type{"audio type", coding, coding <= HDMITX_AUDIO_NON_PCM};
    return Configure({Frequency(frequency), channelCount, type}, [&](HdmitxDrvState& tx) {
        tx.audio.enAudioChCnt = channels;
        tx.audio.enAudioCode = coding;
        KDrv_HDMITx_SetAudioFrequency(tx, frequency);
    });
}

// This chip has one audio source format, no FIFO mute and no CTS counter; the three still open the instance and take
// their lock like the others.
u32 KApi_HDMITx_SetAudioSourceFormat(HdmitxAudioSource) {
    return WithDriver(Locks::Mutex, [](HdmitxDrvState&) {});
}

u32 KApi_HDMITx_MuteAudioFIFO(u8) {
    return WithDriver(Locks::Mutex, [](HdmitxDrvState&) {});
}

u32 KApi_HDMITx_GetAudioCTS() {
    return WithDriver(Locks::Mutex, [](HdmitxDrvState&) { return 0u; });
}

u32 KApi_HDMITx_EnablePacketGen(u8 on) {
    return WithDriver(Locks::Mutex, [&](HdmitxDrvState&) { Vemo_HDMITx_EnablePacketGen(on); });
}

u32 KApi_HDMITx_PKT_Content_Define(HdmitxPacket type, const u8* data, u8 length) {
    if (data == nullptr && length != 0) {
        return 0;
    }
    const std::span content(data, length);
    return WithDriver(Locks::Both, [&](HdmitxDrvState&) { return Vemo_HDMITx_PKT_Content_Define(type, content); });
}

u32 KApi_HDMITx_PKT_User_Define(HdmitxPacket type, u8 userDefined, HdmitxSendMode mode, u8 flag) {
    return WithDriver(Locks::Both,
                      [&](HdmitxDrvState&) { return KDrv_HDMITx_PKT_User_Define(type, userDefined, mode, flag); });
}

u32 KApi_HDMITx_PKT_User_Define_Clear() {
    return WithDriver(Locks::Semaphore, [](HdmitxDrvState&) { Vemo_HDMITx_PKT_User_Define_Clear(); });
}

u32 KApi_HDMITx_Set_VS_InfoFrame(u32 format, u32 index3D, u32 index4K) {
    const VendorParameters parameters = VendorParametersOf(format, index3D, index4K);
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { KDrv_HDMITx_Set_VS_InfoFrame(tx, parameters); });
}

#include "ispmid/drv/debug.h"

#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kFlagBits = 32;

ChData* ChannelToDebug(s32 channel, const char* caller) {
    ChData* data = FindOpenChannel(static_cast<u32>(channel));
    if (data == nullptr) {
        ISP_ERROR("%s, ch:%d data:%p\n", caller, channel, static_cast<void*>(data));
    }
    return data;
}

// Answers whether the record has that word.
template <typename Record>
bool WriteWord(Record& record, s32 index, u32 value) {
    if (static_cast<u32>(index) >= sizeof record / sizeof value) {
        return false;
    }
    std::memcpy(reinterpret_cast<u8*>(&record) + index * sizeof value, &value, sizeof value);
    return true;
}

}  // namespace

void CameraDebugSetSensorFPS(s32 pad, u32 fps) {
    if (!g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        DrvSensorSetFPS(static_cast<u32>(pad), fps);
        DrvSensorAeNotify(static_cast<u32>(CameraIsp_GetVifChBySensorId(pad)), kSensorAeChanged);
    }
}

IspMloadHandle* CameraDebugGetMloadHandle() {
    const ChData* data = FindOpenChannel(0);
    return data != nullptr ? data->mload : nullptr;
}

void CameraDebugSetControlFlag(s32 channel, u32 bit, bool on) {
    if (static_cast<u32>(channel) >= kCameraChannels || bit >= kFlagBits) {
        return;
    }
    if (ChData* data = FindChannel(static_cast<u32>(channel))) {
        data->control.Switch(1u << bit, on);
        return;
    }
    Flags& pending = gCore.pendingControl[channel];
    pending.Switch(1u << bit, on);
    pending.Switch(kPendingFlagsSet, true);
}

void CameraDebugAE(s32 channel, s32 index, u32 value) {
    if (ChData* data = ChannelToDebug(channel, __func__);
        data != nullptr && !WriteWord(data->ae.control, index, value)) {
        ISP_INFO("[DbgAE] cmd out of range!!\n");
    }
}

void CameraDebugAWB(s32 channel, s32 index, u32 value) {
    if (ChData* data = ChannelToDebug(channel, __func__);
        data != nullptr && !WriteWord(data->awb.control, index, value)) {
        ISP_INFO("[DbgAWB] cmd out of range!!\n");
    }
}

void CameraDebugIQ(s32 channel, s32 index, u32 value) {
    ChData* data = ChannelToDebug(channel, __func__);
    if (data != nullptr && !WriteWord(data->iq.Current().control, index, value)) {
        ISP_INFO("[DbgIQ] cmd out of range!!\n");
    }
}

void CameraDebugAF(s32, s32, u32) {}

}  // namespace vemo::ispmid

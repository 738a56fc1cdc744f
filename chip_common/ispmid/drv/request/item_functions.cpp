// The set and get functions of the tuning items.
#include "base/math.h"
#include "base/memory.h"
#include "ispmid/drv/dispatcher.h"
#include "ispmid/drv/request/tuning_api.h"

namespace vemo::ispmid {
namespace {

static_assert(sizeof(AeDayNightParam) == sizeof(AwbDayNightParam));

// The payload is a copy, which an algorithm may write limited values into, with its size in the word before it.
s32 SendCopy(u32 device, u32 channel, u32 id, std::span<const u8> structure) {
    const auto size = static_cast<u32>(structure.size());
    const Buffer<u32> words(1 + DivRoundUp(size, sizeof(u32)));
    if (!words) {
        return kRequestRefused;
    }
    words[0] = size;
    u8* payload = reinterpret_cast<u8*>(words.data() + 1);
    std::ranges::copy(structure, payload);
    return KX_CAM_IspApiSet(device, channel, id, size, payload);
}

template <typename Structure>
s32 Set(u32 device, u32 channel, u32 id, const Structure* structure) {
    if (structure == nullptr) {
        return kRequestNoData;
    }
    return SetItem(device, channel, id, {reinterpret_cast<const u8*>(structure), sizeof *structure});
}

template <typename Structure>
s32 Get(u32 device, u32 channel, u32 id, Structure* structure) {
    return KX_CAM_IspApiGet(device, channel, id, sizeof *structure, structure);
}

}  // namespace

s32 SetItem(u32 device, u32 channel, u32 id, std::span<const u8> structure) {
    if (id != kDayNightDetectionId) {
        return SendCopy(device, channel, id, structure);
    }
    const s32 exposure = SendCopy(device, channel, ALGO_ID_AE_DayNightDetection, structure);
    return FirstFailure(exposure, SendCopy(device, channel, ALGO_ID_AWB_DayNightDetection, structure));
}

#define VEMO_READING(group, name, Structure, getter)                               \
    s32 KI_ISP_##group##_##getter(u32 device, u32 channel, Structure* structure) { \
        return Get(device, channel, ALGO_ID_##group##_##name, structure);          \
    }
#define VEMO_SETTING(group, name, Structure)                                              \
    s32 KI_ISP_##group##_Set##name(u32 device, u32 channel, const Structure* structure) { \
        return Set(device, channel, ALGO_ID_##group##_##name, structure);                 \
    }                                                                                     \
    VEMO_READING(group, name, Structure, Get##name)
#define VEMO_STORED VEMO_SETTING
#include "ispmid/drv/request/items.def"

s32 KI_ISP_IQ_SetDayNightDetection(u32 device, u32 channel, const AwbDayNightParam* param) {
    return Set(device, channel, kDayNightDetectionId, param);
}

s32 KI_ISP_IQ_GetDayNightDetection(u32 device, u32 channel, AwbDayNightParam* param) {
    return KI_ISP_AWB_GetDayNightDetection(device, channel, param);
}

s32 KI_ISP_IQ_QueryDayNightInfo(u32 device, u32 channel, AlgoDayNightInfo* info) {
    const s32 exposure = KI_ISP_AE_QueryDayNightInfo(device, channel, info);
    return FirstFailure(exposure, KI_ISP_AWB_QueryDayNightInfo(device, channel, info));
}

s32 KI_ISP_AWB_GetHWStats_Cus(u32 device, u32 channel, CameraAwbStatistics* statistics) {
    return Get(device, channel, kRequestAwbStatistics, statistics);
}

s32 KI_ISP_AWB_GetHWStats(u32 device, u32 channel, AlgoAwbStatistics* statistics) {
    if (statistics == nullptr) {
        return kRequestNoData;
    }
    const Buffer<CameraAwbStatistics> counted(1);
    if (!counted) {
        return kRequestRefused;
    }
    const s32 result = KI_ISP_AWB_GetHWStats_Cus(device, channel, counted.data());
    std::ranges::copy(counted[0].blocks, statistics->blocks);
    return result;
}

}  // namespace vemo::ispmid

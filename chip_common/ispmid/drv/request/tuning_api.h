// The typed face of the request dispatcher: a function for each tuning item and direction, and services that take any
// item by its id. They answer a CameraRequestResult, which is -1 when there is no memory for a copy. They keep no state
// and take no lock of their own; the core mutex must not be held.
#pragma once

#include <vemo/af.h>
#include <vemo/algo_api.h>
#include <vemo/algo_if.h>
#include <vemo/camera_requests.h>
#include <vemo/iq_api.h>

#include <span>

namespace vemo::ispmid {

// The weights of the light areas at one light value. This chip does not serve the item.
struct LightWeights {
    u16 lightValue;
    u16 weights[AWB_LIGHT_AREAS];
};

struct LightAreas {
    AwbLightRect areas[AWB_LIGHT_AREAS];
};

// A set works on a copy, so the caller's structure stays as it is.
#define VEMO_READING(group, name, Structure, getter) s32 KI_ISP_##group##_##getter(u32 device, u32 channel, Structure*);
#define VEMO_SETTING(group, name, Structure)                                   \
    s32 KI_ISP_##group##_Set##name(u32 device, u32 channel, const Structure*); \
    VEMO_READING(group, name, Structure, Get##name)
#define VEMO_STORED VEMO_SETTING
#include "ispmid/drv/request/items.def"

// Two ids that only this library knows. Each stands for the day-night item of AE and that of AWB together.
constexpr u32 kDayNightDetectionId = 0x103A;
constexpr u32 kDayNightInfoId = 0x103B;

// The set hands the same bytes to both algorithms; the get reads those of AWB.
s32 KI_ISP_IQ_SetDayNightDetection(u32 device, u32 channel, const AwbDayNightParam* param);
s32 KI_ISP_IQ_GetDayNightDetection(u32 device, u32 channel, AwbDayNightParam* param);
s32 KI_ISP_IQ_QueryDayNightInfo(u32 device, u32 channel, AlgoDayNightInfo* info);

// The latest frame's AWB statistics, with and without their block counts.
s32 KI_ISP_AWB_GetHWStats_Cus(u32 device, u32 channel, CameraAwbStatistics* statistics);
s32 KI_ISP_AWB_GetHWStats(u32 device, u32 channel, AlgoAwbStatistics* statistics);

// What every set function comes down to. `structure` may lie at any address.
s32 SetItem(u32 device, u32 channel, u32 id, std::span<const u8> structure);

// Reads an item into `buffer`, which must have room for it, and stores its size. -1 for an id that it does not take.
s32 KI_ISP_ALGO_GET_ALL(u32 device, u32 channel, u32 id, u32* size, void* buffer);
// Writes an item or a calibration blob. -1 for an id that it does not take, and for a size that is not the item's.
s32 KI_ISP_ALGO_SET_ALL(u32 device, u32 channel, u32 id, u32 size, const void* structure);

// Writes an all-zero structure, which disables it, to an IqApiBlockId. -1 for a block that it does not take.
s32 KI_ISP_API_Reset(u32 device, u32 channel, u32 block);

// The only kind of packed request that there is.
constexpr u32 kItemCommand = 5;

// Runs a packed request: a u16 id, a u16 count, that many u32 offsets into the data, and the data. The first parameter
// is the item's structure. -1 when they do not fit; an unknown kind or id does nothing and answers 0.
s32 KI_ISP_API_EXCUTE_CMD(u32 device, u32 channel, u32 kind, std::span<const u8> request);

// The sum of the bytes, whatever the name says; stored files rely on it.
u32 KI_ISP_API_CRC32(std::span<const u8> bytes);

// Neither has anything to do on this chip.
void KI_ISP_API_DUMP_PARAM(u32, u32, u32, u32);
s32 KI_ISP_ALGO_API_DisableAllApi();

constexpr s32 FirstFailure(s32 earlier, s32 later) {
    return earlier != kRequestDone ? earlier : later;
}

}  // namespace vemo::ispmid

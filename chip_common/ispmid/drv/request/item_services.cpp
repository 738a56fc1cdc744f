// The services that take a tuning item by its id: the bulk get and set, the reset, and the packed requests.
#include <algorithm>
#include <array>
#include <numeric>

#include "base/byte_reader.h"
#include "base/memory.h"
#include "isp/log.h"
#include "ispmid/drv/dispatcher.h"
#include "ispmid/drv/request/loaders.h"
#include "ispmid/drv/request/tuning_api.h"

namespace vemo::ispmid {
namespace {

enum class Use : u8 { Reading, Setting, Stored };

struct IspApiCmdEntry {
    u32 id;
    u32 size;
    Use use;
};

constexpr IspApiCmdEntry IspApiCmdTable[] = {
#define VEMO_READING(group, name, Structure, getter) {ALGO_ID_##group##_##name, sizeof(Structure), Use::Reading},
#define VEMO_SETTING(group, name, Structure) {ALGO_ID_##group##_##name, sizeof(Structure), Use::Setting},
#define VEMO_STORED(group, name, Structure) {ALGO_ID_##group##_##name, sizeof(Structure), Use::Stored},
#include "ispmid/drv/request/items.def"
    {kDayNightDetectionId, sizeof(AwbDayNightParam), Use::Stored},
    {kDayNightInfoId, sizeof(AlgoDayNightInfo), Use::Reading},
    {ALGO_ID_AWB_HWStats, sizeof(AlgoAwbStatistics), Use::Reading},
};

constexpr u32 kNotInBulkSet[] = {ALGO_ID_AE_DayNightDetection, ALGO_ID_AWB_DayNightDetection, ALGO_ID_IQ_APIBypassMode,
                                 ALGO_ID_AWB_CTCaliAttr};

struct Resettable {
    IqApiBlockId block;
    AlgoControlId id;
};

constexpr Resettable kResettables[] = {
    {IQ_API_FPN, ALGO_ID_IQ_FPN},
    {IQ_API_RGBMatrix, ALGO_ID_IQ_RGBMatrix},
    {IQ_API_Saturation, ALGO_ID_IQ_Saturation},
    {IQ_API_OBC, ALGO_ID_IQ_OBC},
    {IQ_API_OBC_P1, ALGO_ID_IQ_OBC_P1},
    {IQ_API_FalseColor, ALGO_ID_IQ_FalseColor},
    {IQ_API_CrossTalk, ALGO_ID_IQ_CrossTalk},
    {IQ_API_NRDeSpike, ALGO_ID_IQ_NRDeSpike},
    {IQ_API_Sharpness, ALGO_ID_IQ_Sharpness},
    {IQ_API_NR3D, ALGO_ID_IQ_NR3D},
    {IQ_API_Brightness, ALGO_ID_IQ_Brightness},
    {IQ_API_Lightness, ALGO_ID_IQ_Lightness},
    {IQ_API_Contrast, ALGO_ID_IQ_Contrast},
    {IQ_API_RGBGamma, ALGO_ID_IQ_RGBGamma},
    {IQ_API_ColorToGray, ALGO_ID_IQ_ColorToGray},
    {IQ_API_NRLuma, ALGO_ID_IQ_NRLuma},
    {IQ_API_Defog, ALGO_ID_IQ_Defog},
    {IQ_API_DynamicDP, ALGO_ID_IQ_DynamicDP},
    {IQ_API_HSV, ALGO_ID_IQ_HSV},
    {IQ_API_WDR, ALGO_ID_IQ_WDR},
    {IQ_API_RGBIR, ALGO_ID_IQ_RGBIR},
    {IQ_API_YUVGamma, ALGO_ID_IQ_YUVGamma},
    {IQ_API_COLORTRANS, ALGO_ID_IQ_COLORTRANS},
    {IQ_API_HDR, ALGO_ID_IQ_HDR},
    {IQ_API_Effect, ALGO_ID_IQ_Effect},
    {IQ_API_PFC, ALGO_ID_IQ_PFC},
    {IQ_API_NRChroma_Adv, ALGO_ID_IQ_NRChroma},  // not a slip: this number resets the plain filter
    {IQ_API_DEMOSAIC, ALGO_ID_IQ_DEMOSAIC},
    {IQ_API_NR3D_P1, ALGO_ID_IQ_NR3D_P1},
    {IQ_API_WDRCurveAdv, ALGO_ID_IQ_WDRCurveAdv},
    {IQ_API_LSC, ALGO_ID_IQ_LSC},
    {IQ_API_LSC_CTRL, ALGO_ID_IQ_LSC_CTRL},
    {IQ_API_ALSC_CTRL, ALGO_ID_IQ_ALSC_CTRL},
};

const IspApiCmdEntry* FindItem(u32 id) {
    const auto item = std::ranges::find(IspApiCmdTable, id, &IspApiCmdEntry::id);
    return item != std::end(IspApiCmdTable) ? item : nullptr;
}

bool BulkSetTakes(const IspApiCmdEntry& item) {
    return item.use != Use::Reading && std::ranges::count(kNotInBulkSet, item.id) == 0;
}

struct IspApiPackedCmd {
    static constexpr u32 kMostParameters = 6;

    u32 id;
    // Each runs to the end of the request; those that it does not have are empty.
    std::array<std::span<const u8>, kMostParameters> parameters;
};

std::optional<IspApiPackedCmd> Unpack(ByteReader request) {
    IspApiPackedCmd command{request.Le16(), {}};
    const u32 count = request.Le16();
    ByteReader offsets = request.Take(count * sizeof(u32));
    if (!request.Ok() || count > command.kMostParameters) {
        return std::nullopt;
    }
    const std::span<const u8> data = request.Bytes(request.Remaining());
    for (std::span<const u8>& parameter : std::span(command.parameters).first(count)) {
        const u32 offset = offsets.Le32();
        if (offset > data.size()) {
            return std::nullopt;
        }
        parameter = data.subspan(offset);
    }
    return command;
}

}  // namespace

s32 KI_ISP_ALGO_GET_ALL(u32 device, u32 channel, u32 id, u32* size, void* buffer) {
    const IspApiCmdEntry* item = FindItem(id);
    if (item == nullptr || id == ALGO_ID_IQ_APIBypassMode) {
        return kRequestRefused;
    }
    if (size == nullptr) {
        return kRequestNoData;
    }
    *size = item->size;
    switch (id) {
    case kDayNightDetectionId:
        return KI_ISP_IQ_GetDayNightDetection(device, channel, static_cast<AwbDayNightParam*>(buffer));
    case kDayNightInfoId:
        return KI_ISP_IQ_QueryDayNightInfo(device, channel, static_cast<AlgoDayNightInfo*>(buffer));
    case ALGO_ID_AWB_HWStats:
        return KI_ISP_AWB_GetHWStats(device, channel, static_cast<AlgoAwbStatistics*>(buffer));
    default:
        return KX_CAM_IspApiGet(device, channel, id, item->size, buffer);
    }
}

s32 KI_ISP_ALGO_SET_ALL(u32 device, u32 channel, u32 id, u32 size, const void* structure) {
    if (structure == nullptr) {
        return kRequestNoData;
    }
    const std::span bytes(static_cast<const u8*>(structure), size);
    if (const std::optional<u32> calibration = CalibrationItemOf(id)) {
        return KI_ISP_ALGO_API_CmdLoadCaliData(device, channel, bytes, *calibration);
    }
    const IspApiCmdEntry* item = FindItem(id);
    if (item == nullptr || !BulkSetTakes(*item)) {
        return kRequestRefused;
    }
    if (size != item->size) {
        ISP_INFO("[%s][%s] APIID:%d error param \n", __FILE__, __func__, id);
        return kRequestRefused;
    }
    return SetItem(device, channel, id, bytes);
}

s32 KI_ISP_API_Reset(u32 device, u32 channel, u32 block) {
    const auto row = std::ranges::find_if(kResettables, [&](const Resettable& each) { return each.block == block; });
    if (row == std::end(kResettables)) {
        ISP_INFO("[%s] [Error] API ID = %3d is not support!\n", __func__, block);
        return kRequestRefused;
    }
    const Buffer<u8> zeros(FindItem(row->id)->size);
    return zeros ? SetItem(device, channel, row->id, zeros.Span()) : kRequestRefused;
}

s32 KI_ISP_API_EXCUTE_CMD(u32 device, u32 channel, u32 kind, std::span<const u8> request) {
    if (kind != kItemCommand) {
        return kRequestDone;
    }
    const std::optional<IspApiPackedCmd> command = Unpack(ByteReader(request));
    if (!command) {
        return kRequestRefused;
    }
    const IspApiCmdEntry* item = FindItem(command->id);
    if (item == nullptr || item->use != Use::Stored) {
        return kRequestDone;
    }

    const std::span<const u8> structure = command->parameters[0];
    const s32 result = structure.size() >= item->size ? SetItem(device, channel, item->id, structure.first(item->size))
                                                      : kRequestRefused;
    if (result == kRequestRefused) {
        ISP_INFO("\nFailed !! API ID = %d ret = %d\n", item->id, result);
    }
    return result;
}

u32 KI_ISP_API_CRC32(std::span<const u8> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), u32{0});
}

void KI_ISP_API_DUMP_PARAM(u32, u32, u32, u32) {}

s32 KI_ISP_ALGO_API_DisableAllApi() {
    return kRequestDone;
}

}  // namespace vemo::ispmid

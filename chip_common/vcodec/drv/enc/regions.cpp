// Regions of interest, the background rate and the caller's own QP map: three ways to fill one per-block map.
#include <platform/neon.h>

#include <span>

#include "base/math.h"
#include "vcodec/drv/enc/parameters.h"
#include "vcodec/hal/enc_checks.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

// A byte of the map.
constexpr u8 kQpBits = 0x3F;
constexpr u8 kSkipBlock = 0x40;
constexpr u8 kNoOffset = -kMinRoiQpOffset;

constexpr u32 kQuadrants = 4;

u32 BlockPixels(const EncChannel& channel) {
    return channel.IsH264() ? 16 : 32;
}

void MarkMapChanged(RegionSettings& regions) {
    regions.changed = true;
    regions.qpSum = 0;
}

s32 CheckRectangle(const EncChannel& channel, const VencRoiRectangle& roi) {
    const u32 unit = BlockPixels(channel);
    const CodecRect& rect = roi.rect;
    const u32 width = AlignUp(channel.config->picWidth, unit);
    const u32 height = AlignUp(channel.config->picHeight, unit);
    if (roi.absolute != 0) {
        VEN_ERROR(kLog, "Not Support Abs Roi");
    } else if (roi.qp < kMinRoiQpOffset || roi.qp > kMaxRoiQpOffset) {
        VEN_ERROR(kLog, "Roi qp invalid qp:%d [%d,%d]", roi.qp, kMinRoiQpOffset, kMaxRoiQpOffset);
    } else if (!IsAligned(rect.x | rect.y | rect.width | rect.height, unit)) {
        VEN_ERROR(kLog, "Roi Must %d Align(%d %d %d %d)", unit, rect.x, rect.y, rect.width, rect.height);
    } else if (u64{rect.x} + rect.width > width || u64{rect.y} + rect.height > height) {
        VEN_ERROR(kLog, "Roi Rec Over Size (%d %d %d %d) W:%d H:%d", rect.x, rect.y, rect.width, rect.height, width,
                  height);
    } else {
        return VEMO_CODEC_OK;
    }
    return VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

bool IsRoiIndex(u32 index) {
    if (index >= VEMO_VENC_ROI_COUNT) {
        VEN_ERROR(kLog, "Roi u32Index invalid:%d [0, %d]", index, VEMO_VENC_ROI_COUNT - 1);
    }
    return index < VEMO_VENC_ROI_COUNT;
}

s32 SetRectangle(EncChannel& channel, const VencRoiRectangle& roi) {
    RegionSettings& regions = channel.regions;
    if (!IsRoiIndex(roi.u32Index)) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (roi.enable == 0) {
        regions.rectangles[roi.u32Index] = {};
        regions.enableMask &= ~(1u << roi.u32Index);
        return VEMO_CODEC_OK;
    }
    if (const s32 checked = CheckRectangle(channel, roi); checked != VEMO_CODEC_OK) {
        return checked;
    }
    if (regions.qpMap.enable != 0) {
        VEN_WARN(kLog, "qpmap is already on, venc off qpmap for user");
        regions.qpMap = {};
    }
    const auto blocks = [&](u32 pixels) { return static_cast<u16>(pixels / BlockPixels(channel)); };
    regions.rectangles[roi.u32Index] = {static_cast<u16>(roi.qp + kNoOffset), blocks(roi.rect.x), blocks(roi.rect.y),
                                        blocks(roi.rect.width), blocks(roi.rect.height)};
    regions.enableMask |= 1u << roi.u32Index;
    return VEMO_CODEC_OK;
}

s32 GetRectangle(const EncChannel& channel, VencRoiRectangle& roi) {
    if (!IsRoiIndex(roi.u32Index)) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const RoiEntry& entry = channel.regions.rectangles[roi.u32Index];
    const u32 unit = BlockPixels(channel);
    roi.enable = channel.regions.IsOn(roi.u32Index);
    roi.absolute = 0;
    roi.qp = entry.biasedQp - kNoOffset;
    roi.rect = {entry.x * unit, entry.y * unit, entry.width * unit, entry.height * unit};
    return VEMO_CODEC_OK;
}

s32 SetQpMap(RegionSettings& regions, const VencQpMapConfig& qpMap) {
    if (qpMap.enable != 0 && regions.enableMask != 0) {
        VEN_ERROR(kLog, "roi is already on, plz off it before set qpmap");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    regions.qpMap = qpMap;
    return VEMO_CODEC_OK;
}

s32 SetBackgroundRate(RegionSettings& regions, const VencBackgroundRate& rates) {
    if (rates.sourceRate < rates.destinationRate) {
        VEN_ERROR(kLog, "Frame rate Invalid Src:%d Dest:%d", rates.sourceRate, rates.destinationRate);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (regions.qpMap.enable != 0) {
        VEN_ERROR(kLog, "qpmap is already on, plz off it before set bgfps");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    regions.sourceRate = rates.sourceRate;
    regions.backgroundRate = rates.destinationRate;
    return VEMO_CODEC_OK;
}

s32 RefuseMode(u32 mode) {
    VEN_WARN(kLog, "invalid eRoiMode:%d", mode);
    return VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

// Offsets need a rate control to be added to; absolute values would fight one.
void DropWhatRateControlForbids(EncChannel& channel) {
    RegionSettings& regions = channel.regions;
    const bool constantQp = channel.config->rcEnable == 0;
    if (regions.qpMap.enable != 0 && (regions.qpMap.absolute != 0) != constantQp) {
        VEN_WARN(kLog, "%s", constantQp ? "no-abs qpmap must work without cqp" : "abs qpmap must work with cqp");
        regions.qpMap = {};
    }
    if (regions.enableMask != 0 && constantQp) {
        VEN_WARN(kLog, "roi must work without cqp");
        ForgetRegions(regions);
    }
}

bool HasBackgroundRate(const RegionSettings& regions) {
    return regions.backgroundRate >= 0 && regions.sourceRate > regions.backgroundRate;
}

// The background is coded whenever a counter that runs at its rate moves on.
bool SkipsBackground(const RegionSettings& regions, u32 position) {
    if (!HasBackgroundRate(regions)) {
        return false;
    }
    if (position == 0) {
        return regions.skipBackground;
    }
    const u32 source = regions.sourceRate;
    const auto counter = [&](u32 picture) { return MulDiv(picture % (2 * source), regions.backgroundRate, source); };
    return counter(position - 1) == counter(position);
}

// Rectangles outlive a change to a smaller picture, so both fills clip.
void FillMacroblocks(const RoiEntry& roi, PictureSize grid, std::span<u8> map) {
    const u32 right = std::min<u32>(roi.x + roi.width, grid.width);
    const u32 bottom = std::min<u32>(roi.y + roi.height, grid.height);
    for (u32 y = roi.y; y < bottom; ++y) {
        for (u32 x = roi.x; x < right; ++x) {
            map[y * grid.width + x] = roi.biasedQp & kQpBits;
        }
    }
}

// A CTU has a byte for each quadrant, and the first of them says whether the whole CTU is skipped.
void VencMapFillCtuQuadrants(const RoiEntry& roi, PictureSize grid, std::span<u8> map) {
    const u32 right = std::min<u32>(roi.x + roi.width, 2 * grid.width);
    for (u32 y = roi.y; y < u32{roi.y} + roi.height; ++y) {
        for (u32 x = roi.x; x < right; ++x) {
            const u32 ctu = kQuadrants * (y / 2 * grid.width + x / 2);
            if (ctu >= map.size()) {
                VEN_DEBUG(kLog, "check addr(%d) out of range (%d)", ctu, static_cast<u32>(map.size()));
                return;
            }
            u8& quadrant = map[ctu + x % 2 + 2 * (y % 2)];
            quadrant = (quadrant & ~kQpBits) | (roi.biasedQp & kQpBits);
            map[ctu] &= kQpBits;
        }
    }
}

void BuildMap(const EncChannel& channel, std::span<u8> map) {
    const RegionSettings& regions = channel.regions;
    const auto fill = channel.IsH264() ? FillMacroblocks : VencMapFillCtuQuadrants;
    std::ranges::fill(map, regions.skipBackground ? kNoOffset | kSkipBlock : kNoOffset);
    for (u32 index = 0; index < regions.rectangles.size(); ++index) {
        if (regions.IsOn(index)) {
            fill(regions.rectangles[index], CodingUnits(*channel.config), map);
        }
    }
}

// Empty when there is no usable buffer.
std::span<u8> MapOf(const EncChannel& channel) {
    const VpuBuffer& buffer = channel.regions.buffer;
    if (buffer.phys_addr == BusAddr{} || buffer.size == 0 || buffer.virt_addr == nullptr) {
        VEN_WARN(kLog, "enable qpmap without map buf!");
        return {};
    }
    const PictureSize grid = CodingUnits(*channel.config);
    const u64 bytes = u64{grid.width} * grid.height * (channel.IsH264() ? 1 : kQuadrants);
    if (bytes > buffer.size) {
        VEN_ERROR(kLog, "customer map buf not enough, need(%d) given(%d)", Saturate<u32>(bytes), buffer.size);
        return {};
    }
    return {buffer.virt_addr, static_cast<size_t>(bytes)};
}

}  // namespace

void ForgetRegions(RegionSettings& regions) {
    regions = {.qpMap = regions.qpMap, .buffer = regions.buffer, .changed = true};
}

s32 SetRoi(EncChannel& channel, VencRoiParam& param) {
    s32 result;
    switch (param.eRoiMode) {
    case VEMO_VENC_ROI_RECTANGLE:
        result = SetRectangle(channel, param.rectangle);
        break;
    case VEMO_VENC_ROI_QP_MAP:
        result = SetQpMap(channel.regions, param.qpMap);
        break;
    case VEMO_VENC_ROI_BACKGROUND_RATE:
        result = SetBackgroundRate(channel.regions, param.background);
        break;
    default:
        return RefuseMode(param.eRoiMode);
    }
    if (result == VEMO_CODEC_OK) {
        MarkMapChanged(channel.regions);
    }
    return result;
}

s32 GetRoi(EncChannel& channel, VencRoiParam& param) {
    switch (param.eRoiMode) {
    case VEMO_VENC_ROI_RECTANGLE:
        return GetRectangle(channel, param.rectangle);
    case VEMO_VENC_ROI_QP_MAP:
        param.qpMap = channel.regions.qpMap;
        return VEMO_CODEC_OK;
    case VEMO_VENC_ROI_BACKGROUND_RATE:
        param.background.sourceRate = channel.regions.sourceRate;
        param.background.destinationRate = channel.regions.backgroundRate;
        return VEMO_CODEC_OK;
    default:
        return RefuseMode(param.eRoiMode);
    }
}

s32 SetCustomerMap(EncChannel& channel, VencCustomerMapParam& param) {
    if (channel.eStatus.Load() == FrameStatus::Busy) {
        VEN_WARN(kLog, "plz set customer map buf without encoding");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    RegionSettings& regions = channel.regions;
    const VpuBuffer buffer{param.buffer.size, LowAddress(param.buffer.address),
                           static_cast<u8*>(param.buffer.kernelAddress)};
    const VpuBuffer old = std::exchange(regions.buffer, buffer);
    if (regions.changed || buffer.phys_addr != old.phys_addr || buffer.size != old.size) {
        MarkMapChanged(regions);
        regions.uses = 0;
    }
    return VEMO_CODEC_OK;
}

s32 GetCustomerMap(EncChannel& channel, VencCustomerMapParam& param) {
    const VpuBuffer& buffer = channel.regions.buffer;
    param.buffer = {Raw(buffer.phys_addr), buffer.virt_addr, buffer.size, param.buffer.stride};
    return VEMO_CODEC_OK;
}

QpMapParam PrepareQpMap(EncChannel& channel, u32 position) {
    DropWhatRateControlForbids(channel);
    RegionSettings& regions = channel.regions;
    const bool callersOwn = regions.qpMap.enable != 0;
    if (!callersOwn && regions.enableMask == 0 && !HasBackgroundRate(regions)) {
        return {};
    }
    const std::span<u8> map = MapOf(channel);
    if (map.empty()) {
        return {};
    }

    const bool skip = SkipsBackground(regions, position);
    regions.changed |= std::exchange(regions.skipBackground, skip) != skip;
    if (std::exchange(regions.changed, false) && !callersOwn) {
        BuildMap(channel, map);
    }

    const u32 bytes = map.size();
    kernel_neon_begin();
    VEMO_NEON_VENC_ACCMAP(map.data(), bytes, &regions.qpSum);
    kernel_neon_end();
    channel.Flush(map.data(), bytes);
    ++regions.uses;

    const bool absolute = callersOwn && regions.qpMap.absolute != 0;
    return {.offsetMapEnable = !absolute,
            .averageQp = (regions.qpSum + bytes / 2) / bytes,
            .absoluteMapEnable = absolute,
            .modeMapEnable = callersOwn ? regions.qpMap.modeMap != 0 : skip,
            .address = regions.buffer.phys_addr};
}

}  // namespace vemo::vcodec

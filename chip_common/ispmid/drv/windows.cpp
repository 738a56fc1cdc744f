#include "ispmid/drv/windows.h"

#include "ispmid/drv/handler.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kFewestAwbBlocksAcross = 6;
constexpr u32 kFewestAwbBlocksDown = 5;
constexpr u32 kHistograms = 2;

ChData* ChannelFor(u32 channel, const void* record) {
    return record != nullptr ? FindOpenChannel(channel) : nullptr;
}

// The channel, unless the bypass word protects that kind of setting.
ChData* ChannelToChange(u32 channel, const void* record, Cus3ABypass kind) {
    return gCore.cus3ABypass.Has(kind) ? nullptr : ChannelFor(channel, record);
}

s32 ProgramAe(ChData& data) {
    const IspInOutConfig& config = data.inOut;
    return data.IsFrameMode() ? kOk : DrvIsp_SetAeWin(Isp(), &config.aeParam, &config.aeRange, &config.aeImage);
}

s32 ProgramAwb(ChData& data) {
    IspInOutConfig& config = data.inOut;
    return data.IsFrameMode() ? kOk : DrvIsp_SetAwbWin(Isp(), &config.awbParam, &config.awbRange, &config.awbImage);
}

template <typename Filter>
s32 SetFilter(u32 channel, const Filter* value, Filter IspAfConfig::*stored,
              s32 (*program)(IspDrvHandle*, const Filter*), const char* caller) {
    ChData* data = ChannelFor(channel, value);
    if (data == nullptr) {
        ISP_ERROR("%s, line:%d error!\n", caller, __LINE__);
        return kOk;
    }
    if (gCore.cus3ABypass.Has(kBypassAfSettings)) {
        return kOk;
    }
    data->inOut.af.*stored = *value;
    return data->IsFrameMode() ? kOk : program(Isp(), value);
}

template <typename Filter>
s32 GetFilter(u32 channel, Filter* value, Filter IspAfConfig::*stored, const char* caller) {
    if (const ChData* data = ChannelFor(channel, value)) {
        *value = data->inOut.af.*stored;
    } else {
        ISP_ERROR("%s, line:%d error!\n", caller, __LINE__);
    }
    return kOk;
}

}  // namespace

s32 CameraSetAeWinBlock(u32 channel, u32 across, u32 down) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr || gCore.cus3ABypass.Has(kBypassAeWindows)) {
        return kOk;
    }
    if (across != kIspAeBlocksAcross || down != kIspAeBlocksDown) {
        ISP_ERROR("[%s] error!AE block number must be 32x32. New is (%d, %d)\n", __func__, across, down);
        return kFailed;
    }
    return ProgramAe(*data);
}

s32 CameraSetAwbWinBlock(u32 channel, u32 across, u32 down, u8 sampling) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr || gCore.cus3ABypass.Has(kBypassAwbWindows)) {
        return kOk;
    }
    IspAwbWinParam& grid = data->inOut.awbParam;
    grid.blocksAcross = static_cast<u16>(std::clamp<u32>(across, kFewestAwbBlocksAcross, kIspAwbMaxBlocksAcross));
    grid.blocksDown = static_cast<u16>(std::clamp<u32>(down, kFewestAwbBlocksDown, kIspAwbMaxBlocksDown));
    grid.scale = sampling;
    return ProgramAwb(*data);
}

s32 CameraGetAwbWinBlock(u32 channel, u32* across, u32* down, u8* sampling) {
    if (const ChData* data = FindOpenChannel(channel); data != nullptr && across && down && sampling) {
        const IspAwbWinParam& grid = data->inOut.awbParam;
        *across = grid.blocksAcross;
        *down = grid.blocksDown;
        *sampling = grid.scale;
    }
    return kOk;
}

s32 CameraSetAeWinBlockRange(u32 channel, const IspRect* range) {
    ChData* data = ChannelFor(channel, range);
    if (data == nullptr || gCore.cus3ABypass.Has(kBypassAeWindows)) {
        return data != nullptr ? kOk : kFailed;
    }
    IspInOutConfig& config = data->inOut;
    const IspRect previousRange = std::exchange(config.aeRange, *range);
    const IspAeWinParam previousParam = config.aeParam;
    config.aeParam.blockWidth = 0;
    config.aeParam.blockHeight = 0;
    const s32 result = ProgramAe(*data);
    if (result != kOk) {
        config.aeRange = previousRange;
        config.aeParam = previousParam;
    }
    return result;
}

s32 CameraSetAwbWinBlockRange(u32 channel, const IspRect* range) {
    ChData* data = ChannelFor(channel, range);
    if (data == nullptr || gCore.cus3ABypass.Has(kBypassAwbWindows)) {
        return data != nullptr ? kOk : kFailed;
    }
    const IspRect previous = std::exchange(data->inOut.awbRange, *range);
    const s32 result = ProgramAwb(*data);
    if (result != kOk) {
        data->inOut.awbRange = previous;
    }
    return result;
}

s32 CameraSetHistoWins(u32 channel, const CameraHistoWindow* window) {
    const ChData* data = ChannelToChange(channel, window, kBypassAeWindows);
    if (data == nullptr || data->IsFrameMode()) {
        return kOk;
    }
    return window->histogram < kHistograms ? DrvIsp_SetHistoWins(Isp(), &window->window, window->histogram) : kFailed;
}

s32 CameraGetHistoWins(u32 channel, CameraHistoWindow* window) {
    if (ChannelFor(channel, window) == nullptr) {
        return kOk;
    }
    const s32 result =
        window->histogram < kHistograms ? DrvIsp_GetHistoWins(Isp(), &window->window, window->histogram) : kFailed;
    if (result != kOk) {
        window->window = {};
    }
    return result;
}

s32 ProgramAfWindow(const IspAfWindowConfig& config, u32 index) {
    const IspAfWindow& window = config.window[index];
    const auto across = [&](u32 x) { return x * config.baseWidth / kIspAfWindowScale; };
    const auto down = [&](u32 y) { return y * config.baseHeight / kIspAfWindowScale; };
    const IspAfWindow pixels{across(window.xStart), down(window.yStart), across(window.xEnd), down(window.yEnd)};
    return DrvIsp_SetAfWin(Isp(), &pixels, index, config.baseWidth, config.baseHeight);
}

s32 CameraSetAFWindow(u32 channel, const IspAfWindow* window, u32 index) {
    if (index >= kIspAfWindows) {
        return kFailed;
    }
    ChData* data = ChannelToChange(channel, window, kBypassAfSettings);
    if (data == nullptr) {
        return kOk;
    }
    IspAfWindowConfig& config = data->inOut.af.windows;
    config.window[index] = *window;
    return data->IsFrameMode() ? kOk : ProgramAfWindow(config, index);
}

s32 CameraGetAFWindow(u32 channel, IspAfWindow* window, u32 index) {
    if (index >= kIspAfWindows) {
        return kFailed;
    }
    if (const ChData* data = ChannelFor(channel, window)) {
        const IspAfWindowConfig& config = data->inOut.af.windows;
        *window = config.baseWidth != 0 && config.baseHeight != 0 ? config.window[index] : IspAfWindow{};
    }
    return kOk;
}

s32 CameraSetAF_ROI_Mode(u32 channel, const CameraAfRoiMode* mode) {
    ChData* data = ChannelToChange(channel, mode, kBypassAfSettings);
    if (data == nullptr) {
        return kOk;
    }
    IspAfWindowConfig& config = data->inOut.af.windows;
    config.roiMode = static_cast<u16>(mode->mode);
    config.roiCount = static_cast<u16>(mode->count);
    return data->IsFrameMode() ? kOk : DrvIsp_SetAfROIMode(Isp(), config.roiMode, config.roiCount);
}

s32 CameraGetAF_ROI_Mode(u32 channel, CameraAfRoiMode* mode) {
    if (const ChData* data = ChannelFor(channel, mode)) {
        *mode = {data->inOut.af.windows.roiMode, data->inOut.af.windows.roiCount};
    }
    return kOk;
}

s32 CameraSetAF_YParam(u32 channel, const IspAfYParam* weights) {
    ChData* data = ChannelToChange(channel, weights, kBypassAfSettings);
    if (data == nullptr) {
        return kOk;
    }
    data->inOut.af.yParam = *weights;
    return data->IsFrameMode() ? kOk : DrvIsp_SetAfYParam(Isp(), weights->r, weights->g, weights->b);
}

s32 CameraGetAF_YParam(u32 channel, IspAfYParam* weights) {
    if (const ChData* data = ChannelFor(channel, weights)) {
        *weights = data->inOut.af.yParam;
    }
    return kOk;
}

s32 CameraSetAF_Source(u32 channel, const u32* source) {
    ChData* data = ChannelFor(channel, source);
    if (data == nullptr) {
        return kOk;
    }
    data->inOut.af.source = static_cast<u8>(*source);
    return data->IsFrameMode() ? kOk : DrvIsp_SetAfSource(Isp(), &data->inOut.af.source);
}

s32 CameraGetAF_Source(u32 channel, u32* source) {
    if (const ChData* data = ChannelFor(channel, source)) {
        *source = data->inOut.af.source;
    }
    return kOk;
}

#define FILTER_ACCESSORS(Setter, Getter, Filter, member, program)                  \
    s32 Setter(u32 channel, const Filter* value) {                                 \
        return SetFilter(channel, value, &IspAfConfig::member, program, __func__); \
    }                                                                              \
    s32 Getter(u32 channel, Filter* value) {                                       \
        return GetFilter(channel, value, &IspAfConfig::member, __func__);          \
    }

FILTER_ACCESSORS(CameraSetAFFilterAttr, CameraGetAFFilterAttr, IspAfFilterAttr, filterAttr, DrvIsp_SetAfFilterAttr)
FILTER_ACCESSORS(CameraSetAFFilterSq, CameraGetAFFilterSq, IspAfFilterSq, filterSq, DrvIsp_SetAfFilterSq)
FILTER_ACCESSORS(CameraSetAFPreFilter, CameraGetAFPreFilter, IspAfPreFilter, preFilter, DrvIsp_SetAfPreFilter)
FILTER_ACCESSORS(CameraSetAFYMap, CameraGetAFYMap, IspAfYMap, yMap, DrvIsp_SetAfYMap)
FILTER_ACCESSORS(CameraSetAFLdg, CameraGetAFLdg, IspAfLdg, ldg, DrvIsp_SetAfLdg)

#undef FILTER_ACCESSORS

}  // namespace vemo::ispmid

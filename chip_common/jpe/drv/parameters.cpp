// The parameters of a context, as the upper layer sets and reads them.
#include "jpe/drv/context.h"

using namespace vemo;
using namespace vemo::jpe;

namespace {

constexpr auto kLog = LogRow::Jenc;

constexpr s32 kRefused = VEMO_CODEC_ERR_ILLEGAL_PARAM;

constexpr u32 kWidthUnit = 8;
constexpr u32 kHeightUnit = 2;
constexpr u32 kCropXUnit = 256;
constexpr u32 kCropYUnit = 16;
// Whatever the format.
constexpr u32 kRestartRowLines = 16;
constexpr u32 kThresholdUnit = 16;
constexpr u32 kStreamOffPauseMs = 4;

// By VEMO_VENC_FORMAT_*.
constexpr std::array kFormats{Format::Nv12, Format::Nv21, Format::Yuyv, Format::Yvyu};

bool CanEncode(const char* what, const SizeConfig& size) {
    const CodecRect& crop = size.crop;
    const bool wideEnough = crop.width >= kSmallestSide && crop.width <= kLargestWidth;
    const bool highEnough =
        crop.height >= kSmallestSide && size.MacroblockRows() <= kMostCodedLines / MacroblockHeight(size.format);
    if (wideEnough && highEnough && u64{crop.width} * crop.height <= kMostPixels) {
        return true;
    }
    VEN_ERROR(kLog, "%s(%dx%d) not support min(%d, %d)max width:%d max_pixel:%d", what, crop.width, crop.height,
              kSmallestSide, kSmallestSide, kLargestWidth, kMostPixels);
    return false;
}

// An unknown format is refused, but the size is taken all the same.
s32 SetResolution(JpeContext& context, VencResolutionParam& param) {
    if (!IsAligned(param.width, kWidthUnit) || !IsAligned(param.height, kHeightUnit)) {
        VEN_ERROR(kLog, "width(%d) need %dx and height(%d) need %dx", param.width, kWidthUnit, param.height,
                  kHeightUnit);
        return kRefused;
    }
    auto size = JpeCtxGetCfg<SizeConfig>(context);
    if (param.width != size.width || param.height != size.height) {
        size = {size.format, param.width, param.height, {0, 0, param.width, param.height}};
    }
    const bool knownFormat = param.format < kFormats.size();
    if (knownFormat) {
        size.format = kFormats[param.format];
    }
    if (!CanEncode("Res", size)) {
        return kRefused;
    }
    JpeCtxSetCfg(context, size);
    return knownFormat ? kOk : kRefused;
}

s32 GetResolution(JpeContext& context, VencResolutionParam& param) {
    const auto size = JpeCtxGetCfg<SizeConfig>(context);
    param.width = size.width;
    param.height = size.height;
    param.format = static_cast<u32>(std::ranges::find(kFormats, size.format) - kFormats.begin());
    return kOk;
}

s32 SetCrop(JpeContext& context, VencCropParam& param) {
    const CodecRect& crop = param.rect;
    auto size = JpeCtxGetCfg<SizeConfig>(context);
    const bool inside = u64{crop.x} + crop.width <= size.width && u64{crop.y} + crop.height <= size.height;
    const bool aligned = IsAligned(crop.width, kWidthUnit) && IsAligned(crop.height, kHeightUnit) &&
                         IsAligned(crop.x, kCropXUnit) && IsAligned(crop.y, kCropYUnit);
    if (crop.width == 0 || crop.height == 0 || !inside || !aligned) {
        VEN_ERROR(kLog, "Crop(w:%d,h:%d,x:%d,y:%d) not support, need w:%dx,h:%dx,x:%dx,y:%dx ", crop.width, crop.height,
                  crop.x, crop.y, kWidthUnit, kHeightUnit, kCropXUnit, kCropYUnit);
        return kRefused;
    }
    size.crop = crop;
    if (!CanEncode("Crop", size)) {
        return kRefused;
    }
    JpeCtxSetCfg(context, size);
    return kOk;
}

s32 GetCrop(JpeContext& context, VencCropParam& param) {
    param.rect = JpeCtxGetCfg<SizeConfig>(context).crop;
    return kOk;
}

bool IsQuality(u8 qFactor) {
    return qFactor >= kLowestQuality && qFactor <= kHighestQuality;
}

void TakeTablesAndFrameRate(const JpeRcParam& param, QualityConfig& quality) {
    std::ranges::copy(param.lumaTable, quality.tables.luma.begin());
    std::ranges::copy(param.chromaTable, quality.tables.chroma.begin());
    quality.frameRateNumerator = param.frameRateNumerator;
    quality.frameRateDenominator = param.frameRateDenominator;
}

void TakeFixedQuality(const JpeRcParam& param, QualityConfig& quality) {
    quality.mode = RateMode::FixedQuality;
    quality.qFactor = static_cast<u8>(param.qFactor);
    if (quality.qFactor > kHighestQuality) {
        VEN_ERROR(kLog, "Qf need [%d,%d], set user qtable with qf=0", kLowestQuality, kHighestQuality);
    }
    TakeTablesAndFrameRate(param, quality);
}

void TakeConstantBitRate(const JpeRcParam& param, QualityConfig& quality) {
    quality.mode = RateMode::ConstantBitRate;
    quality.bitRate = param.bitRate;
    quality.maxQFactor = static_cast<u8>(param.maxQFactor);
    quality.minQFactor = static_cast<u8>(param.minQFactor);
    if (!IsQuality(quality.maxQFactor)) {
        VEN_WARN(kLog, "maxqp %u is invalid, set %d instead", quality.maxQFactor, kHighestQuality);
        quality.maxQFactor = kHighestQuality;
    }
    if (!IsQuality(quality.minQFactor)) {
        VEN_WARN(kLog, "minqp %d is invalid, set %d instead", quality.minQFactor, kLowestQuality);
        quality.minQFactor = kLowestQuality;
    }
    TakeTablesAndFrameRate(param, quality);
}

s32 SetRateControl(JpeContext& context, JpeRcParam& param) {
    auto quality = JpeCtxGetCfg<QualityConfig>(context);
    if (param.mode == VEMO_JPE_RC_FIXED_QUALITY) {
        TakeFixedQuality(param, quality);
    } else if (param.mode == VEMO_JPE_RC_CONSTANT_BIT_RATE) {
        TakeConstantBitRate(param, quality);
    }
    JpeCtxSetCfg(context, quality);
    return kOk;
}

s32 GetRateControl(JpeContext& context, JpeRcParam& param) {
    const auto quality = JpeCtxGetCfg<QualityConfig>(context);
    if (quality.mode == RateMode::FixedQuality) {
        param.mode = VEMO_JPE_RC_FIXED_QUALITY;
        param.qFactor = quality.qFactor;
    } else {
        param.mode = VEMO_JPE_RC_CONSTANT_BIT_RATE;
        param.bitRate = quality.bitRate;
        param.maxQFactor = quality.maxQFactor;
        param.minQFactor = quality.minQFactor;
    }
    std::ranges::copy(quality.tables.luma, param.lumaTable);
    std::ranges::copy(quality.tables.chroma, param.chromaTable);
    param.frameRateNumerator = quality.frameRateNumerator;
    param.frameRateDenominator = quality.frameRateDenominator;
    return kOk;
}

s32 SetRestart(JpeContext& context, JpeRestartParam& param) {
    const CodecRect crop = JpeCtxGetCfg<SizeConfig>(context).crop;
    RestartConfig restart{param.rows * DivRoundUp(crop.width, kMacroblockWidth), param.rows, param.flag != 0};
    // The header has 16 bits for the interval.
    if (restart.rows >= DivRoundUp(crop.height, kRestartRowLines) || !std::in_range<u16>(restart.macroblocks)) {
        VEN_ERROR(kLog, "Restart Interval out of range! encode without restart.");
        restart = {.flag = restart.flag};
    }
    JpeCtxSetCfg(context, restart);
    return kOk;
}

s32 GetRestart(JpeContext& context, JpeRestartParam& param) {
    param.rows = JpeCtxGetCfg<RestartConfig>(context).rows;
    return kOk;
}

s32 SetHeaderMode(JpeContext& context, CodecFlagParam& param) {
    JpeCtxSetCfg(context, HeaderModeConfig{param.enable});
    return kOk;
}

s32 GetHeaderMode(JpeContext& context, CodecFlagParam& param) {
    param.enable = JpeCtxGetCfg<HeaderModeConfig>(context).onlyAfterChange;
    return kOk;
}

s32 SetUserData(JpeContext& context, VencUserDataParam& param) {
    if (param.data == nullptr || param.length == 0 || param.length > kLongestUserData) {
        VEN_ERROR(kLog, "invalid input buffer:%p len:%d Range[1, 1024]", param.data, param.length);
        return kRefused;
    }
    return JpeCtxSetCfg(context, UserDataConfig{{param.data, param.length}}) ? kOk : kRefused;
}

s32 StreamOn(JpeContext& context, VencInternalBuffers& param) {
    MappedBuffer buffer{static_cast<u8*>(param.workKernelAddress), static_cast<u32>(param.workAddress), param.workSize};
    if (buffer.data == nullptr) {
        VEN_DEBUG(kLog, "%s, stream on without AlBuf", __func__);
        buffer = {};
    }
    return JpeCtxSetCfg(context, InternalBufferConfig{buffer}) ? kOk : VEMO_CODEC_ERR_BAD_BUFFER;
}

s32 StreamOff(JpeContext& context, void*) {
    auto quality = JpeCtxGetCfg<QualityConfig>(context);
    quality.tables = kStandardTables;
    JpeCtxSetCfg(context, quality);
    JpeCtxSetCfg(context, QueueConfig{});
    CamOsMsSleep(kStreamOffPauseMs);
    return kOk;
}

s32 DeclinePartialNotify(JpeContext&, void*) {
    VEN_WARN(kLog, "not support E_VEMO_VENC_PARTIAL_NOTIFY");
    return kOk;
}

s32 SetQualityStep(JpeContext& context, VencReencodeParam& param) {
    QualityStepConfig step{param.qpStep, param.limits[0]};
    if (!IsAligned(step.threshold, kThresholdUnit)) {
        VEN_PRINT(kLog, vcodec::kLogError, "[ven-e]", "Buff size threshold need 16-byte unit");
        step.threshold = 0;
    }
    JpeCtxSetCfg(context, step);
    return kOk;
}

s32 GetQualityStep(JpeContext& context, VencReencodeParam& param) {
    const auto step = JpeCtxGetCfg<QualityStepConfig>(context);
    param.qpStep = static_cast<s8>(step.step);
    param.limits[0] = step.threshold;
    param.limits[1] = 0;
    return kOk;
}

s32 SetFlushHook(JpeContext& context, VencFlushHookParam& param) {
    JpeCtxSetCfg(context, FlushConfig{param.flush});
    return kOk;
}

using Handler = s32 (*)(JpeContext& context, void* block);

template <typename Block>
Block BlockOf(s32 (*handler)(JpeContext&, Block&));

// Puts the check of its block's size and version in front of a handler.
template <auto handler, u32 kVersion = 1>
s32 Checked(JpeContext& context, void* block) {
    using Block = decltype(BlockOf(handler));
    return vcodec::WithBlock<Block, kVersion>(kLog, block, [&](Block& typed) { return handler(context, typed); });
}

struct Parameter {
    VencParamType id;
    Handler set;
    Handler get;
};

constexpr Parameter kParameters[] = {
    {E_VEMO_JPE_RESOLUTION, Checked<SetResolution>, Checked<GetResolution>},
    {E_VEMO_JPE_CROP, Checked<SetCrop>, Checked<GetCrop>},
    {E_VEMO_JPE_RC, Checked<SetRateControl, 2>, Checked<GetRateControl, 2>},
    {E_VEMO_JPE_RESTART, Checked<SetRestart, 2>, Checked<GetRestart, 2>},
    {E_VEMO_JPE_HEADER_MODE, Checked<SetHeaderMode>, Checked<GetHeaderMode>},
    {E_VEMO_JPE_USER_DATA, Checked<SetUserData>, nullptr},
    {E_VEMO_VENC_STREAM_ON, Checked<StreamOn>, nullptr},
    {E_VEMO_VENC_STREAM_OFF, StreamOff, nullptr},
    {E_VEMO_VENC_PARTIAL_NOTIFY, DeclinePartialNotify, DeclinePartialNotify},
    {E_VEMO_VENC_REENCODE, Checked<SetQualityStep>, Checked<GetQualityStep>},
    {E_VEMO_VENC_FLUSH_HOOK, Checked<SetFlushHook>, nullptr},
};

u32 Dispatch(const char* caller, Handler Parameter::*direction, JpeContext& context, VencParamType id, void* block) {
    const Parameter* parameter = std::ranges::find(kParameters, id, &Parameter::id);
    if (parameter != std::end(kParameters) && parameter->*direction != nullptr) {
        return static_cast<u32>((parameter->*direction)(context, block));
    }
    if (id >= E_VEMO_VENC_COMMON_FIRST && id <= E_VEMO_VENC_COMMON_LAST) {
        return VEMO_CODEC_OK;
    }
    VEN_ERROR(kLog, "In %s command 0x%x is not support!", caller, id);
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

}  // namespace

u32 VEMO_JPE_SetParam(JpeContext* context, VencParamType id, void* block) {
    if (context == nullptr) {
        VEN_ERROR(kLog, "In %s parameter pJpeCtx is null! err = %x", __func__, VEMO_CODEC_ERR_NULL_PTR);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return Dispatch(__func__, &Parameter::set, *context, id, block);
}

u32 VEMO_JPE_GetParam(JpeContext* context, VencParamType id, void* block) {
    if (context == nullptr || block == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return Dispatch(__func__, &Parameter::get, *context, id, block);
}

// SetParam and GetParam of an encoder channel: which id means what.
#include "vcodec/drv/enc/parameters.h"

#include "base/math.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

using Handler = s32 (*)(EncChannel& channel, void* block);

template <typename Block>
Block BlockOf(s32 (*)(EncChannel&, Block&));

// A handler behind the check of its block's size and version.
template <auto kHandler, u32 kVersion = 1>
s32 Checked(EncChannel& channel, void* block) {
    using Block = decltype(BlockOf(kHandler));
    return WithBlock<Block, kVersion>(kLog, block, [&](Block& typed) { return kHandler(channel, typed); });
}

template <auto kHandler>
s32 Unchecked(EncChannel& channel, void* block) {
    using Block = decltype(BlockOf(kHandler));
    return block != nullptr ? kHandler(channel, *static_cast<Block*>(block)) : VEMO_CODEC_ERR_NULL_PTR;
}

template <auto kAction>
s32 WithoutBlock(EncChannel& channel, void*) {
    return kAction(channel);
}

s32 Ignore(EncChannel&, void*) {
    return VEMO_CODEC_OK;
}

struct Parameter {
    VencParamType id;
    Handler set;
    Handler get = nullptr;
};

// A parameter that has an id for each standard.
struct TwinParameter {
    VencParamType h264Id;
    VencParamType h265Id;
    Handler set;
    Handler get = nullptr;
};

constexpr TwinParameter kTwinParameters[] = {
    {E_VEMO_KFE_RESOLUTION, E_VEMO_KHE_RESOLUTION, Checked<SetResolution>, Checked<GetResolution>},
    {E_VEMO_KFE_CROP, E_VEMO_KHE_CROP, Checked<SetCrop>, Checked<GetCrop>},
    {E_VEMO_KFE_REFERENCE, E_VEMO_KHE_REFERENCE, Checked<SetReference>},
    {E_VEMO_KFE_DEBLOCKING, E_VEMO_KHE_DEBLOCKING, Checked<SetDeblocking>, Checked<GetDeblocking>},
    {E_VEMO_KFE_IGNORED_FIRST, E_VEMO_KHE_IGNORED_FIRST, Ignore, Ignore},
    {E_VEMO_KFE_IGNORED_SECOND, E_VEMO_KHE_IGNORED_SECOND, Ignore, Ignore},
    {E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE, Checked<SetMultiSlice, 2>, Checked<GetMultiSlice, 2>},
    {E_VEMO_KFE_ROI, E_VEMO_KHE_ROI, Checked<SetRoi, 2>, Checked<GetRoi, 2>},
    {E_VEMO_KFE_RC, E_VEMO_KHE_RC, Checked<SetRateControl, 2>, Checked<GetRateControl, 2>},
    {E_VEMO_KFE_RC_ADVANCED, E_VEMO_KHE_RC_ADVANCED, Checked<SetRcAdvanced>, Checked<GetRcAdvanced>},
};

constexpr Parameter kParameters[] = {
    {E_VEMO_KFE_VUI, Unchecked<SetH264Vui>, Unchecked<GetH264Vui>},
    {E_VEMO_KFE_ENTROPY, Checked<SetEntropy>, Checked<GetEntropy>},
    {E_VEMO_KFE_CHROMA_QP, Checked<SetH264ChromaQp>},
    {E_VEMO_KFE_PROFILE, Checked<SetProfile>, Checked<GetProfile>},
    {E_VEMO_KFE_USER_DATA, Checked<SetH264UserData>},
    {E_VEMO_KFE_SEI, Checked<SetH264Sei>, Checked<GetH264Sei>},

    {E_VEMO_KHE_VUI, Unchecked<SetH265Vui>, Unchecked<GetH265Vui>},
    {E_VEMO_KHE_CHROMA_QP, Checked<SetH265ChromaQp>},
    {E_VEMO_KHE_USER_DATA, Checked<SetH265UserData>},
    {E_VEMO_KHE_SEI, Checked<SetH265Sei>, Checked<GetH265Sei>},

    {E_VEMO_VENC_STREAM_ON, WithoutBlock<_CtxStreamOn>},
    {E_VEMO_VENC_STREAM_OFF, WithoutBlock<_CtxStreamOff>},
    {E_VEMO_VENC_REENCODE, Checked<SetReencode>, Checked<GetReencode>},
    {E_VEMO_VENC_FLUSH_HOOK, Checked<SetFlushHook>},
    {E_VEMO_VENC_INPLACE, Checked<SetInplace>, Checked<GetInplace>},
    {E_VEMO_VENC_INTRA_REFRESH, Checked<SetIntraRefresh>, Checked<GetIntraRefresh>},
    {E_VEMO_VENC_SUB_FRAME_SYNC, Checked<SetSubFrameSync>},
    {E_VEMO_VENC_CUSTOMER_MAP, Checked<SetCustomerMap>, Checked<GetCustomerMap>},
    {E_VEMO_VENC_MOTION_INFO, Checked<SetMotionInfo, 2>},
    {E_VEMO_VENC_NEXT_REFERENCE, nullptr, Checked<GetNextReference>},
    {E_VEMO_VENC_TIMEOUT_FPS, Checked<SetTimeoutFps>},
};

// Null handlers stand for an id that is not supported.
Parameter Find(VencParamType id) {
    for (const TwinParameter& twin : kTwinParameters) {
        if (id == twin.h264Id || id == twin.h265Id) {
            return {id, twin.set, twin.get};
        }
    }
    const auto found = std::ranges::find(kParameters, id, &Parameter::id);
    Parameter parameter = found != std::end(kParameters) ? *found : Parameter{id, nullptr};
    if (id >= E_VEMO_VENC_COMMON_FIRST && id <= E_VEMO_VENC_COMMON_LAST) {
        parameter.set = parameter.set != nullptr ? parameter.set : Ignore;
        parameter.get = parameter.get != nullptr ? parameter.get : Ignore;
    }
    return parameter;
}

}  // namespace

s32 VEMO_VENC_Wrapper_SetParam(VencInstance* channel, VencParamType id, void* block) {
    if (channel == nullptr || !channel->config) {
        VEN_ERROR(kLog, "In %s parameter mctx is null! pCtx=%p, err = %x", __func__, channel, VEMO_CODEC_ERR_NULL_PTR);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state == EncState::None) {
        VEN_WARN(kLog, "%s:%d SetParam/StreamOn/Off state:%d invalid", __func__, __LINE__, Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (const Handler set = Find(id).set) {
        return set(*channel, block);
    }
    VEN_WARN(kLog, "In %s command 0x%x is not support!", __func__, id);
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

s32 VEMO_VENC_Wrapper_GetParam(VencInstance* channel, VencParamType id, void* block) {
    if (channel == nullptr || !channel->config) {
        VEN_ERROR(kLog, "[%s %d] ERR inst", __func__, __LINE__);
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    if (channel->state == EncState::None) {
        VEN_WARN(kLog, "%s:%d _GetParam state:%d invalid", __func__, __LINE__, Raw(channel->state));
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (const Handler get = Find(id).get) {
        return get(*channel, block);
    }
    VEN_ERROR(kLog, "In %s command 0x%x is not support!", __func__, id);
    return VEMO_CODEC_ERR_NOT_SUPPORT;
}

}  // namespace vemo::vcodec

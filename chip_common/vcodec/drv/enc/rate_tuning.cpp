// The finer settings of each rate control, the module's tunables, and the motion figures that feed AVBR.
#include <numeric>

#include "vcodec/drv/enc/parameters.h"
#include "vcodec/fixed_math.h"

constinit u32 RC_BITRATE_TOLERANCE = 6;
constinit u32 RC_SCENE_RECOVER_PATCH = 0;
constinit u32 GRADIENT_MODEL_LEVEL = 0;
constinit u32 AVBR_MOTION_RESPONSE_LEVEL = 5;
constinit u32 AVBR_MD_DOWN_SPEED_RATIO = 0;
constinit u32 AVBR_STILL_BITRATE_COMPENSATE = 0;
constinit u32 AVBR_SAD_THD = 2;

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

constexpr u32 kMaxPictureBytes = 0x0FFFFFFF;
constexpr u32 kMaxProportion = 256;
constexpr s32 kMinPercent = 5;
constexpr s32 kMaxPercent = 100;
constexpr u32 kWholePicture = 256;  // in a motion histogram
constexpr u32 kMotionLifePictures = 15;

struct Tunable {
    const u32* parameter;
    const char* label;
    s32 low;
    s32 high;
    u8 VpuEncOpenParam::*setting;
};

constexpr Tunable kGradientLevel{&GRADIENT_MODEL_LEVEL, "GRADIENT_MODEL_LEVEL ", 0, 3, &VpuEncOpenParam::gradientLevel};
constexpr Tunable kAvbrTunables[] = {
    {&AVBR_MOTION_RESPONSE_LEVEL, "AVBR_MOTION_RESPONSE_LEVEL", 1, 5, &VpuEncOpenParam::motionResponseLevel},
    {&AVBR_MD_DOWN_SPEED_RATIO, "AVBR_MD_DOWN_SPEED_RATIO", 0, 7, &VpuEncOpenParam::mdDownSpeedRatio},
    {&AVBR_STILL_BITRATE_COMPENSATE, "AVBR_STILL_BITRATE_COMPENSATE", 0, 4, &VpuEncOpenParam::stillBitrateCompensate},
};

// Answers whether the channel's copy had to change.
bool TakeTunable(EncChannel& channel, const char* name, const Tunable& tunable, u32 changes) {
    const auto asked = static_cast<s32>(*tunable.parameter);
    const s32 value = iClip3(tunable.low, tunable.high, asked);
    if (value != asked) {
        VEN_WARN(kLog, "%s invalid parameters:%s:%d", name, tunable.label, asked);
    }
    return channel.Change((*channel.config).*tunable.setting, static_cast<u8>(value), changes);
}

constexpr bool IsQpRange(u32 minimum, u32 maximum) {
    return minimum >= kMinQp && minimum <= maximum && maximum <= kMaxQp;
}

constexpr bool IsPercentage(s32 value) {
    return value >= kMinPercent && value <= kMaxPercent;
}

void StoreQpLimit(EncChannel& channel, u32& limit, u32 qp) {
    channel.Change(limit, uClip3(kMinQp, kMaxQp, qp), kChangeQpLimits);
}

// The fields that the requests of all three modes have. Answers whether the gradient level changed.
template <typename Request>
bool StoreCommonTuning(EncChannel& channel, const char* name, const Request& request) {
    if (request.u32MaxISize > kMaxPictureBytes || request.u32MaxPSize > kMaxPictureBytes) {
        VEN_WARN(kLog,
                 "%s invalid Max I/P frame size set. u32MaxISize = %d. u32MaxPSize=%d. max frame size range =[%d %d]",
                 name, request.u32MaxISize, request.u32MaxPSize, 0, kMaxPictureBytes);
    }
    if (request.u32MaxIPProp > kMaxProportion) {
        VEN_WARN(kLog, "%s invalid u32MaxIPProp %d, must< %d", name, request.u32MaxIPProp, kMaxProportion);
    }
    VpuEncOpenParam& config = *channel.config;
    channel.Change(config.u32MaxISize, uiMin(request.u32MaxISize, kMaxPictureBytes), kChangeRcDetail);
    channel.Change(config.u32MaxPSize, uiMin(request.u32MaxPSize, kMaxPictureBytes), kChangeRcDetail);
    channel.Change(config.u32MaxIPProp, uiMin(request.u32MaxIPProp, kMaxProportion), kChangeRcDetail);
    channel.Change(config.ipQpDelta, static_cast<s8>(request.s32IPQPDelta), kChangeRcDetail);
    StoreQpLimit(channel, config.minQpI, request.u32MinIQp);
    StoreQpLimit(channel, config.maxQpI, request.u32MaxIQp);
    return TakeTunable(channel, name, kGradientLevel, kChangeRcDetail);
}

template <typename Request>
void FetchCommonTuning(const VpuEncOpenParam& config, Request& request) {
    request.u32MaxISize = config.u32MaxISize;
    request.u32MaxPSize = config.u32MaxPSize;
    request.u32MaxIPProp = config.u32MaxIPProp;
    request.s32IPQPDelta = config.ipQpDelta;
    request.u32MinIQp = config.minQpI;
    request.u32MaxIQp = config.maxQpI;
}

s32 TuneCbr(EncChannel& channel, const VencRcAdvancedCbr& request) {
    VpuEncOpenParam& config = *channel.config;
    if (config.rcEnable == 0) {
        VEN_ERROR(kLog, "bit rate control is closed now when set rc_advance for cbr, please open it first");
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!IsQpRange(request.u32MinQp, request.u32MaxQp) || !IsQpRange(request.u32MinIQp, request.u32MaxIQp)) {
        VEN_WARN(kLog, "Cbr invalid QP set. u32MaxQp=%d u32MinQp=%d. u32MaxIQp=%d. u32MinIQp=%d. QP range=[%d %d]",
                 request.u32MaxQp, request.u32MinQp, request.u32MaxIQp, request.u32MinIQp, kMinQp, kMaxQp);
    }
    if (StoreCommonTuning(channel, "Cbr", request)) {
        VEN_DEBUG(kLog, "GradientLevel=%d.", config.gradientLevel);
    }
    StoreQpLimit(channel, config.minQpP, request.u32MinQp);
    StoreQpLimit(channel, config.maxQpP, request.u32MaxQp);
    StoreQpLimit(channel, config.minQpB, request.u32MinQp);
    StoreQpLimit(channel, config.maxQpB, request.u32MaxQp);
    config.bitrateChangePosition = kDefaultChangePosition;
    return VEMO_CODEC_OK;
}

s32 RefuseVbr(const char* name, const VencRcAdvancedVbr& request, const char* culprit = nullptr, u32 value = 0) {
    char tail[40] = "";
    if (culprit != nullptr) {
        CamOsSnprintf(tail, sizeof tail, " %s=%d", culprit, value);
    }
    VEN_ERROR(kLog,
              "%s invalid parameters:s32IPQPDelta=%d, s32ChangePos=%d[5,100],u32MaxIPProp=%d,u32MaxIQP=%d,"
              "u32MinIQP=%d,u32MaxISize=%d,u32MaxPSize=%d%s",
              name, request.s32IPQPDelta, request.s32ChangePos, request.u32MaxIPProp, request.u32MaxIQp,
              request.u32MinIQp, request.u32MaxISize, request.u32MaxPSize, tail);
    return VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

void StoreMotionTuning(EncChannel& channel, const VencRcAdvancedVbr& request) {
    VpuEncOpenParam& config = *channel.config;
    if (channel.Change(config.u32MinStillPercent, request.u32MinStillPercent, kChangeRcDetail)) {
        VEN_DEBUG(kLog, "pstOpenPara->bitRate=%d pstOpenPara->u32MinStillPercent=%d.", config.bitRate,
                  config.u32MinStillPercent);
    }
    if (channel.Change(config.u32MotionSensitivity, request.u32MotionSensitivity, kChangeQpLimits)) {
        VEN_DEBUG(kLog, "pstOpenPara->bitRate=%d pstOpenPara->u32MotionSensitivity=%d.", config.bitRate,
                  config.u32MotionSensitivity);
    }
    bool retuned = false;
    for (const Tunable& tunable : kAvbrTunables) {
        retuned |= TakeTunable(channel, "Avbr", tunable, kChangeQpLimits);
    }
    if (retuned) {
        VEN_DEBUG(kLog, "MotionResponseLevel=%d MdDownSpeedRatio=%d StillBitrateCompensate=%d.",
                  config.motionResponseLevel, config.mdDownSpeedRatio, config.stillBitrateCompensate);
    }
}

s32 TuneVbr(EncChannel& channel, const VencRcAdvancedVbr& request, bool adaptive) {
    const char* name = adaptive ? "Avbr" : "Vbr";
    if (!IsPercentage(request.s32ChangePos)) {
        return RefuseVbr(name, request);
    }
    if (adaptive && !IsPercentage(static_cast<s32>(request.u32MinStillPercent))) {
        return RefuseVbr(name, request, "u32MinStillPercent", request.u32MinStillPercent);
    }
    if (adaptive && request.u32MotionSensitivity > kMaxPercent) {
        return RefuseVbr(name, request, "u32MotionSensitivity", request.u32MotionSensitivity);
    }
    if (!IsQpRange(request.u32MinIQp, request.u32MaxIQp)) {
        VEN_WARN(kLog, "%s invalid QP set. u32MaxIQP=%d. u32MinIQP=%d. QP range =[%d %d]", name, request.u32MaxIQp,
                 request.u32MinIQp, kMinQp, kMaxQp);
    }
    VpuEncOpenParam& config = *channel.config;
    if (StoreCommonTuning(channel, name, request)) {
        VEN_DEBUG(kLog, "%s,%d GradientLevel=%d.", __func__, __LINE__, config.gradientLevel);
    }
    if (channel.Change(config.bitrateChangePosition, request.s32ChangePos, kChangeRcDetail)) {
        channel.RestartGop();
        VEN_DEBUG(kLog, "pstOpenPara->bitRate=%d pstOpenPara->bitrateChangePosition=%d.", config.bitRate,
                  config.bitrateChangePosition);
    }
    if (adaptive) {
        StoreMotionTuning(channel, request);
    }
    return VEMO_CODEC_OK;
}

// ConstantQp stands for a code that is none of the six.
RcMode ModeOf(u32 code) {
    constexpr RcMode kModes[] = {RcMode::Cbr, RcMode::Vbr, RcMode::Avbr};
    const bool known = code >= VEMO_VENC_RC_ADVANCED_H264_CBR && code <= VEMO_VENC_RC_ADVANCED_H265_AVBR;
    return known ? kModes[(code - VEMO_VENC_RC_ADVANCED_H264_CBR) % std::size(kModes)] : RcMode::ConstantQp;
}

}  // namespace

s32 SetRcAdvanced(EncChannel& channel, VencRcAdvancedParam& param) {
    const RcMode mode = ModeOf(param.mode);
    if (mode == RcMode::ConstantQp) {
        channel.config->bitrateChangePosition = kDefaultChangePosition;
        return VEMO_CODEC_OK;
    }
    return mode == RcMode::Cbr ? TuneCbr(channel, param.cbr) : TuneVbr(channel, param.vbr, mode == RcMode::Avbr);
}

s32 GetRcAdvanced(EncChannel& channel, VencRcAdvancedParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    const RcMode mode = ModeOf(param.mode);
    if (mode == RcMode::ConstantQp) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (mode == RcMode::Cbr) {
        FetchCommonTuning(config, param.cbr);
        param.cbr.u32MinQp = config.minQpP;
        param.cbr.u32MaxQp = config.maxQpP;
        return VEMO_CODEC_OK;
    }
    FetchCommonTuning(config, param.vbr);
    param.vbr.s32ChangePos = config.bitrateChangePosition;
    if (mode == RcMode::Avbr) {
        param.vbr.u32MinStillPercent = config.u32MinStillPercent;
        param.vbr.u32MotionSensitivity = config.u32MotionSensitivity;
    }
    return VEMO_CODEC_OK;
}

s32 SetMotionInfo(EncChannel& channel, VencMotionInfoParam& param) {
    const s32 bins = iClip3(1, std::ssize(param.histogram), static_cast<s32>(AVBR_SAD_THD));
    const u32 share = std::accumulate(param.histogram, param.histogram + bins, 0u);
    if (share > kWholePicture) {
        VEN_ERROR(kLog, "MD info invalid {%d %d...}", param.histogram[0], param.histogram[1]);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    channel.stillPercent = static_cast<u8>(kMaxPercent - kMaxPercent * share / kWholePicture);
    channel.motionCountdown = kMotionLifePictures;
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec

// The choice of rate control. The firmware runs it; the host checks the request and derives what follows from it.
#include <optional>

#include "base/math.h"
#include "vcodec/drv/enc/parameters.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

constexpr u32 kMaxGop = 0xFFFF;
constexpr u32 kMaxRateTerm = 0xFFFF;
constexpr u32 kMinFixedQp = 8;
constexpr u32 kMaxWindowMs = 25'000;
constexpr u32 kMinWindowPictures = 5;
constexpr u32 kSlowFps = 2;
constexpr u32 kModeChanges =
    kChangeGop | kChangeFrameRate | kChangeRcDetail | kChangeBitRate | kChangeRateControl | kChangeQpLimits;

// In the order of each standard's VEMO_VENC_RC_* codes.
constexpr RcMode kModes[] = {RcMode::Cbr, RcMode::Vbr, RcMode::Avbr, RcMode::Ubr, RcMode::ConstantQp};

constexpr bool IsGop(u32 pictures) {
    return pictures >= 1 && pictures <= kMaxGop;
}

// Both terms have to fit 16 bits. Nothing when one of them is, or becomes, 0.
std::optional<FrameRate> ReducedRate(FrameRate asked) {
    FrameRate rate = asked;
    while (std::max(rate.numerator, rate.denominator) > kMaxRateTerm) {
        rate = {rate.numerator / 2, rate.denominator / 2};
    }
    if (rate.numerator == 0 || rate.denominator == 0) {
        VEN_ERROR(kLog, "invalid fps %u/%u.", asked.numerator, asked.denominator);
        return std::nullopt;
    }
    if (rate.numerator != asked.numerator) {
        VEN_WARN(kLog, "fps changed to %d/%d.", rate.numerator, rate.denominator);
    }
    return rate;
}

const char* NameOf(RcMode mode) {
    return mode == RcMode::Vbr ? "Vbr" : mode == RcMode::Avbr ? "Avbr" : "Ubr";
}

bool RequestValid(RcMode mode, const VencRcBitRate& request) {
    const bool rateGiven = request.u32SrcFrmRateNum != 0 && request.u32SrcFrmRateDen != 0;
    const bool valid =
        IsGop(request.gop) && (mode == RcMode::Cbr || rateGiven) && (mode == RcMode::Ubr || request.bitRate != 0);
    if (valid) {
        return true;
    }
    if (mode == RcMode::Cbr) {
        VEN_ERROR(kLog, "Cbr invalid parameter, gop:%d, bit rate:%d", request.gop, request.bitRate);
    } else if (mode == RcMode::Ubr) {
        VEN_ERROR(kLog, "Ubr invalid Gop=%d u32SrcFrmRateDen=%d u32SrcFrmRateNum=%d", request.gop,
                  request.u32SrcFrmRateDen, request.u32SrcFrmRateNum);
    } else {
        VEN_ERROR(kLog, "%s invalid Gop=%d u32MaxBitRate=%d u32SrcFrmRateDen=%d u32SrcFrmRateNum=%d", NameOf(mode),
                  request.gop, request.bitRate, request.u32SrcFrmRateDen, request.u32SrcFrmRateNum);
    }
    return false;
}

void SwitchMode(EncChannel& channel, RcMode mode) {
    channel.config->rcEnable = mode != RcMode::ConstantQp;
    if (channel.Change(channel.config->rcMode, mode, kModeChanges)) {
        channel.RestartGop();
    }
}

void StoreGop(EncChannel& channel, u32 gop) {
    channel.config->intraPeriod = gop;
    channel.MarkChanged(kChangeGop);
    channel.RestartGop();
    if (channel.config->longTermEnable != 0 && channel.reference.kind == 0) {
        channel.reference.longTermPeriod = gop;
    }
}

void ChangeAndRestart(EncChannel& channel, u32& setting, u32 value, u32 changes) {
    if (channel.Change(setting, value, changes)) {
        channel.RestartGop();
    }
}

void StoreFrameRate(EncChannel& channel, FrameRate rate) {
    VpuEncOpenParam& config = *channel.config;
    ChangeAndRestart(channel, config.frameRateInfo, rate.Pack(), kChangeFrameRate);
    if (config.rcMode == RcMode::Cbr || config.rcMode == RcMode::ConstantQp) {
        config.frameRateThousandths = 1000 * rate.numerator / rate.denominator;
    }
    const u32 fps = rate.numerator / rate.denominator;
    if (fps != config.realTimeFrameRate || fps == 0) {
        if (fps <= kSlowFps && config.subFrameSyncEnable != 0) {
            VEN_WARN(kLog, "realtime fps changed to %d.", fps);
        }
        config.realTimeFrameRate = std::max(fps, 1u);
        channel.MarkChanged(kChangeRealTimeRate);
    }
    RefreshVuiTiming(channel);
}

void StoreQpRange(EncChannel& channel, RcMode mode, u32 minimum, u32 maximum) {
    if (minimum < kMinQp || maximum > kMaxQp || minimum > maximum) {
        VEN_WARN(kLog, "%s invalid QP set. u32MaxQp=%d u32MinQp=%d. QP range=[%d %d]", NameOf(mode), maximum, minimum,
                 kMinQp, kMaxQp);
    }
    VpuEncOpenParam& config = *channel.config;
    for (u32* limit : {&config.minQpI, &config.minQpP, &config.minQpB}) {
        channel.Change(*limit, std::max(minimum, kMinQp), kChangeQpLimits);
    }
    for (u32* limit : {&config.maxQpI, &config.maxQpP, &config.maxQpB}) {
        channel.Change(*limit, std::min(maximum, kMaxQp), kChangeQpLimits);
    }
}

// The bit rate is met over a GOP, but over five pictures at least.
u32 WindowMs(u32 gop, FrameRate rate) {
    const u64 milliseconds = MulDiv(kMsPerSecond * std::max(gop, kMinWindowPictures), rate.denominator, rate.numerator);
    return static_cast<u32>(std::min<u64>(milliseconds, kMaxWindowMs));
}

s32 SetBitRateMode(EncChannel& channel, RcMode mode, const VencRcBitRate& request) {
    if (!RequestValid(mode, request)) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const std::optional<FrameRate> rate = ReducedRate({request.u32SrcFrmRateNum, request.u32SrcFrmRateDen});
    if (!rate) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VpuEncOpenParam& config = *channel.config;
    SwitchMode(channel, mode);
    if (request.gop != config.intraPeriod) {
        StoreGop(channel, request.gop);
    }
    ChangeAndRestart(channel, config.bitRate, request.bitRate, kChangeBitRate);
    if (mode != RcMode::Cbr) {
        StoreQpRange(channel, mode, request.u32MinQp, request.u32MaxQp);
    }
    if (mode != RcMode::Ubr) {
        ChangeAndRestart(channel, config.initialDelay, WindowMs(request.gop, *rate), kChangeRateControl);
    }
    StoreFrameRate(channel, *rate);
    return VEMO_CODEC_OK;
}

s32 SetFixedQp(EncChannel& channel, const VencRcFixedQp& request) {
    const auto isQp = [](u32 qp) { return qp >= kMinFixedQp && qp <= kMaxQp; };
    if (!IsGop(request.gop) || request.u32SrcFrmRateNum == 0 || request.u32SrcFrmRateDen == 0 || !isQp(request.iQp) ||
        !isQp(request.pQp)) {
        VEN_ERROR(kLog, "fix qp:%d %d %d %d %d", request.iQp, request.pQp, request.u32SrcFrmRateNum,
                  request.u32SrcFrmRateDen, request.gop);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const std::optional<FrameRate> rate = ReducedRate({request.u32SrcFrmRateNum, request.u32SrcFrmRateDen});
    if (!rate) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VpuEncOpenParam& config = *channel.config;
    SwitchMode(channel, RcMode::ConstantQp);
    // The two QPs share a register with the GOP length.
    if (request.gop != config.intraPeriod || request.iQp != config.intraQp || request.pQp != config.interQp) {
        StoreGop(channel, request.gop);
    }
    config.intraQp = request.iQp;
    config.interQp = request.pQp;
    StoreFrameRate(channel, *rate);

    RegionSettings& regions = channel.regions;
    if (regions.sourceRate != 0 || regions.backgroundRate != 0) {
        VEN_ERROR(kLog, "CQP not support BGFps");
        regions.sourceRate = 0;
        regions.backgroundRate = 0;
    }
    return VEMO_CODEC_OK;
}

}  // namespace

s32 SetRateControl(EncChannel& channel, VencRcParam& param) {
    // Each standard has codes of its own.
    const u32 first = channel.IsH264() ? VEMO_VENC_RC_H264_CBR : VEMO_VENC_RC_H265_CBR;
    if (param.mode < first || param.mode - first >= std::size(kModes)) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    const RcMode mode = kModes[param.mode - first];
    return mode == RcMode::ConstantQp ? SetFixedQp(channel, param.fixedQp) : SetBitRateMode(channel, mode, param.rate);
}

s32 GetRateControl(EncChannel& channel, VencRcParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    const FrameRate rate = FrameRate::Unpack(config.frameRateInfo);
    const u32 firstCode = channel.IsH264() ? VEMO_VENC_RC_H264_CBR : VEMO_VENC_RC_H265_CBR;
    param.mode = firstCode + (std::ranges::find(kModes, config.rcMode) - kModes);
    if (config.rcMode == RcMode::ConstantQp) {
        param.fixedQp = {config.intraPeriod, rate.numerator, rate.denominator, config.intraQp, config.interQp};
    } else {
        param.rate = {config.intraPeriod, 0, rate.numerator, rate.denominator, config.bitRate, config.maxQpP,
                      config.minQpP};
    }
    return VEMO_CODEC_OK;
}

s32 SetTimeoutFps(EncChannel& channel, CodecValueParam& param) {
    VpuEncOpenParam& config = *channel.config;
    if (param.value != 0 && param.value == config.realTimeFrameRate) {
        return VEMO_CODEC_OK;
    }
    if (param.value <= kSlowFps && config.subFrameSyncEnable != 0) {
        VEN_WARN(kLog, "TimeoutFps invalid u32SrcFrmRate=%d, change to 1", param.value);
    }
    config.realTimeFrameRate = std::max(param.value, 1u);
    channel.MarkChanged(kChangeRealTimeRate);
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec

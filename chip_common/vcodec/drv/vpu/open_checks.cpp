// The limits of the records that an instance is opened with. A refusal reports the line of the limit that was broken.
#include <algorithm>
#include <initializer_list>

#include "base/math.h"
#include "vcodec/drv/vpu/vpu_api.h"
#include "vcodec/hal/enc_checks.h"

#define REQUIRE(condition)           \
    do {                             \
        if (!(condition)) {          \
            return VPU_REFUSE(kLog); \
        }                            \
    } while (false)

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Prod;

using Config = VpuEncOpenParam;

constexpr u32 kRingUnit = 1024;
constexpr u32 kMinEncoderRing = 0x10000;
constexpr u32 kMaxBitRate = 700'000'000;
constexpr PictureSize kMinPicture{256, 128};
constexpr u32 kMaxExtent = 8192;
constexpr u32 kMaxQp = 63;
constexpr u32 kMaxDeltaQp = 51;
constexpr s32 kMaxChromaQpOffset = 12;
constexpr s32 kMaxDeblockOffset = 6;
constexpr u32 kMinDelayMs = 10;
constexpr u32 kMaxDelayMs = 25'000;
constexpr u32 kDeepSamples = 10;
constexpr u32 kLastH265Profile = 3;
constexpr u32 kRefreshBySteps = 3;
constexpr u32 kLastRefreshMode = 4;
constexpr u32 kUncheckedOptionSet = 1;
constexpr u32 kLastOptionSet = 3;
constexpr u32 kMaxMapOption = 16;

template <typename T>
constexpr bool Within(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    return value >= low && value <= high;
}

template <typename Values = std::initializer_list<u32>>
bool AtMost(u32 limit, const Values& values) {
    return std::ranges::all_of(values, [&](u32 value) { return value <= limit; });
}

bool AreFlags(std::initializer_list<u32> values) {
    return AtMost(1, values);
}

RetCode CheckSupport(Config& config) {
    const VpuCoreAttr& core = CoreAttributes();
    const u32 deepSource = config.IsH264() ? core.encodesH264TenBits : core.encodesH265TenBits;
    const bool supported = Offers(core.encoderStandards, config.bitstreamFormat) &&
                           (config.sourceBitDepthSelect != kDeepSamples || deepSource != 0);
    return supported ? RETCODE_SUCCESS : RETCODE_NOT_SUPPORTED_FEATURE;
}

RetCode CheckStream(Config& config) {
    if (config.ringBufferEnable == 1) {
        REQUIRE(IsAligned(Raw(config.bitstreamBuffer), 16));
        REQUIRE(config.bitstreamBufferSize >= kMinEncoderRing && IsAligned(config.bitstreamBufferSize, kRingUnit));
    }
    REQUIRE(config.frameRateInfo != 0);
    REQUIRE(config.bitRate <= kMaxBitRate);
    return RETCODE_SUCCESS;
}

RetCode CheckSpareSettings(Config& config) {
    const SpareGroup& group = config.spareGroup;
    REQUIRE(AreFlags({config.spareFlag, group.enable, config.spareSwitch}));
    REQUIRE(group.enable == 0 || group.subEnable == 0 || (group.subEnable == 1 && group.value != 0));
    REQUIRE(config.spareCount >= 0);
    REQUIRE(config.spareLimit < 0xFFFF);
    REQUIRE(config.spareOption <= 3);
    return RETCODE_SUCCESS;
}

RetCode CheckPicture(Config& config) {
    REQUIRE(config.reencodeOption != 1);
    REQUIRE(Within(config.picWidth, kMinPicture.width, kMaxExtent));
    REQUIRE(Within(config.picHeight, kMinPicture.height, kMaxExtent));
    REQUIRE(!config.IsH265() || Within(config.profile, kProfileMain, kLastH265Profile));
    REQUIRE(config.internalBitDepth == 8 ||
            (config.internalBitDepth == kDeepSamples && config.profile != kProfileMain));
    return RETCODE_SUCCESS;
}

RetCode CheckStructure(Config& config) {
    REQUIRE(config.decodingRefreshType <= 2);
    REQUIRE(config.gopPresetIdx != kCustomGopPreset || Within(config.customGopSize, 1, kMaxCustomGopSize));
    REQUIRE(!config.IsH264() || config.costTableEnable != 1);
    REQUIRE(AreFlags({config.intraToolFlag}));
    REQUIRE(config.intraRefreshMode <= kLastRefreshMode);
    return RETCODE_SUCCESS;
}

RetCode CheckH265Tools(Config& config) {
    if (!config.IsH265()) {
        return RETCODE_SUCCESS;
    }
    REQUIRE(config.independSliceMode == 0 || (config.independSliceMode == 1 && config.dependSliceMode <= 2));
    if (config.optionSet == kUncheckedOptionSet || config.optionSet > kLastOptionSet) {
        return RETCODE_SUCCESS;
    }
    REQUIRE(AreFlags({config.blockToolFlag, config.intraTransformSkip, config.commonSequenceTool,
                      config.h265SequenceTool, config.wavefrontEnable, config.disableDeblk}));
    REQUIRE(config.optionSet == kLastOptionSet || config.searchOption <= 3);
    if (config.disableDeblk == 0 || config.extraLoopFilter != 0) {
        REQUIRE(AreFlags({config.lfCrossSliceBoundaryEnable}));
    }
    if (config.disableDeblk == 0) {
        REQUIRE(Within(config.betaOffsetDiv2, -kMaxDeblockOffset, kMaxDeblockOffset));
        REQUIRE(Within(config.tcOffsetDiv2, -kMaxDeblockOffset, kMaxDeblockOffset));
    }
    return RETCODE_SUCCESS;
}

RetCode CheckQuantisation(Config& config) {
    REQUIRE(AreFlags({config.losslessEnable, config.rcEnable}));
    REQUIRE(config.intraQp <= kMaxQp);
    if (config.rcEnable == 1) {
        REQUIRE(
            AtMost(kMaxQp, {config.minQpI, config.maxQpI, config.minQpP, config.maxQpP, config.minQpB, config.maxQpB}));
        REQUIRE(AreFlags({config.h265Mblv, config.hvsQpEnable}));
        REQUIRE(config.hvsQpEnable == 0 || config.hvsMaxDeltaQp <= kMaxDeltaQp);
        REQUIRE(Within(config.initialDelay, kMinDelayMs, kMaxDelayMs));
    }
    return RETCODE_SUCCESS;
}

RetCode CheckCombinations(Config& config) {
    REQUIRE(config.packedFormat != 1 || (config.cbcrInterleave != 1 && config.nv21 != 1));
    REQUIRE(CheckEncCommonParamValid(config));
    REQUIRE(CheckEncRcParamValid(config));
    const bool gopValid = config.gopPresetIdx != kCustomGopPreset || CheckEncCustomGopParamValid(config);
    return gopValid ? RETCODE_SUCCESS : RETCODE_INVALID_COMMAND;
}

RetCode CheckRemainingTools(Config& config) {
    REQUIRE(Within(config.cbQpOffset, -kMaxChromaQpOffset, kMaxChromaQpOffset));
    REQUIRE(Within(config.crQpOffset, -kMaxChromaQpOffset, kMaxChromaQpOffset));
    REQUIRE(config.intraRefreshMode != kRefreshBySteps || config.intraRefreshArg != 0);
    if (config.IsH265()) {
        const NoiseReduction& noise = config.noiseReduction;
        REQUIRE(AtMost(config.losslessEnable == 1 ? 0 : 1, noise.enable) && AreFlags({noise.estimate}));
        REQUIRE(AtMost(255, noise.levels) && AtMost(31, noise.weights));
    }
    REQUIRE(config.spareModeEnable != 1 || Within(config.spareMode, 1, 2));
    return RETCODE_SUCCESS;
}

constexpr RetCode (*kEncoderChecks[])(Config&) = {
    CheckSupport,   CheckStream,       CheckSpareSettings, CheckPicture,        CheckStructure,
    CheckH265Tools, CheckQuantisation, CheckCombinations,  CheckRemainingTools,
};

}  // namespace

RetCode CheckDecOpenInfo(const VpuDecOpenParam* open) {
    REQUIRE(open != nullptr);
    REQUIRE(open->coreIdx == kCore);
    REQUIRE(IsAligned(Raw(open->bitstreamBuffer), 8));
    if (open->bitstreamMode == BitstreamMode::Ring) {
        REQUIRE(open->bitstreamBufferSize >= kRingUnit && IsAligned(open->bitstreamBufferSize, kRingUnit));
    }
    return RETCODE_SUCCESS;
}

RetCode ProductCheckDecOpenParam(const VpuDecOpenParam* open) {
    if (const RetCode basics = CheckDecOpenInfo(open); basics != RETCODE_SUCCESS) {
        return basics;
    }
    const VpuCoreAttr& core = CoreAttributes();
    REQUIRE(open->mapOption <= kMaxMapOption);
    REQUIRE(Offers(core.bitstreamModes, Raw(open->bitstreamMode)));
    REQUIRE(Offers(core.decoderStandards, open->bitstreamFormat));
    if (!Offers(core.endianCodes, open->frameEndian)) {
        VEN_DEBUG(kLog, "%s:%d Invalid frame endian(%d)", __func__, __LINE__, open->frameEndian);
        return VPU_REFUSE(kLog);
    }
    if (!Offers(core.endianCodes, open->streamEndian)) {
        VEN_DEBUG(kLog, "%s:%d Invalid stream endian(%d)", __func__, __LINE__, open->streamEndian);
        return VPU_REFUSE(kLog);
    }
    if ((open->wtlEnable != 0 && core.supportsLinearOutput == 0) ||
        (open->tiledToLinear != 0 && core.supportsTiledToLinear == 0)) {
        return RETCODE_NOT_SUPPORTED_FEATURE;
    }
    REQUIRE(AtMost(0, open->otherStandardOptions) && open->tiledToLinearMode == 0);
    return RETCODE_SUCCESS;
}

RetCode ProductCheckEncOpenParam(VpuEncOpenParam* config) {
    REQUIRE(config != nullptr);
    REQUIRE(config->coreIdx == kCore);
    for (const auto check : kEncoderChecks) {
        if (const RetCode result = check(*config); result != RETCODE_SUCCESS) {
            return result;
        }
    }
    return RETCODE_SUCCESS;
}

}  // namespace vemo::vcodec

// The requests to the image-quality engine.
#include "base/log.h"
#include "ispalgo/control/route.h"
#include "ispalgo/iq/color_math.h"
#include "ispalgo/iq/context.h"
#include "ispalgo/iq/debug_log.h"

namespace vemo::control {
namespace {

using Api = iq::ApiParameters;

template <auto kMember>
using StructureAt = std::remove_reference_t<decltype(std::declval<Api>().*kMember)>;

// The values are not looked at here: the conversion, in the next IQ run, copes with any.
template <auto kMember, IqApiBlockId kChangeFlag>
s32 SetStructure(IqContext& iq, const StructureAt<kMember>& structure) {
    std::memcpy(&(iq.api.*kMember), &structure, sizeof structure);
    iq.apiStatus.changed[kChangeFlag] = true;
    return ALGO_IF_OK;
}

template <auto kMember>
s32 GetStructure(const IqContext& iq, StructureAt<kMember>& structure) {
    std::memcpy(&structure, &(iq.api.*kMember), sizeof structure);
    return ALGO_IF_OK;
}

template <auto kMember, IqApiBlockId kChangeFlag>
constexpr Route Stored(AlgoControlId id) {
    return {id, Run<&SetStructure<kMember, kChangeFlag>>, Run<&GetStructure<kMember>>};
}

s32 DrvAlgo_IF_IQ_SetVersionInfo(IqContext& iq, const IqVersionInfo& version) {
    return iq.ops.pIQ_SetIQVersion(iq, &version.tuning);
}

s32 DrvAlgo_IF_IQ_GetVersionInfo(IqContext& iq, IqVersionInfo& version) {
    return iq.ops.pIQ_GetIQVersion(iq, &version.tuning, &version.major, &version.minor);
}

s32 GetByteAsWord(IqContext& iq, s32 (*slot)(IqContext&, u8*), u32& word) {
    u8 byte = 0;
    const s32 result = slot(iq, &byte);
    word = byte;
    return result;
}

s32 DrvAlgo_IF_IQ_GetParaInitStatus(IqContext& iq, u32& ready) {
    return GetByteAsWord(iq, iq.ops.pIQ_GetIQParaInitStatus, ready);
}

s32 DrvAlgo_IF_IQ_SetFastMdoe(IqContext& iq, const u32& fast) {
    return iq.ops.pIQ_SetFastMode(iq, static_cast<u8>(fast));
}

s32 DrvAlgo_IF_IQ_GetFastMdoe(IqContext& iq, u32& fast) {
    return GetByteAsWord(iq, iq.ops.pIQ_GetFastMode, fast);
}

s32 DrvAlgo_IF_IQ_SetMode(IqContext& iq, const u32& mode) {
    return iq.ops.pIQ_SetParaMode(iq, &mode);
}

s32 DrvAlgo_IF_IQ_GetMode(IqContext& iq, u32& mode) {
    return iq.ops.pIQ_GetParaMode(iq, &mode);
}

s32 DrvAlgo_IF_IQ_Getind(IqContext& iq, u32& step) {
    return iq.ops.pIQ_GetIsoInd(iq, &step);
}

bool NamesBlock(const IqApiBypass& bypass, const char* caller) {
    const bool known = bypass.block < IQ_API_COUNT;
    VEMO_LOG_IF(!known, "[%s] Error - array index overflow (input, max) = (%d,%d)\n", caller, bypass.block,
                IQ_API_COUNT);
    return known;
}

s32 DrvAlgo_IF_IQ_SetAPIBypassMode(IqContext& iq, const IqApiBypass& bypass) {
    if (!NamesBlock(bypass, __func__)) {
        return ALGO_IF_REFUSED;
    }
    iq.apiStatus.bypassMode[bypass.block] = bypass.mode;
    iq.apiStatus.changed[bypass.block] = true;
    return ALGO_IF_OK;
}

s32 DrvAlgo_IF_IQ_GetAPIBypassMode(const IqContext& iq, IqApiBypass& bypass) {
    if (!NamesBlock(bypass, __func__)) {
        return ALGO_IF_REFUSED;
    }
    bypass.mode = iq.apiStatus.bypassMode[bypass.block];
    return ALGO_IF_OK;
}

s32 DrvAlgo_IF_IQ_GetOBCCALIB(const IqContext& iq, IqObcSet& levels) {
    levels = iq.api.obc.stManual;
    return ALGO_IF_OK;
}

s32 DrvAlgo_IF_IQ_GetCCMInfo(const IqContext& iq, IqCcmInfo& info) {
    iq::ToRows(iq.blocks.ccm.current.IQ_CCM_COEFF, info.rows);
    info.colorTemp = iq.cct.cct_now;
    return ALGO_IF_OK;
}

s32 DrvAlgo_IF_IQ_GetTEMP_INFO(const IqContext& iq, u8& degrees) {
    degrees = iq.temperature.now;
    return ALGO_IF_OK;
}

// This chip has no such table.
constexpr u32 kLinearityLutBytes = 1536;
s32 DrvAlgo_IF_IQ_GetLinearityLUT(const Request&) {
    return ALGO_IF_NOT_AVAILABLE;
}

constexpr Route kRoutes[] = {
    {ALGO_ID_IQ_VersionInfo, Run<DrvAlgo_IF_IQ_SetVersionInfo>, Run<DrvAlgo_IF_IQ_GetVersionInfo>},
    {ALGO_ID_IQ_ParaInitStatus, kNotServed, Run<DrvAlgo_IF_IQ_GetParaInitStatus, WithoutContext::Clear>},
    {ALGO_ID_IQ_FastMode, Run<DrvAlgo_IF_IQ_SetFastMdoe>, Run<DrvAlgo_IF_IQ_GetFastMdoe, WithoutContext::Clear>},
    {ALGO_ID_IQ_IQMode, Run<DrvAlgo_IF_IQ_SetMode>, Run<DrvAlgo_IF_IQ_GetMode>},
    {ALGO_ID_IQ_LinearityLUT, kNotServed, {DrvAlgo_IF_IQ_GetLinearityLUT, kLinearityLutBytes}},
    {ALGO_ID_IQ_OBCCALIB, kNotServed, Run<DrvAlgo_IF_IQ_GetOBCCALIB>},
    {ALGO_ID_IQ_CCMInfo, kNotServed, Run<DrvAlgo_IF_IQ_GetCCMInfo>},
    {ALGO_ID_IQ_TEMP_INFO, kNotServed, Run<DrvAlgo_IF_IQ_GetTEMP_INFO>},
    {ALGO_ID_IQ_IQind, kNotServed, Run<DrvAlgo_IF_IQ_Getind>},
    {ALGO_ID_IQ_APIBypassMode, Run<DrvAlgo_IF_IQ_SetAPIBypassMode>, Run<DrvAlgo_IF_IQ_GetAPIBypassMode>},

    Stored<&Api::colorToGray, IQ_API_ColorToGray>(ALGO_ID_IQ_ColorToGray),
    Stored<&Api::contrast, IQ_API_Contrast>(ALGO_ID_IQ_Contrast),
    Stored<&Api::brightness, IQ_API_Brightness>(ALGO_ID_IQ_Brightness),
    Stored<&Api::lightness, IQ_API_Lightness>(ALGO_ID_IQ_Lightness),
    Stored<&Api::rgbGamma, IQ_API_RGBGamma>(ALGO_ID_IQ_RGBGamma),
    Stored<&Api::yuvGamma, IQ_API_YUVGamma>(ALGO_ID_IQ_YUVGamma),
    Stored<&Api::saturation, IQ_API_Saturation>(ALGO_ID_IQ_Saturation),
    Stored<&Api::defog, IQ_API_Defog>(ALGO_ID_IQ_Defog),
    Stored<&Api::rgbMatrix, IQ_API_RGBMatrix>(ALGO_ID_IQ_RGBMatrix),
    Stored<&Api::falseColor, IQ_API_FalseColor>(ALGO_ID_IQ_FalseColor),
    Stored<&Api::nr3d, IQ_API_NR3D>(ALGO_ID_IQ_NR3D),
    Stored<&Api::nrDeSpike, IQ_API_NRDeSpike>(ALGO_ID_IQ_NRDeSpike),
    Stored<&Api::nrLuma, IQ_API_NRLuma>(ALGO_ID_IQ_NRLuma),
    Stored<&Api::nrChroma, IQ_API_NRChroma>(ALGO_ID_IQ_NRChroma),
    Stored<&Api::sharpness, IQ_API_Sharpness>(ALGO_ID_IQ_Sharpness),
    Stored<&Api::crossTalk, IQ_API_CrossTalk>(ALGO_ID_IQ_CrossTalk),
    Stored<&Api::obc, IQ_API_OBC>(ALGO_ID_IQ_OBC),
    Stored<&Api::obcP1, IQ_API_OBC_P1>(ALGO_ID_IQ_OBC_P1),
    Stored<&Api::wdr, IQ_API_WDR>(ALGO_ID_IQ_WDR),
    Stored<&Api::dynamicDp, IQ_API_DynamicDP>(ALGO_ID_IQ_DynamicDP),
    Stored<&Api::hsv, IQ_API_HSV>(ALGO_ID_IQ_HSV),
    Stored<&Api::rgbIr, IQ_API_RGBIR>(ALGO_ID_IQ_RGBIR),
    Stored<&Api::pfc, IQ_API_PFC>(ALGO_ID_IQ_PFC),
    Stored<&Api::demosaic, IQ_API_DEMOSAIC>(ALGO_ID_IQ_DEMOSAIC),
    Stored<&Api::colorTrans, IQ_API_COLORTRANS>(ALGO_ID_IQ_COLORTRANS),
    Stored<&Api::hdr, IQ_API_HDR>(ALGO_ID_IQ_HDR),
    Stored<&Api::effect, IQ_API_Effect>(ALGO_ID_IQ_Effect),
    Stored<&Api::lsc, IQ_API_LSC>(ALGO_ID_IQ_LSC),
    Stored<&Api::r2y, IQ_API_R2Y>(ALGO_ID_IQ_R2Y),
    Stored<&Api::alsc, IQ_API_ALSC>(ALGO_ID_IQ_ALSC),
    Stored<&Api::lscControl, IQ_API_LSC_CTRL>(ALGO_ID_IQ_LSC_CTRL),
    Stored<&Api::alscControl, IQ_API_ALSC_CTRL>(ALGO_ID_IQ_ALSC_CTRL),
    Stored<&Api::dynamicDpCluster, IQ_API_DynamicDP_CLUSTER>(ALGO_ID_IQ_DynamicDP_CLUSTER),
    Stored<&Api::nrLumaAdv, IQ_API_NRLuma_Adv>(ALGO_ID_IQ_NRLuma_Adv),
    Stored<&Api::nrChromaAdv, IQ_API_NRChroma_Adv>(ALGO_ID_IQ_NRChroma_Adv),
    Stored<&Api::pfcEx, IQ_API_PFC_EX>(ALGO_ID_IQ_PFC_EX),
    Stored<&Api::hdrEx, IQ_API_HDR_EX>(ALGO_ID_IQ_HDR_EX),
    Stored<&Api::sharpnessEx, IQ_API_SHP_EX>(ALGO_ID_IQ_SHP_EX),
    Stored<&Api::nr3dEx, IQ_API_NR3D_EX>(ALGO_ID_IQ_NR3D_EX),
    Stored<&Api::dummy, IQ_API_DUMMY>(ALGO_ID_IQ_DUMMY),
    Stored<&Api::dummyEx, IQ_API_DUMMY_EX>(ALGO_ID_IQ_DUMMY_EX),
    Stored<&Api::wdrCurveFull, IQ_API_WDRCurveFull>(ALGO_ID_IQ_WDRCurveFull),
    Stored<&Api::adaptiveGamma, IQ_API_RGBGamma>(ALGO_ID_IQ_AdaptiveGamma),  // it is part of that conversion
    Stored<&Api::nrChromaPre, IQ_API_NRChroma_Pre>(ALGO_ID_IQ_NRChroma_Pre),
    Stored<&Api::temp, IQ_API_TEMP>(ALGO_ID_IQ_TEMP),
};

}  // namespace

std::span<const Route> IqRoutes() {
    return kRoutes;
}

}  // namespace vemo::control

using vemo::iq::kTraceRequestData;
using vemo::iq::kTraceRequests;

s32 DrvAlgo_IF_IQ_ForceTrigIQ(IqContext* iq, u32 mode, u32 block) {
    if (iq == nullptr) {
        return ALGO_IF_NO_CONTEXT;
    }
    const s32 result = iq->ops.pIQ_IQTrigger(*iq, static_cast<u8>(mode), static_cast<u8>(block));
    VEMO_LOG_IF(iq->debug.level == kTraceRequests, "[%s] \n", __func__);
    VEMO_LOG_IF(iq->debug.level == kTraceRequestData, "[%s] mode = %d, block = %d \n", __func__, mode, block);
    return result;
}

s32 DrvAlgo_IF_IQ_SetMirrorFlip(IqContext* iq, const u32* orientation) {
    if (iq == nullptr) {
        return ALGO_IF_NO_CONTEXT;
    }
    const s32 result = iq->ops.pIQ_SetMirrorFlip(*iq, static_cast<u8>(*orientation));
    VEMO_LOG_IF(iq->debug.level == kTraceRequests, "[%s] \n", __func__);
    VEMO_LOG_IF(iq->debug.level == kTraceRequestData, "[%s] MirrorFlip = %d \n", __func__, *orientation);
    return result;
}

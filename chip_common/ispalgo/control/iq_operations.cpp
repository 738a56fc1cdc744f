// The requests to the image-quality engine.
#include "base/log.h"
#include "ispalgo/control/route.h"
#include "ispalgo/iq/color_math.h"
#include "ispalgo/iq/context.h"
#include "ispalgo/iq/debug_log.h"

namespace vemo::control {
namespace {

using Api = iq::ApiParameters;

// Derives the structure's type from the member pointer. The member access yields a reference type,
// which has to be stripped before it can serve as a parameter's base type or in sizeof.
template <auto kMember>
using StructureAt = std::remove_reference_t<decltype(std::declval<Api>().*kMember)>;

// The values are not looked at here: the conversion, in the next IQ run, copes with any.
template <auto kMember, IqApiBlockId kChangeFlag>
s32 SetStructure(IqContext& iq, const StructureAt<kMember>& structure) {
    // Both sides have the member's own type, and Run publishes that type's size for the router to
    // compare, so a request of another length never gets as far as this copy.
    std::memcpy(&(iq.api.*kMember), &structure, sizeof structure);
    // The copy by itself only changes the user's side. This flag marks the structure as new for
    // the conversion, so a setter without it would store values that are not announced to the next
    // run.
    iq.apiStatus.changed[kChangeFlag] = true;
    return ALGO_IF_OK;
}

// Reads back the user's structure as it stands in the context, not the block records derived from
// it. A get straight after a set therefore returns the new values even though no conversion has
// run yet.
template <auto kMember>
s32 GetStructure(const IqContext& iq, StructureAt<kMember>& structure) {
    std::memcpy(&structure, &(iq.api.*kMember), sizeof structure);
    return ALGO_IF_OK;
}

// Run deduces the context and the structure from the signature of the instantiated function. The
// member pointer thus fixes the type and the size: SetBlock<&Api::hdr, IQ_API_HDR> accepts exactly
// the size of the hdr member. The flag is a separate argument that the compiler cannot match
// against the member, so a new line needs both checked by eye.
template <auto kMember, IqApiBlockId kChangeFlag>
constexpr Handler SetBlock = Run<&SetStructure<kMember, kChangeFlag>>;

// Takes no flag, as a read leaves the change status alone. The context is const here, and the
// binding strips that const before it picks the pointer out of the request.
template <auto kMember>
constexpr Handler GetBlock = Run<&GetStructure<kMember>>;

// Only the tuning part is handed on; the major and minor numbers in the caller's structure have no
// effect on a set.
s32 DrvAlgo_IF_IQ_SetVersionInfo(IqContext& iq, const IqVersionInfo& version) {
    return iq.ops.pIQ_SetIQVersion(iq, &version.tuning);
}

// All three parts come from the engine, so the caller need not fill in anything beforehand.
s32 DrvAlgo_IF_IQ_GetVersionInfo(IqContext& iq, IqVersionInfo& version) {
    return iq.ops.pIQ_GetIQVersion(iq, &version.tuning, &version.major, &version.minor);
}

// Bridges slots that write one byte and control ids whose structure is a 32-bit word. Passing the
// word's address to the slot would set one byte and leave the other three as the caller had them.
// The byte starts at 0, so a slot that fails without writing yields 0, and the word is assigned
// whatever the result is.
s32 GetByteAsWord(IqContext& iq, s32 (*slot)(IqContext&, u8*), u32& word) {
    u8 byte = 0;
    const s32 result = slot(iq, &byte);
    word = byte;
    return result;
}

// Its route uses WithoutContext::Clear: with no IQ context the caller's word becomes 0 beside
// ALGO_IF_NO_CONTEXT, so a caller that looks only at the word does not take old contents for an
// answer.
s32 DrvAlgo_IF_IQ_GetParaInitStatus(IqContext& iq, u32& ready) {
    return GetByteAsWord(iq, iq.ops.pIQ_GetIQParaInitStatus, ready);
}

// The slot takes a byte, so the low eight bits of the word are what counts: 1 arrives as 1, 256 as
// 0.
s32 DrvAlgo_IF_IQ_SetFastMdoe(IqContext& iq, const u32& fast) {
    return iq.ops.pIQ_SetFastMode(iq, static_cast<u8>(fast));
}

// Cleared like the init status when the context is missing.
s32 DrvAlgo_IF_IQ_GetFastMdoe(IqContext& iq, u32& fast) {
    return GetByteAsWord(iq, iq.ops.pIQ_GetFastMode, fast);
}

// Unlike the fast mode, this slot takes a pointer to the full word, so nothing is narrowed on the
// way in, and the matching get needs no byte in between.
s32 DrvAlgo_IF_IQ_SetMode(IqContext& iq, const u32& mode) {
    return iq.ops.pIQ_SetParaMode(iq, &mode);
}

s32 DrvAlgo_IF_IQ_GetMode(IqContext& iq, u32& mode) {
    return iq.ops.pIQ_GetParaMode(iq, &mode);
}

s32 DrvAlgo_IF_IQ_Getind(IqContext& iq, u32& step) {
    return iq.ops.pIQ_GetIsoInd(iq, &step);
}

// The shared bound test for both bypass operations, which use the block number as an array index.
// The largest accepted number is IQ_API_COUNT - 1; IQ_API_COUNT itself is refused and logged under
// the caller's name.
bool NamesBlock(const IqApiBypass& bypass, const char* caller) {
    const bool known = bypass.block < IQ_API_COUNT;
    VEMO_LOG_IF(!known, "[%s] Error - array index overflow (input, max) = (%d,%d)\n", caller, bypass.block,
                IQ_API_COUNT);
    return known;
}

// Stores the mode and raises the same change flag as a new structure would, since the block's
// conversion is what acts on the mode. The user's structure is not touched, so its settings are
// still there when the bypass ends.
s32 DrvAlgo_IF_IQ_SetAPIBypassMode(IqContext& iq, const IqApiBypass& bypass) {
    if (!NamesBlock(bypass, __func__)) {
        return ALGO_IF_REFUSED;
    }
    iq.apiStatus.bypassMode[bypass.block] = bypass.mode;
    iq.apiStatus.changed[bypass.block] = true;
    return ALGO_IF_OK;
}

// The structure is input and output at once: the caller names the block, and only the mode is
// written. After a refusal the mode still holds what the caller had put there.
s32 DrvAlgo_IF_IQ_GetAPIBypassMode(const IqContext& iq, IqApiBypass& bypass) {
    if (!NamesBlock(bypass, __func__)) {
        return ALGO_IF_REFUSED;
    }
    bypass.mode = iq.apiStatus.bypassMode[bypass.block];
    return ALGO_IF_OK;
}

// Returns the manual set of the user's obc structure, whichever operation type that structure
// selects.
s32 DrvAlgo_IF_IQ_GetOBCCALIB(const IqContext& iq, IqObcSet& levels) {
    levels = iq.api.obc.stManual;
    return ALGO_IF_OK;
}

// Takes the matrix from the block's current record and the colour temperature from the engine's
// running state, so the answer shows what the engine holds now and not what the user set through
// RGBMatrix.
void DrvAlgo_IF_IQ_FillCCMInfo(const IqContext& iq, IqCcmInfo& info) {
    iq::ToRows(iq.blocks.ccm.current.IQ_CCM_COEFF, info.rows);
    info.colorTemp = iq.cct.cct_now;
}

s32 DrvAlgo_IF_IQ_GetCCMInfo(const IqContext& iq, IqCcmInfo& info) {
    DrvAlgo_IF_IQ_FillCCMInfo(iq, info);
    return ALGO_IF_OK;
}

// The structure is a single u8, so the route accepts a request of exactly one byte.
s32 DrvAlgo_IF_IQ_GetTEMP_INFO(const IqContext& iq, u8& degrees) {
    degrees = iq.temperature.now;
    return ALGO_IF_OK;
}

// This chip has no such table.
constexpr u32 kLinearityLutBytes = 1536;
// Takes the raw request because there is no structure to bind, which is why its size stands in the
// route by hand. The router still compares it: 1536 bytes lead to this answer, any other size to
// ALGO_IF_BAD_SIZE. The caller's buffer is left as it was.
s32 DrvAlgo_IF_IQ_GetLinearityLUT(const Request&) {
    return ALGO_IF_NOT_AVAILABLE;
}

// The block copies, by the names of their operations.
constexpr Handler DrvAlgo_IF_IQ_SetColorToGray = SetBlock<&Api::colorToGray, IQ_API_ColorToGray>;
constexpr Handler DrvAlgo_IF_IQ_GetColorToGray = GetBlock<&Api::colorToGray>;
constexpr Handler DrvAlgo_IF_IQ_SetContrast = SetBlock<&Api::contrast, IQ_API_Contrast>;
constexpr Handler DrvAlgo_IF_IQ_GetContrast = GetBlock<&Api::contrast>;
constexpr Handler DrvAlgo_IF_IQ_SetBrightness = SetBlock<&Api::brightness, IQ_API_Brightness>;
constexpr Handler DrvAlgo_IF_IQ_GetBrightness = GetBlock<&Api::brightness>;
constexpr Handler DrvAlgo_IF_IQ_SetLightness = SetBlock<&Api::lightness, IQ_API_Lightness>;
constexpr Handler DrvAlgo_IF_IQ_GetLightness = GetBlock<&Api::lightness>;
// Fills rgbGamma alone. The adaptive curve is a member of its own that raises the same flag, so
// setting either one leaves the other's values in place.
constexpr Handler DrvAlgo_IF_IQ_SetGammaLUT = SetBlock<&Api::rgbGamma, IQ_API_RGBGamma>;
constexpr Handler DrvAlgo_IF_IQ_GetGammaLUT = GetBlock<&Api::rgbGamma>;
// The YUV curve has its own flag and is not affected by the RGB gamma's.
constexpr Handler DrvAlgo_IF_IQ_SetYUVGammaLUT = SetBlock<&Api::yuvGamma, IQ_API_YUVGamma>;
constexpr Handler DrvAlgo_IF_IQ_GetYUVGammaLUT = GetBlock<&Api::yuvGamma>;
// One flag stands for two blocks: ConvertSaturation derives both the UV gain matrix and the
// adjustment curves from this structure.
constexpr Handler DrvAlgo_IF_IQ_SetSaturation = SetBlock<&Api::saturation, IQ_API_Saturation>;
constexpr Handler DrvAlgo_IF_IQ_GetSaturation = GetBlock<&Api::saturation>;
constexpr Handler DrvAlgo_IF_IQ_SetDefog = SetBlock<&Api::defog, IQ_API_Defog>;
constexpr Handler DrvAlgo_IF_IQ_GetDefog = GetBlock<&Api::defog>;
constexpr Handler DrvAlgo_IF_IQ_SetRGBmatrix = SetBlock<&Api::rgbMatrix, IQ_API_RGBMatrix>;
// The conversion passes the rows of this same structure to UpdateSums, so a read after the next
// run may not match the bytes that were set.
constexpr Handler DrvAlgo_IF_IQ_GetRGBmatrix = GetBlock<&Api::rgbMatrix>;
constexpr Handler DrvAlgo_IF_IQ_SetFalseColor = SetBlock<&Api::falseColor, IQ_API_FalseColor>;
constexpr Handler DrvAlgo_IF_IQ_GetFalseColor = GetBlock<&Api::falseColor>;
constexpr Handler DrvAlgo_IF_IQ_SetNR3D = SetBlock<&Api::nr3d, IQ_API_NR3D>;
constexpr Handler DrvAlgo_IF_IQ_GetNR3D = GetBlock<&Api::nr3d>;
constexpr Handler DrvAlgo_IF_IQ_SetNRDeSpike = SetBlock<&Api::nrDeSpike, IQ_API_NRDeSpike>;
constexpr Handler DrvAlgo_IF_IQ_GetNRDeSpike = GetBlock<&Api::nrDeSpike>;
constexpr Handler DrvAlgo_IF_IQ_SetNRLuma = SetBlock<&Api::nrLuma, IQ_API_NRLuma>;
constexpr Handler DrvAlgo_IF_IQ_GetNRLuma = GetBlock<&Api::nrLuma>;
constexpr Handler DrvAlgo_IF_IQ_SetNRChroma = SetBlock<&Api::nrChroma, IQ_API_NRChroma>;
constexpr Handler DrvAlgo_IF_IQ_GetNRChroma = GetBlock<&Api::nrChroma>;
constexpr Handler DrvAlgo_IF_IQ_SetSharpness = SetBlock<&Api::sharpness, IQ_API_Sharpness>;
constexpr Handler DrvAlgo_IF_IQ_GetSharpness = GetBlock<&Api::sharpness>;
constexpr Handler DrvAlgo_IF_IQ_SetCrossTalk = SetBlock<&Api::crossTalk, IQ_API_CrossTalk>;
constexpr Handler DrvAlgo_IF_IQ_GetCrossTalk = GetBlock<&Api::crossTalk>;
constexpr Handler DrvAlgo_IF_IQ_SetOBC = SetBlock<&Api::obc, IQ_API_OBC>;
constexpr Handler DrvAlgo_IF_IQ_GetOBC = GetBlock<&Api::obc>;
// OBC_P1 is a full structure with its own flag, not a part of obc. The OBCCALIB read takes its
// levels from obc only.
constexpr Handler DrvAlgo_IF_IQ_SetOBC_P1 = SetBlock<&Api::obcP1, IQ_API_OBC_P1>;
constexpr Handler DrvAlgo_IF_IQ_GetOBC_P1 = GetBlock<&Api::obcP1>;
constexpr Handler DrvAlgo_IF_IQ_SetWDR = SetBlock<&Api::wdr, IQ_API_WDR>;
constexpr Handler DrvAlgo_IF_IQ_GetWDR = GetBlock<&Api::wdr>;
constexpr Handler DrvAlgo_IF_IQ_SetDynamicDP = SetBlock<&Api::dynamicDp, IQ_API_DynamicDP>;
constexpr Handler DrvAlgo_IF_IQ_GetDynamicDP = GetBlock<&Api::dynamicDp>;
// The record receives just one of the three wheels in this structure, so the stored copy has to
// stay intact after the conversion as well.
constexpr Handler DrvAlgo_IF_IQ_SetHSV = SetBlock<&Api::hsv, IQ_API_HSV>;
constexpr Handler DrvAlgo_IF_IQ_GetHSV = GetBlock<&Api::hsv>;
constexpr Handler DrvAlgo_IF_IQ_SetRGBIR = SetBlock<&Api::rgbIr, IQ_API_RGBIR>;
constexpr Handler DrvAlgo_IF_IQ_GetRGBIR = GetBlock<&Api::rgbIr>;
constexpr Handler DrvAlgo_IF_IQ_SetPFC = SetBlock<&Api::pfc, IQ_API_PFC>;
constexpr Handler DrvAlgo_IF_IQ_GetPFC = GetBlock<&Api::pfc>;
constexpr Handler DrvAlgo_IF_IQ_SetDEMOSAIC = SetBlock<&Api::demosaic, IQ_API_DEMOSAIC>;
constexpr Handler DrvAlgo_IF_IQ_GetDEMOSAIC = GetBlock<&Api::demosaic>;
// The matrix entries are two's-complement codes, not plain signed numbers. They are stored and
// returned as they are, and the conversion decodes them.
constexpr Handler DrvAlgo_IF_IQ_SetCOLORTRANS = SetBlock<&Api::colorTrans, IQ_API_COLORTRANS>;
constexpr Handler DrvAlgo_IF_IQ_GetCOLORTRANS = GetBlock<&Api::colorTrans>;
constexpr Handler DrvAlgo_IF_IQ_SetHDR = SetBlock<&Api::hdr, IQ_API_HDR>;
constexpr Handler DrvAlgo_IF_IQ_GetHDR = GetBlock<&Api::hdr>;
constexpr Handler DrvAlgo_IF_IQ_SetEffect = SetBlock<&Api::effect, IQ_API_Effect>;
constexpr Handler DrvAlgo_IF_IQ_GetEffect = GetBlock<&Api::effect>;
constexpr Handler DrvAlgo_IF_IQ_SetLSC = SetBlock<&Api::lsc, IQ_API_LSC>;
constexpr Handler DrvAlgo_IF_IQ_GetLSC = GetBlock<&Api::lsc>;
constexpr Handler DrvAlgo_IF_IQ_SetR2Y = SetBlock<&Api::r2y, IQ_API_R2Y>;
constexpr Handler DrvAlgo_IF_IQ_GetR2Y = GetBlock<&Api::r2y>;
constexpr Handler DrvAlgo_IF_IQ_SetALSC = SetBlock<&Api::alsc, IQ_API_ALSC>;
constexpr Handler DrvAlgo_IF_IQ_GetALSC = GetBlock<&Api::alsc>;
// The control structure and the lens table in lsc are set apart from each other, each with its own
// flag, so switching the control does not need the table to be sent again. The ALSC pair works the
// same way.
constexpr Handler DrvAlgo_IF_IQ_SetLSC_CTRL = SetBlock<&Api::lscControl, IQ_API_LSC_CTRL>;
constexpr Handler DrvAlgo_IF_IQ_GetLSC_CTRL = GetBlock<&Api::lscControl>;
constexpr Handler DrvAlgo_IF_IQ_SetALSC_CTRL = SetBlock<&Api::alscControl, IQ_API_ALSC_CTRL>;
constexpr Handler DrvAlgo_IF_IQ_GetALSC_CTRL = GetBlock<&Api::alscControl>;
constexpr Handler DrvAlgo_IF_IQ_SetDynamicDP_CLUSTER = SetBlock<&Api::dynamicDpCluster, IQ_API_DynamicDP_CLUSTER>;
constexpr Handler DrvAlgo_IF_IQ_GetDynamicDP_CLUSTER = GetBlock<&Api::dynamicDpCluster>;
// The _Adv and _EX structures are stored beside the basic ones, not inside them. A caller that
// changes both sends two requests, and each raises its own flag.
constexpr Handler DrvAlgo_IF_IQ_SetNRLuma_Adv = SetBlock<&Api::nrLumaAdv, IQ_API_NRLuma_Adv>;
constexpr Handler DrvAlgo_IF_IQ_GetNRLuma_Adv = GetBlock<&Api::nrLumaAdv>;
constexpr Handler DrvAlgo_IF_IQ_SetNRChroma_Adv = SetBlock<&Api::nrChromaAdv, IQ_API_NRChroma_Adv>;
constexpr Handler DrvAlgo_IF_IQ_GetNRChroma_Adv = GetBlock<&Api::nrChromaAdv>;
constexpr Handler DrvAlgo_IF_IQ_SetPFC_EX = SetBlock<&Api::pfcEx, IQ_API_PFC_EX>;
constexpr Handler DrvAlgo_IF_IQ_GetPFC_EX = GetBlock<&Api::pfcEx>;
constexpr Handler DrvAlgo_IF_IQ_SetHDR_EX = SetBlock<&Api::hdrEx, IQ_API_HDR_EX>;
constexpr Handler DrvAlgo_IF_IQ_GetHDR_EX = GetBlock<&Api::hdrEx>;
// The short name SHP_EX belongs to the sharpnessEx member, the companion of Sharpness.
constexpr Handler DrvAlgo_IF_IQ_SetSHP_EX = SetBlock<&Api::sharpnessEx, IQ_API_SHP_EX>;
constexpr Handler DrvAlgo_IF_IQ_GetSHP_EX = GetBlock<&Api::sharpnessEx>;
constexpr Handler DrvAlgo_IF_IQ_SetNR_3D_EX = SetBlock<&Api::nr3dEx, IQ_API_NR3D_EX>;
constexpr Handler DrvAlgo_IF_IQ_GetNR_3D_EX = GetBlock<&Api::nr3dEx>;
constexpr Handler DrvAlgo_IF_IQ_SetDUMMY = SetBlock<&Api::dummy, IQ_API_DUMMY>;
constexpr Handler DrvAlgo_IF_IQ_GetDUMMY = GetBlock<&Api::dummy>;
constexpr Handler DrvAlgo_IF_IQ_SetDUMMY_EX = SetBlock<&Api::dummyEx, IQ_API_DUMMY_EX>;
constexpr Handler DrvAlgo_IF_IQ_GetDUMMY_EX = GetBlock<&Api::dummyEx>;
constexpr Handler DrvAlgo_IF_IQ_SetWDRCurveFull = SetBlock<&Api::wdrCurveFull, IQ_API_WDRCurveFull>;
constexpr Handler DrvAlgo_IF_IQ_GetWDRCurveFull = GetBlock<&Api::wdrCurveFull>;
// The curve is part of the gamma conversion, and raises its flag.
constexpr Handler DrvAlgo_IF_IQ_SetAdaptiveGamma = SetBlock<&Api::adaptiveGamma, IQ_API_RGBGamma>;
// Only the flag is shared with the RGB gamma; the data comes from the curve's own member.
constexpr Handler DrvAlgo_IF_IQ_GetAdaptiveGamma = GetBlock<&Api::adaptiveGamma>;
constexpr Handler DrvAlgo_IF_IQ_SetNRChroma_Pre = SetBlock<&Api::nrChromaPre, IQ_API_NRChroma_Pre>;
constexpr Handler DrvAlgo_IF_IQ_GetNRChroma_Pre = GetBlock<&Api::nrChromaPre>;
// Concerns the user's temp structure. The measured value is read through TEMP_INFO, which takes it
// from the engine's state.
constexpr Handler DrvAlgo_IF_IQ_SetTEMP = SetBlock<&Api::temp, IQ_API_TEMP>;
constexpr Handler DrvAlgo_IF_IQ_GetTEMP = GetBlock<&Api::temp>;

// Ties each id to its set and get handlers. Rows with kNotServed in the first place are read-only,
// and a set on them ends in ALGO_IF_BAD_ID. Both columns have the type Handler, so the compiler
// accepts a row with the two swapped or with another block's handlers. The order of rows matters
// only for a repeated id, where the router takes the first.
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

    {ALGO_ID_IQ_ColorToGray, DrvAlgo_IF_IQ_SetColorToGray, DrvAlgo_IF_IQ_GetColorToGray},
    {ALGO_ID_IQ_Contrast, DrvAlgo_IF_IQ_SetContrast, DrvAlgo_IF_IQ_GetContrast},
    {ALGO_ID_IQ_Brightness, DrvAlgo_IF_IQ_SetBrightness, DrvAlgo_IF_IQ_GetBrightness},
    {ALGO_ID_IQ_Lightness, DrvAlgo_IF_IQ_SetLightness, DrvAlgo_IF_IQ_GetLightness},
    {ALGO_ID_IQ_RGBGamma, DrvAlgo_IF_IQ_SetGammaLUT, DrvAlgo_IF_IQ_GetGammaLUT},
    {ALGO_ID_IQ_YUVGamma, DrvAlgo_IF_IQ_SetYUVGammaLUT, DrvAlgo_IF_IQ_GetYUVGammaLUT},
    {ALGO_ID_IQ_Saturation, DrvAlgo_IF_IQ_SetSaturation, DrvAlgo_IF_IQ_GetSaturation},
    {ALGO_ID_IQ_Defog, DrvAlgo_IF_IQ_SetDefog, DrvAlgo_IF_IQ_GetDefog},
    {ALGO_ID_IQ_RGBMatrix, DrvAlgo_IF_IQ_SetRGBmatrix, DrvAlgo_IF_IQ_GetRGBmatrix},
    {ALGO_ID_IQ_FalseColor, DrvAlgo_IF_IQ_SetFalseColor, DrvAlgo_IF_IQ_GetFalseColor},
    {ALGO_ID_IQ_NR3D, DrvAlgo_IF_IQ_SetNR3D, DrvAlgo_IF_IQ_GetNR3D},
    {ALGO_ID_IQ_NRDeSpike, DrvAlgo_IF_IQ_SetNRDeSpike, DrvAlgo_IF_IQ_GetNRDeSpike},
    {ALGO_ID_IQ_NRLuma, DrvAlgo_IF_IQ_SetNRLuma, DrvAlgo_IF_IQ_GetNRLuma},
    {ALGO_ID_IQ_NRChroma, DrvAlgo_IF_IQ_SetNRChroma, DrvAlgo_IF_IQ_GetNRChroma},
    {ALGO_ID_IQ_Sharpness, DrvAlgo_IF_IQ_SetSharpness, DrvAlgo_IF_IQ_GetSharpness},
    {ALGO_ID_IQ_CrossTalk, DrvAlgo_IF_IQ_SetCrossTalk, DrvAlgo_IF_IQ_GetCrossTalk},
    {ALGO_ID_IQ_OBC, DrvAlgo_IF_IQ_SetOBC, DrvAlgo_IF_IQ_GetOBC},
    {ALGO_ID_IQ_OBC_P1, DrvAlgo_IF_IQ_SetOBC_P1, DrvAlgo_IF_IQ_GetOBC_P1},
    {ALGO_ID_IQ_WDR, DrvAlgo_IF_IQ_SetWDR, DrvAlgo_IF_IQ_GetWDR},
    {ALGO_ID_IQ_DynamicDP, DrvAlgo_IF_IQ_SetDynamicDP, DrvAlgo_IF_IQ_GetDynamicDP},
    {ALGO_ID_IQ_HSV, DrvAlgo_IF_IQ_SetHSV, DrvAlgo_IF_IQ_GetHSV},
    {ALGO_ID_IQ_RGBIR, DrvAlgo_IF_IQ_SetRGBIR, DrvAlgo_IF_IQ_GetRGBIR},
    {ALGO_ID_IQ_PFC, DrvAlgo_IF_IQ_SetPFC, DrvAlgo_IF_IQ_GetPFC},
    {ALGO_ID_IQ_DEMOSAIC, DrvAlgo_IF_IQ_SetDEMOSAIC, DrvAlgo_IF_IQ_GetDEMOSAIC},
    {ALGO_ID_IQ_COLORTRANS, DrvAlgo_IF_IQ_SetCOLORTRANS, DrvAlgo_IF_IQ_GetCOLORTRANS},
    {ALGO_ID_IQ_HDR, DrvAlgo_IF_IQ_SetHDR, DrvAlgo_IF_IQ_GetHDR},
    {ALGO_ID_IQ_Effect, DrvAlgo_IF_IQ_SetEffect, DrvAlgo_IF_IQ_GetEffect},
    {ALGO_ID_IQ_LSC, DrvAlgo_IF_IQ_SetLSC, DrvAlgo_IF_IQ_GetLSC},
    {ALGO_ID_IQ_R2Y, DrvAlgo_IF_IQ_SetR2Y, DrvAlgo_IF_IQ_GetR2Y},
    {ALGO_ID_IQ_ALSC, DrvAlgo_IF_IQ_SetALSC, DrvAlgo_IF_IQ_GetALSC},
    {ALGO_ID_IQ_LSC_CTRL, DrvAlgo_IF_IQ_SetLSC_CTRL, DrvAlgo_IF_IQ_GetLSC_CTRL},
    {ALGO_ID_IQ_ALSC_CTRL, DrvAlgo_IF_IQ_SetALSC_CTRL, DrvAlgo_IF_IQ_GetALSC_CTRL},
    {ALGO_ID_IQ_DynamicDP_CLUSTER, DrvAlgo_IF_IQ_SetDynamicDP_CLUSTER, DrvAlgo_IF_IQ_GetDynamicDP_CLUSTER},
    {ALGO_ID_IQ_NRLuma_Adv, DrvAlgo_IF_IQ_SetNRLuma_Adv, DrvAlgo_IF_IQ_GetNRLuma_Adv},
    {ALGO_ID_IQ_NRChroma_Adv, DrvAlgo_IF_IQ_SetNRChroma_Adv, DrvAlgo_IF_IQ_GetNRChroma_Adv},
    {ALGO_ID_IQ_PFC_EX, DrvAlgo_IF_IQ_SetPFC_EX, DrvAlgo_IF_IQ_GetPFC_EX},
    {ALGO_ID_IQ_HDR_EX, DrvAlgo_IF_IQ_SetHDR_EX, DrvAlgo_IF_IQ_GetHDR_EX},
    {ALGO_ID_IQ_SHP_EX, DrvAlgo_IF_IQ_SetSHP_EX, DrvAlgo_IF_IQ_GetSHP_EX},
    {ALGO_ID_IQ_NR3D_EX, DrvAlgo_IF_IQ_SetNR_3D_EX, DrvAlgo_IF_IQ_GetNR_3D_EX},
    {ALGO_ID_IQ_DUMMY, DrvAlgo_IF_IQ_SetDUMMY, DrvAlgo_IF_IQ_GetDUMMY},
    {ALGO_ID_IQ_DUMMY_EX, DrvAlgo_IF_IQ_SetDUMMY_EX, DrvAlgo_IF_IQ_GetDUMMY_EX},
    {ALGO_ID_IQ_WDRCurveFull, DrvAlgo_IF_IQ_SetWDRCurveFull, DrvAlgo_IF_IQ_GetWDRCurveFull},
    {ALGO_ID_IQ_AdaptiveGamma, DrvAlgo_IF_IQ_SetAdaptiveGamma, DrvAlgo_IF_IQ_GetAdaptiveGamma},
    {ALGO_ID_IQ_NRChroma_Pre, DrvAlgo_IF_IQ_SetNRChroma_Pre, DrvAlgo_IF_IQ_GetNRChroma_Pre},
    {ALGO_ID_IQ_TEMP, DrvAlgo_IF_IQ_SetTEMP, DrvAlgo_IF_IQ_GetTEMP},
};

}  // namespace

// The table has static storage, so the span stays good for the life of the program.
std::span<const Route> IqRoutes() {
    return kRoutes;
}

}  // namespace vemo::control

using vemo::iq::kTraceRequestData;
using vemo::iq::kTraceRequests;

// Called directly and not through a route, so it does its own null test on the context. The mode
// and the block are each narrowed to a byte for the slot, while the trace prints the full words.
s32 DrvAlgo_IF_IQ_ForceTrigIQ(IqContext* iq, u32 mode, u32 block) {
    if (iq == nullptr) {
        return ALGO_IF_NO_CONTEXT;
    }
    const s32 result = iq->ops.pIQ_IQTrigger(*iq, static_cast<u8>(mode), static_cast<u8>(block));
    // The level is compared for equality, not as a threshold, so the data level does not also
    // print the plain line. Both tests follow the slot's call and run whether it succeeded or not.
    VEMO_LOG_IF(iq->debug.level == kTraceRequests, "[%s] \n", __func__);
    VEMO_LOG_IF(iq->debug.level == kTraceRequestData, "[%s] mode = %d, block = %d \n", __func__, mode, block);
    return result;
}

// Another direct entry with its own context test. The slot receives the low eight bits of the
// orientation word; the trace shows the whole word.
s32 DrvAlgo_IF_IQ_SetMirrorFlip(IqContext* iq, const u32* orientation) {
    if (iq == nullptr) {
        return ALGO_IF_NO_CONTEXT;
    }
    const s32 result = iq->ops.pIQ_SetMirrorFlip(*iq, static_cast<u8>(*orientation));
    VEMO_LOG_IF(iq->debug.level == kTraceRequests, "[%s] \n", __func__);
    VEMO_LOG_IF(iq->debug.level == kTraceRequestData, "[%s] MirrorFlip = %d \n", __func__, *orientation);
    return result;
}

/*
 * Finds the stored structure, the converter and the enable state for a structure id, and the
 * structures that feed a block. Two tables built at compile time carry this: kStructures is
 * indexed by structure id, kFeeders by block. Some converters call back into hal_IQ_API20_SET_ALL
 * for a partner structure, so the caller argument is handed through unchanged and lets the partner
 * stop the exchange. hal_IQ_API20_InitParameters works the other way and fills the structures from
 * the blocks. The lookups do not check their index: ids must be below IQ_API_COUNT and blocks
 * below IQ_BLOCK_SLOTS.
 */
#include "ispalgo/iq/api/dispatch.h"

#include <algorithm>

#include "ispalgo/iq/api/converters.h"

namespace vemo::iq {
namespace {

// An entry that kStructures leaves unfilled has size 0 and no converter, so StructureOf returns an
// empty span for it and hal_IQ_API20_SET_ALL does nothing.
struct Structure {
    u32 offset;
    u32 size;
    Converter* convert = nullptr;  // none where a patch reads the structure itself, or the chip lacks the block
};

// Expands to two initializers, the offset and then the size, so it has to stand first in the
// braces and match the order of the fields in Structure.
#define PLACE_OF(member) offsetof(ApiParameters, member), sizeof(ApiParameters::member)

constexpr auto kStructures = [] {
    std::array<Structure, IQ_API_COUNT> table{};
    table[IQ_API_FPN] = {PLACE_OF(fpn)};
    table[IQ_API_RGBMatrix] = {PLACE_OF(rgbMatrix), IQ_API20_SET_CCM};
    table[IQ_API_Saturation] = {PLACE_OF(saturation), ConvertSaturation};
    table[IQ_API_OBC] = {PLACE_OF(obc), IQ_API20_SET_OBC};
    table[IQ_API_OBC_P1] = {PLACE_OF(obcP1), IQ_API20_SET_OBC_P1};
    table[IQ_API_FalseColor] = {PLACE_OF(falseColor), IQ_API20_SET_FCOLOR};
    table[IQ_API_CrossTalk] = {PLACE_OF(crossTalk), IQ_API20_SET_GE};
    table[IQ_API_NRDeSpike] = {PLACE_OF(nrDeSpike), IQ_API20_SET_SpikeNR};
    table[IQ_API_Sharpness] = {PLACE_OF(sharpness), IQ_API20_SET_YEE};
    table[IQ_API_NR3D] = {PLACE_OF(nr3d), IQ_API20_SET_NR3D};
    // Brightness, lightness, contrast, RGB gamma and adaptive gamma share one converter, because
    // they all end in the same curve: a change to one of them rebuilds it from the start.
    table[IQ_API_Brightness] = {PLACE_OF(brightness), IQ_API20_SET_GAMA_C2A_ISP};
    table[IQ_API_Lightness] = {PLACE_OF(lightness), IQ_API20_SET_GAMA_C2A_ISP};
    table[IQ_API_Contrast] = {PLACE_OF(contrast), IQ_API20_SET_GAMA_C2A_ISP};
    table[IQ_API_RGBGamma] = {PLACE_OF(rgbGamma), IQ_API20_SET_GAMA_C2A_ISP};
    table[IQ_API_ColorToGray] = {PLACE_OF(colorToGray), IQ_API20_SET_CTG};
    table[IQ_API_NRLuma] = {PLACE_OF(nrLuma), IQ_API20_SET_NLM};
    table[IQ_API_Defog] = {PLACE_OF(defog), IQ_API20_SET_DEFOG};
    table[IQ_API_DynamicDP] = {PLACE_OF(dynamicDp), IQ_API20_SET_DPC};
    table[IQ_API_HSV] = {PLACE_OF(hsv), IQ_API20_SET_HSV};
    table[IQ_API_WDR] = {PLACE_OF(wdr), IQ_API20_SET_WDR_LOC};
    table[IQ_API_RGBIR] = {PLACE_OF(rgbIr), IQ_API20_SET_RGBIR};
    table[IQ_API_YUVGamma] = {PLACE_OF(yuvGamma), IQ_API20_SET_YUVGAMA};
    table[IQ_API_COLORTRANS] = {PLACE_OF(colorTrans), IQ_API20_SET_COLORTRANS};
    table[IQ_API_HDR] = {PLACE_OF(hdr), IQ_API20_SET_HDR};
    table[IQ_API_Effect] = {PLACE_OF(effect), IQ_API20_SET_EFFECT};
    table[IQ_API_PFC] = {PLACE_OF(pfc), IQ_API20_SET_PFC};
    table[IQ_API_NRChroma_Adv] = {PLACE_OF(nrChromaAdv), IQ_API20_SET_SIIR};
    table[IQ_API_DEMOSAIC] = {PLACE_OF(demosaic), IQ_API20_SET_DEMOSAIC};
    table[IQ_API_NR3D_P1] = {PLACE_OF(nr3dP1)};
    table[IQ_API_WDRCurveAdv] = {PLACE_OF(wdrCurveAdv)};
    table[IQ_API_NRChroma] = {PLACE_OF(nrChroma), IQ_API20_SET_MXNR};
    table[IQ_API_R2Y] = {PLACE_OF(r2y), IQ_API20_SET_R2Y};
    table[IQ_API_LSC] = {PLACE_OF(lsc), IQ_API20_SET_LSC};
    table[IQ_API_LSC_CTRL] = {PLACE_OF(lscControl)};
    table[IQ_API_ALSC] = {PLACE_OF(alsc), IQ_API20_SET_ALSC};
    table[IQ_API_ALSC_CTRL] = {PLACE_OF(alscControl)};
    table[IQ_API_DynamicDP_CLUSTER] = {PLACE_OF(dynamicDpCluster), IQ_API20_SET_DPC_CLUSTER};
    table[IQ_API_PFC_EX] = {PLACE_OF(pfcEx), IQ_API20_SET_PFC_EX};
    table[IQ_API_HDR_EX] = {PLACE_OF(hdrEx), IQ_API20_SET_HDR_EX};
    table[IQ_API_SHP_EX] = {PLACE_OF(sharpnessEx), IQ_API20_SET_YEE_EX};
    table[IQ_API_NR3D_EX] = {PLACE_OF(nr3dEx), IQ_API20_SET_NR3D_EX};
    table[IQ_API_NRLuma_Adv] = {PLACE_OF(nrLumaAdv), IQ_API20_SET_GNR};
    table[IQ_API_DUMMY] = {PLACE_OF(dummy), IQ_API20_SET_DUMMY};
    table[IQ_API_DUMMY_EX] = {PLACE_OF(dummyEx), IQ_API20_SET_DUMMY_EX};
    table[IQ_API_WDRCurveFull] = {PLACE_OF(wdrCurveFull), IQ_API20_SET_WDRCurveFull};
    table[IQ_API_AdaptiveGamma] = {PLACE_OF(adaptiveGamma), IQ_API20_SET_GAMA_C2A_ISP};
    table[IQ_API_NRChroma_Pre] = {PLACE_OF(nrChromaPre), IQ_API20_SET_XNR};
    table[IQ_API_TEMP] = {PLACE_OF(temp), IQ_API20_SET_TEMP};
    return table;
}();

// A block's structures. The list ends at the first 0, which names none.
using Feeders = std::array<IqApiBlockId, 4>;

// A structure may stand under several blocks: IQ_API_NRLuma feeds both ENU_BNR and ENU_NLM, and
// IQ_API_Defog both ENU_WDRLOC and ENU_YUVGAMA. A block without a line here has no feeders.
constexpr auto kFeeders = [] {
    std::array<Feeders, IQ_BLOCK_SLOTS> table{};
    table[ENU_BNR] = {IQ_API_NRLuma};
    table[ENU_NR3D] = {IQ_API_NR3D, IQ_API_NR3D_EX};
    table[ENU_NR3D_P1] = {IQ_API_NR3D_P1};
    table[ENU_FPN] = {IQ_API_FPN};
    table[ENU_OBC] = {IQ_API_OBC};
    table[ENU_OBC_P1] = {IQ_API_OBC_P1};
    table[ENU_LSC] = {IQ_API_LSC, IQ_API_LSC_CTRL};
    table[ENU_ALSC] = {IQ_API_ALSC, IQ_API_ALSC_CTRL};
    table[ENU_HDR] = {IQ_API_HDR, IQ_API_HDR_EX};
    table[ENU_DPC] = {IQ_API_DynamicDP, IQ_API_DynamicDP_CLUSTER};
    table[ENU_GE] = {IQ_API_CrossTalk};
    table[ENU_ANTICT] = {IQ_API_CrossTalk};
    table[ENU_RGBIR] = {IQ_API_RGBIR};
    // Fills all four places, so no 0 ends this list; the search in hal_IQ_API20_IP2API then stops
    // at the end of the array. A fifth structure would need a longer Feeders.
    table[ENU_WDRLOC] = {IQ_API_WDR, IQ_API_Defog, IQ_API_WDRCurveAdv, IQ_API_WDRCurveFull};
    table[ENU_SpikeNR] = {IQ_API_NRDeSpike};
    table[ENU_DM] = {IQ_API_DEMOSAIC, IQ_API_FalseColor};
    table[ENU_CCM] = {IQ_API_RGBMatrix};
    table[ENU_HSV] = {IQ_API_HSV};
    table[ENU_GAMA_C2A_ISP] = {IQ_API_RGBGamma, IQ_API_Brightness, IQ_API_Lightness, IQ_API_Contrast};
    table[ENU_R2Y] = {IQ_API_R2Y};
    table[ENU_NLM] = {IQ_API_NRLuma, IQ_API_NR3D};
    table[ENU_XNR] = {IQ_API_NRChroma_Pre};
    table[ENU_YEE] = {IQ_API_Sharpness, IQ_API_SHP_EX};
    table[ENU_SIIR] = {IQ_API_NRChroma_Adv};
    table[ENU_ACLUT] = {IQ_API_Sharpness, IQ_API_NR3D};
    table[ENU_PFC] = {IQ_API_PFC, IQ_API_PFC_EX};
    table[ENU_GNR] = {IQ_API_NRLuma_Adv};
    table[ENU_UVM] = {IQ_API_NRChroma_Adv};
    table[ENU_ADJUV] = {IQ_API_Saturation};
    table[ENU_MXNR] = {IQ_API_NRChroma};
    table[ENU_YUVGAMA] = {IQ_API_YUVGamma, IQ_API_Defog};
    table[ENU_YCUVM10] = {IQ_API_Saturation, IQ_API_ColorToGray};
    table[ENU_COLORTRANS] = {IQ_API_COLORTRANS};
    table[ENU_EFFECT] = {IQ_API_Effect};
    table[ENU_BLKMAX] = {IQ_API_DUMMY, IQ_API_DUMMY_EX};
    return table;
}();

// Most ids answer with the first byte of their own structure; the two handled beforehand depend on
// other fields.
u8 EnableOf(IqContext& ctx, u32 id) {
    const ApiParameters& api = ctx.api;
    // The three levels are worked into the RGB gamma curve, so one of them is enough to make this
    // id count as enabled while rgbGamma.bEnable is 0.
    if (id == IQ_API_RGBGamma && (api.brightness.bEnable | api.lightness.bEnable | api.contrast.bEnable) != 0) {
        return 1;
    }
    // The three curves are switched separately, and one of them is enough. With only linearEnable
    // at 1 the answer is 1.
    if (id == IQ_API_WDRCurveFull) {
        const IqWdrCurveFull& curves = api.wdrCurveFull;
        return static_cast<u8>(curves.blendEnable | curves.nonlinearEnable | curves.linearEnable) != 0;
    }
    const std::span<const u8> structure = StructureOf(ctx, id);
    // The byte is returned as it stands, so a bEnable of 2 gives 2; test the result against 0, not
    // against 1.
    return structure.empty() ? 0 : structure.front();  // the low byte of bEnable
}

}  // namespace

// The span points into ctx.api itself: writes through it change the stored structure, and it must
// not outlive ctx.
std::span<u8> StructureOf(IqContext& ctx, u32 id) {
    return {reinterpret_cast<u8*>(&ctx.api) + kStructures[id].offset, kStructures[id].size};
}

void hal_IQ_API20_SET_ALL(IqContext& ctx, u32 id, Caller caller) {
    if (Converter* convert = kStructures[id].convert) {
        convert(ctx, caller);
    }
}

// Also stores its answer in doAPIen, so a call refreshes the recorded state as well as reading it.
u32 hal_IQ_API20_EnGet(IqContext& ctx, u32 id) {
    ApiStatus& status = ctx.apiStatus;
    // A pending reset hides the user's enable. IQ_API_COUNT is no structure's id and stands for a
    // reset of all of them.
    const bool reset = status.resetId == id || status.resetId == IQ_API_COUNT;
    status.doAPIen[id] = reset ? 0 : EnableOf(ctx, id);
    return status.doAPIen[id];
}

std::span<const IqApiBlockId> hal_IQ_API20_IP2API(IqBlockId block) {
    const Feeders& feeders = kFeeders[block];
    // The span looks into the static table, so it stays valid after the call. For ENU_NR3D it
    // holds two ids, for ENU_WDRLOC four.
    return {feeders.begin(), std::ranges::find(feeders, IqApiBlockId{})};
}

// The tables are reset before the defaults are recovered, so that no earlier conversion is left in
// them. Whatever the user had set in the recovered structures is overwritten.
void hal_IQ_API20_InitParameters(IqContext& ctx) {
    for (const IqBlockId block : kAllBlocks) {
        if (kBlockInfo[block].IsComputed()) {
            BlockView(ctx.blocks, block).ResetApi();
        }
    }
    InitSensorDefaults(ctx);
    InitLensDefaults(ctx);
    InitSpatialNoiseDefaults(ctx);
    InitTemporalNoiseDefaults(ctx);
    InitSharpnessDefaults(ctx);
    InitColorDefaults(ctx);
    InitGammaDefaults(ctx);
    InitDynamicRangeDefaults(ctx);
    InitOverrideDefaults(ctx);
}

}  // namespace vemo::iq

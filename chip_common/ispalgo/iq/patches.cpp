/*
 * Applies the final, scene-dependent edits to the current record of a block. Patch looks the block
 * up in a table built at compile time and calls the function it finds there. Most functions take a
 * ratio or offset from the sensor temperature and write the scaled value back into the same field;
 * the others react to night mode or the HDR pipe. Since the edits are made in place, running a
 * patch twice on a record that was not refreshed would scale it twice.
 */
#include "ispalgo/iq/patches.h"

#include <initializer_list>

#include "base/math.h"
#include "ispalgo/iq/temperature.h"

namespace vemo::iq {
namespace {

void IQ_Patch_BNR(IqContext& ctx) {
    constexpr s32 kMaxStrength = 63;
    // A ratio of 50 means 1.0: strength 40 becomes 60 at ratio 75, and at ratio 100 the 80 is cut
    // to 63.
    TempRatio(ctx, &IqTempSet::bayerNrRatio).Strengthen(ctx.blocks.bnr.current.IQ_BNR_FILTER_STR, kMaxStrength);
}

// Dark current grows with the temperature.
void ShiftBlackLevels(const IqContext& ctx, std::initializer_list<u16*> levels) {
    // The neutral offset is 0, so the levels keep their values while IqTemp is disabled.
    const s32 offset = TempValue(ctx, &IqTempSet::blackOffset, 0);
    for (u16* level : levels) {
        *level = Saturate<u16>(*level + offset);
    }
}

void IQ_Patch_OBC(IqContext& ctx) {
    ObcRecord& obc = ctx.blocks.obc.current;
    ShiftBlackLevels(ctx, {&obc.IQ_OBC_R_OFST, &obc.IQ_OBC_GR_OFST, &obc.IQ_OBC_GB_OFST, &obc.IQ_OBC_B_OFST});
}

void IQ_Patch_OBC_P1(IqContext& ctx) {
    ObcP1Record& obc = ctx.blocks.obcP1.current;
    ShiftBlackLevels(ctx,
                     {&obc.IQ_OBC_P1_R_OFST, &obc.IQ_OBC_P1_GR_OFST, &obc.IQ_OBC_P1_GB_OFST, &obc.IQ_OBC_P1_B_OFST});
}

void IQ_Patch_DPC(IqContext& ctx) {
    constexpr s32 kMaxThreshold = 4095;
    const TempRatio ratio(ctx, &IqTempSet::defectRatio);
    DpcRecord& dpc = ctx.blocks.dpc.current;
    for (u16* threshold : {&dpc.IQ_DPC_TH_R, &dpc.IQ_DPC_TH_GR, &dpc.IQ_DPC_TH_GB, &dpc.IQ_DPC_TH_B}) {
        // The distance to the maximum is scaled, not the threshold: 4000 at ratio 100 has its
        // distance of 95 doubled to 190 and becomes 3905.
        ratio.StrengthenDownwards(*threshold, kMaxThreshold);
    }
}

void IQ_Patch_ANTICT(IqContext& ctx) {
    constexpr s32 kMaxShift = 31;
    TempRatio(ctx, &IqTempSet::crossTalkRatio).StrengthenDownwards(ctx.blocks.antiCt.current.IQ_ANTICT_SFT, kMaxShift);
}

void IQ_Patch_SpikeNR(IqContext& ctx) {
    constexpr s32 kMaxStrength = 15;
    TempRatio(ctx, &IqTempSet::spikeRatio).Strengthen(ctx.blocks.spikeNr.current.IQ_SpikeNR_NR_COEF, kMaxStrength);
}

void IQ_Patch_YEE(IqContext& ctx) {
    constexpr s32 kMaxGain = 255;
    const TempRatio under(ctx, &IqTempSet::undershootRatio);
    const TempRatio over(ctx, &IqTempSet::overshootRatio);
    YeeRecord& yee = ctx.blocks.yee.current;
    // One index serves both tables, so the overshoot table must be at least as long as the
    // undershoot table.
    for (u32 label = 0; label < yee.IQ_YEE_LABEL_UNDER_GAIN.size(); ++label) {
        under.Strengthen(yee.IQ_YEE_LABEL_UNDER_GAIN[label], kMaxGain);
        over.Strengthen(yee.IQ_YEE_LABEL_OVER_GAIN[label], kMaxGain);
    }
}

void IQ_Patch_YCUVM10(IqContext& ctx) {
    constexpr s32 kMaxGain = 127;
    const TempRatio ratio(ctx, &IqTempSet::saturationRatio);
    Ycuvm10Record& record = ctx.blocks.ycuvm10.current;
    // Only the two end entries are scaled; those between them keep their interpolated gains.
    ratio.Strengthen(record.IQ_UVM10_M.front(), kMaxGain);
    ratio.Strengthen(record.IQ_UVM10_M.back(), kMaxGain);
    // This must follow the scaling, as it overrides it. The block is also switched on, or the zero
    // gains would have no effect when tuning leaves it off.
    if (ctx.colorToGray) {
        record.IQ_YC10_EN = 1;
        record.IQ_UVM10_M.fill(0);
    }
}

// At night the infrared is most of the light there is, so none is taken out.
void IQ_Patch_RGBIR(IqContext& ctx) {
    RgbIrRecord& record = ctx.blocks.rgbIr.current;
    if (ctx.paraMode == ParaMode::Night && record.IQ_RGBIR_EN != 0) {
        record.IQ_RGBIR_OFT_R_RATIO_BY_Y.fill(0);
        record.IQ_RGBIR_OFT_G_RATIO_BY_Y.fill(0);
        record.IQ_RGBIR_OFT_B_RATIO_BY_Y.fill(0);
    }
}

// A merged HDR picture cannot be shown without tone mapping, so only the user may switch it off.
void IQ_Patch_WDRLOC(IqContext& ctx) {
    constexpr u32 kHdrCurveStep = 12;
    auto& wdr = ctx.blocks.wdrLoc;
    if (ctx.input->pipeMode == IQ_PIPE_HDR && ctx.triggers.doIPMode[ENU_WDRLOC] != BlockMode::Api) {
        wdr.current.IQ_WDRLOC_EN = 1;
        // The value comes from one fixed tuning step, whatever step the gain has selected.
        wdr.current.IQ_WDRLOC_FB_V_HDR = wdr.tuning[kHdrCurveStep].IQ_WDRLOC_FB_V_HDR;
    }
}

// Slots not assigned here stay null, which Patch takes as nothing to do.
constexpr auto kPatches = [] {
    std::array<void (*)(IqContext&), IQ_BLOCK_SLOTS> patches{};
    patches[ENU_BNR] = IQ_Patch_BNR;
    patches[ENU_NR3D] = IQ_Patch_NR3D;
    patches[ENU_OBC] = IQ_Patch_OBC;
    patches[ENU_OBC_P1] = IQ_Patch_OBC_P1;
    patches[ENU_LSC] = IQ_Patch_LSC;
    patches[ENU_ALSC] = IQ_Patch_ALSC;
    patches[ENU_DPC] = IQ_Patch_DPC;
    patches[ENU_ANTICT] = IQ_Patch_ANTICT;
    patches[ENU_RGBIR] = IQ_Patch_RGBIR;
    patches[ENU_WDRLOC] = IQ_Patch_WDRLOC;
    patches[ENU_SpikeNR] = IQ_Patch_SpikeNR;
    patches[ENU_YEE] = IQ_Patch_YEE;
    patches[ENU_YCUVM10] = IQ_Patch_YCUVM10;
    return patches;
}();

}  // namespace

// The block indexes the table directly, so it must be below IQ_BLOCK_SLOTS.
void Patch(IqContext& ctx, IqBlockId block) {
    if (kPatches[block] != nullptr) {
        kPatches[block](ctx);
    }
}

}  // namespace vemo::iq

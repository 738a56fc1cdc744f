/*
 * Changes tuned records in place to give the picture a style. A table ties each style to the
 * blocks it touches and to a function that overrides fields in that block's current record. The
 * lookup runs for one block at a time, so a style spanning several blocks is complete only once
 * each of them has been through it. Fields that a function does not name keep their tuned values,
 * and the level matters only to the functions that move the saturation curve.
 */
#include "ispalgo/iq/effects.h"

#include <algorithm>

#include "ispalgo/iq/tone_curve.h"
#include "ispalgo/tuning/fixed_point.h"

namespace vemo::iq {
namespace {

constexpr u32 kFullLevel = 100;
constexpr s32 kFullSaturation = 255;

// Moves a value `level` percent of the way to `target`.
void MoveTowards(u8& value, s32 target, s32 level) {
    // With value 100, target 255 and level 50, this adds 50 * 155 / 100 = 77 and gives 177. The
    // division drops the fraction, so the result never passes the target as long as level is at
    // most 100, which IQ_ApplyEffectStyle sees to.
    value += level * (target - value) / static_cast<s32>(kFullLevel);
}

// Both chroma channels must follow one curve, or a change of saturation would also shift the hue.
void ShareWithV(AdjUvRecord& record) {
    record.IQ_ADJUV_V_BY_Y_TBL_Y = record.IQ_ADJUV_U_BY_Y_TBL_Y;
    record.IQ_ADJUV_UV_BY_Y_EN = 1;
}

// The six knots of the saturation curve run from dark to bright.
void SaturateShadows(Blocks& blocks, s32 level) {
    auto& knots = blocks.adjUv.current.IQ_ADJUV_U_BY_Y_TBL_Y;
    for (u8& knot : std::span(knots).first<3>()) {
        MoveTowards(knot, kFullSaturation, level);
    }
    MoveTowards(knots[4], (knots[4] + kFullSaturation) / 2, level);
    ShareWithV(blocks.adjUv.current);
}

void FadeHighlights(Blocks& blocks, s32 level) {
    auto& knots = blocks.adjUv.current.IQ_ADJUV_U_BY_Y_TBL_Y;
    // The target is half the knot's own value, which softens the step down to the last two: at
    // level 100 a knot of 200 ends at 100 and those two at 0.
    MoveTowards(knots[3], knots[3] / 2, level);
    for (u8& knot : std::span(knots).last<2>()) {
        MoveTowards(knot, 0, level);
    }
    ShareWithV(blocks.adjUv.current);
}

void RemoveColor(Blocks& blocks, s32) {
    // The enable is set as well, because the tuned record may have this block switched off.
    blocks.ycuvm10.current.IQ_YC10_EN = 1;
    blocks.ycuvm10.current.IQ_UVM10_M.fill(0);
}

// Brown is less blue and a little more red; the offsets are 11-bit two's complement.
constexpr s32 kLargestChromaOffset = 1023;
// In 11 bits, -158 is stored as 2048 - 158 = 1890.
constexpr u16 kBrownU = tuning::Int2TwoComp(-158, kLargestChromaOffset);
constexpr u16 kBrownV = tuning::Int2TwoComp(100, kLargestChromaOffset);

void TintBrown(Blocks& blocks, s32) {
    ColorTransRecord& record = blocks.colorTrans.current;
    record.IQ_COLORTRANS_MIX_EN = 1;
    record.IQ_COLORTRANS_TINT_EN = 1;
    record.IQ_COLORTRANS_U_OFFSET = kBrownU;
    record.IQ_COLORTRANS_V_OFFSET = kBrownV;
}

// A picture of nothing but edges needs a grey to stand on.
void LiftToGrey(Blocks& blocks, s32) {
    blocks.colorTrans.current.IQ_COLORTRANS_MIX_EN = 1;
    blocks.colorTrans.current.IQ_COLORTRANS_Y_OFFSET = 400;
}

void ShowOnlyEdges(YeeRecord& record) {
    record.IQ_YEE_OUTPUT_MODE = 1;
    record.IQ_YEE_LABEL_UNDER_GAIN.fill(160);
    record.IQ_YEE_LABEL_OVER_GAIN.fill(160);
    record.IQ_YEE_UNDERSHOOT_LIMIT = 200;
    record.IQ_YEE_OVERSHOOT_LIMIT = 200;
}

void DropDetail(YeeRecord& record) {
    record.IQ_YEE_LABEL_WEISTR.fill(256);
    record.IQ_YEE_DETAIL_BAND_GAIN.fill(0);
    record.IQ_YEE_DETAIL_CORING_LUT.fill(0);
    record.IQ_YEE_DETAIL_TH_MID = 0;
}

void EmbossEdges(Blocks& blocks, s32) {
    YeeRecord& record = blocks.yee.current;
    ShowOnlyEdges(record);
    DropDetail(record);
    record.IQ_YEE_EDGE_GAIN_MID = 60;
}

void SketchEdges(Blocks& blocks, s32) {
    YeeRecord& record = blocks.yee.current;
    ShowOnlyEdges(record);
    // The opposite of DropDetail, which fills these weights with 256.
    record.IQ_YEE_LABEL_WEISTR.fill(0);
    record.IQ_YEE_EDGE_BAND_GAIN.fill(256);
    record.IQ_YEE_EDGE_GAIN_LUT.fill(256);
    record.IQ_YEE_EDGE_GAIN_HIGH = 80;
    record.IQ_YEE_DETAIL_TH_HIGH = 0;
}

void Invert(Blocks& blocks, s32) {
    GammaC2aRecord& record = blocks.gamma.current;
    for (auto* curve : {&record.IQ_GAMA_C2A_ISP_LUT_R, &record.IQ_GAMA_C2A_ISP_LUT_G, &record.IQ_GAMA_C2A_ISP_LUT_B}) {
        for (u16& point : *curve) {
            // Mirrors the curve's output, so 0 becomes kToneMax, and a point above kToneMax ends
            // at 0. Doing this twice to the same record would bring the old curve back.
            point = std::max(kToneMax - point, 0);
        }
    }
}

void FlattenSpikes(Blocks& blocks, s32) {
    blocks.spikeNr.current.IQ_SpikeNR_NR_COEF = 15;
    blocks.spikeNr.current.IQ_SpikeNR_BLEND_OUT.fill(2047);
}

void FlattenAreas(Blocks& blocks, s32) {
    GnrRecord& record = blocks.gnr.current;
    record.IQ_GNR_NRSTR.fill(256);
    // The last entry keeps its tuned value.
    std::fill(record.IQ_GNR_EDGT.begin(), record.IQ_GNR_EDGT.end() - 1, 0);
}

// Leaves the output mode alone, unlike the emboss and sketch styles, so the outlines are drawn
// over the picture.
void DrawOutlines(Blocks& blocks, s32) {
    YeeRecord& record = blocks.yee.current;
    DropDetail(record);
    record.IQ_YEE_LABEL_OVER_GAIN.fill(128);
    record.IQ_YEE_OVERSHOOT_LIMIT = 500;
    record.IQ_YEE_EDGE_GAIN_MID = 127;
}

void DoubleColor(Blocks& blocks, s32) {
    auto& matrix = blocks.ycuvm10.current.IQ_UVM10_M;
    matrix = {64, 0, matrix[2], 64};
}

struct Override {
    IqEffectStyle style;
    IqBlockId block;
    void (*apply)(Blocks& blocks, s32 level);
};

// One row for each pair of style and block. A style without a row for a block leaves that block's
// record as it was tuned.
constexpr Override kOverrides[] = {
    {IQ_EFFECT_VIVID, ENU_ADJUV, SaturateShadows},   {IQ_EFFECT_FADED, ENU_ADJUV, FadeHighlights},
    {IQ_EFFECT_SEPIA, ENU_YCUVM10, RemoveColor},     {IQ_EFFECT_SEPIA, ENU_COLORTRANS, TintBrown},
    {IQ_EFFECT_GREY, ENU_YCUVM10, RemoveColor},      {IQ_EFFECT_EMBOSS, ENU_YEE, EmbossEdges},
    {IQ_EFFECT_EMBOSS, ENU_COLORTRANS, LiftToGrey},  {IQ_EFFECT_NEGATIVE, ENU_GAMA_C2A_ISP, Invert},
    {IQ_EFFECT_SKETCH, ENU_YEE, SketchEdges},        {IQ_EFFECT_SKETCH, ENU_COLORTRANS, LiftToGrey},
    {IQ_EFFECT_CARTOON, ENU_SpikeNR, FlattenSpikes}, {IQ_EFFECT_CARTOON, ENU_GNR, FlattenAreas},
    {IQ_EFFECT_CARTOON, ENU_YEE, DrawOutlines},      {IQ_EFFECT_CARTOON, ENU_YCUVM10, DoubleColor},
};

}  // namespace

void IQ_ApplyEffectStyle(IqContext& ctx, IqBlockId block) {
    const IqEffect& effect = ctx.api.effect;
    for (const Override& row : kOverrides) {
        if (row.style == effect.eStyle && row.block == block) {
            // Levels above 100 count as 100, which keeps MoveTowards from overshooting. The search
            // goes on after a match, so the order of the rows decides the order of overrides if a
            // pair is listed twice.
            row.apply(ctx.blocks, std::min(effect.u8Level, kFullLevel));
        }
    }
}

}  // namespace vemo::iq

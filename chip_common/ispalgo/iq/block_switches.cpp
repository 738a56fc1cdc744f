/*
 * Switches blocks off or makes them draw test patterns by editing the block's current record,
 * writing it out and clearing its doIPEn flag, so that it is no longer computed. The tuning and
 * API tables stay untouched, which is why a reset needs only to set the flag again and request the
 * block. For YUV input, the init call bypasses all that can be bypassed except DM and R2Y, and the
 * per-block update then sets doIPEn from the block's mode. That update relies on the init call for
 * the blocks it does not serve.
 */
#include "ispalgo/iq/block_switches.h"

#include <algorithm>

#include "base/log.h"
#include "ispalgo/iq/hal/writer.h"
#include "ispalgo/iq/tone_curve.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

// With these at 0, a block leaves the picture alone. A block that has none here cannot be bypassed.
constexpr Item kSwitchItems[] = {
    IQ_DECOMP_EN,
    IQ_BNR_EN,
    IQ_NR3D_STR,
    IQ_NR3D_STR_FIR,
    IQ_OBC_EN,
    IQ_OBC_P1_EN,
    IQ_LSC_EN,
    IQ_ALSC_EN,
    IQ_DPC_EN,
    IQ_ANTICT_EN,
    IQ_WDRLOC_EN,
    IQ_SpikeNR_EN,
    IQ_SDC_EN,
    IQ_DM_EN,
    IQ_CCM_EN,
    IQ_HSV_EN,
    IQ_GAMA_C2A_ISP_EN,
    IQ_R2Y_EN,
    IQ_XNR_EN,
    IQ_YEE_EN,
    IQ_SIIR_EN,
    IQ_PFC_EN,
    IQ_GNR_STR_BY_MOT_EN,
    IQ_GNR_STR_BY_HUE_EN,
    IQ_GNR_STR_BY_ROI_EN,
    IQ_GNR_NRSTR,
    IQ_UVM_STRENGTH,
    IQ_UVM_SAT_MOT_EN,
    IQ_ADJUV_UV_BY_Y_EN,
    IQ_ADJUV_UV_BY_S_OPT,
    IQ_MXNR_EN,
    IQ_YUVGAMA_EN,
    IQ_YC10_EN,
    IQ_COLORTRANS_MIX_EN,
};

// Whether the block has any.
bool ClearSwitchItems(IqContext& ctx, IqBlockId block) {
    bool any = false;
    for (const Item id : kSwitchItems) {
        const ItemRow& item = kItems[id];
        // Items are matched through the block id in the layout, so one block can own several
        // switches. NR3D loses both of its strengths here, while IQ_NR3D_EN is not in the list and
        // keeps its value.
        if (item.block == kBlockInfo[block].layout.items) {
            std::memset(BlockView(ctx.blocks, block).Current() + item.recordOffset, 0, item.RowBytes());
            any = true;
        }
    }
    return any;
}

// The caller must have changed the current record already, since that is what gets written.
// Clearing the flag keeps a later computation from replacing it.
void WriteAndFreeze(IqContext& ctx, Announce announce, IqBlockId block, const char* what) {
    IspRegSet(ctx, block);
    ctx.triggers.doIPEn[block] = false;
    VEMO_LOG_IF(announce == Announce::Yes, "%s %s \n", what, kBlockInfo[block].name);
}

// Coloured borders, which show where the grid lies on the picture.
void DrawBorders(IqContext& ctx) {
    constexpr u16 kBorderGain = 8191;
    const auto gain = [](bool onBorder) { return onBorder ? kBorderGain : kUnityGain; };
    const auto [columns, rows] = ctx.grid;
    AlscRecord& record = ctx.blocks.alsc.current;
    // The block may have been off in the current record, and the gains would then not show.
    record.IQ_ALSC_EN = 1;
    for (u32 cell = 0; cell < ctx.grid.Cells(); ++cell) {
        // Cells run row by row, so the remainder is the column: with 8 columns, cells 0, 8 and 16
        // get the red gain, and cells 7, 15 and 23 the green one.
        record.IQ_ALSC_R_GAIN_TABLE[cell] = gain(cell % columns == 0);
        record.IQ_ALSC_G_GAIN_TABLE[cell] = gain(cell % columns == columns - 1);
        record.IQ_ALSC_B_GAIN_TABLE[cell] = gain(cell < rows || cell > rows * (columns - 1));
    }
}

void FillRamp(std::span<u16> curve, u32 slope, u32 max) {
    for (u32 i = 0; i < curve.size(); ++i) {
        // The cap is applied in 32 bits, before the value is narrowed to u16. With a slope of 128
        // and a maximum of 4095, entry 31 is 3968 and entry 32 would be 4096, so the curve stays
        // flat at 4095 from there on.
        curve[i] = std::min(slope * i, max);
    }
}

void BrightenToneMap(IqContext& ctx) {
    WdrLocRecord& record = ctx.blocks.wdrLoc.current;
    record.IQ_WDRLOC_EN = 1;
    record.IQ_WDRLOC_STRENGTH = 255;
    // HDR has a curve of its own in the record, and only the one for the present pipe mode is
    // filled.
    FillRamp(ctx.input->pipeMode == IQ_PIPE_HDR ? record.IQ_WDRLOC_FB_V_HDR : record.IQ_WDRLOC_FB_V, 128, 4095);
}

void BrightenGamma(IqContext& ctx) {
    GammaC2aRecord& record = ctx.blocks.gamma.current;
    record.IQ_GAMA_C2A_ISP_EN = 1;
    for (auto* curve : {&record.IQ_GAMA_C2A_ISP_LUT_R, &record.IQ_GAMA_C2A_ISP_LUT_G, &record.IQ_GAMA_C2A_ISP_LUT_B}) {
        FillRamp(*curve, 32, kToneMax);
    }
}

void RemoveChroma(IqContext& ctx) {
    YuvGammaRecord& record = ctx.blocks.yuvGamma.current;
    record.IQ_YUVGAMA_EN = 1;
    record.IQ_YUVGAMA_LUT_U.fill(0);
    record.IQ_YUVGAMA_LUT_V.fill(0);
}

// Ties a block to the function that edits its current record and to the text logged with it, which
// tells the viewer what to look for.
struct TestPattern {
    IqBlockId block;
    void (*draw)(IqContext& ctx);
    const char* expect;
};

constexpr TestPattern kTestPatterns[] = {
    {ENU_ALSC, DrawBorders, "Test Mload (outside larger):"},
    {ENU_WDRLOC, BrightenToneMap, "Test Mload (bright image):"},
    {ENU_GAMA_C2A_ISP, BrightenGamma, "Test Mload (bright image):"},
    {ENU_YUVGAMA, RemoveChroma, "Test Mload (gray image):"},
};

bool IsEssential(IqBlockId block) {
    return block == ENU_DM || block == ENU_R2Y;
}

bool ServesYuvInput(IqBlockId block) {
    constexpr IqBlockId kBlocks[] = {
        ENU_BNR, ENU_NR3D, ENU_WDRLOC, ENU_DM, ENU_CCM, ENU_HSV, ENU_GAMA_C2A_ISP, ENU_YEE, ENU_GNR,
    };
    return std::ranges::find(kBlocks, block) != std::end(kBlocks);
}

}  // namespace

void IQ_IP_Bypass_ALL(IqContext& ctx, Announce announce, IqBlockId block) {
    // A block without switch items, such as HDR, is neither written nor frozen, and nothing is
    // logged for it.
    if (ClearSwitchItems(ctx, block)) {
        WriteAndFreeze(ctx, announce, block, "Disable");
    }
}

void BypassAllButEssential(IqContext& ctx, Announce announce) {
    for (const IqBlockId block : kAllBlocks) {
        if (!IsEssential(block)) {
            IQ_IP_Bypass_ALL(ctx, announce, block);
        }
    }
}

void IQ_IP_Special_ALL(IqContext& ctx, Announce announce, IqBlockId block) {
    for (const TestPattern& pattern : kTestPatterns) {
        if (pattern.block == block) {
            pattern.draw(ctx);
            WriteAndFreeze(ctx, announce, block, pattern.expect);
        }
    }
}

void IQ_IP_Reset_ALL(IqContext& ctx, Announce announce, IqBlockId block) {
    if (!kBlockInfo[block].IsComputed()) {
        return;
    }
    // Only a frozen block is requested, so repeated resets cause no further computation. The log
    // line appears either way.
    if (!ctx.triggers.doIPEn[block]) {
        ctx.triggers.doIPEn[block] = true;
        RequestBlock(ctx, block);
    }
    VEMO_LOG_IF(announce == Announce::Yes, "Reset %s \n", kBlockInfo[block].name);
}

void IQ_Yuv2Bayer_Init(IqContext& ctx) {
    BypassAllButEssential(ctx, Announce::No);
}

void IQ_Yuv2Bayer_UpdateIPStatus(IqContext& ctx, IqBlockId block) {
    // R2Y is not served, so its computation stops but its output is left on. DM is served, yet it
    // too is only stopped, not bypassed, when the user does not drive it.
    const bool serves = ServesYuvInput(block);
    const bool active = serves && ctx.triggers.doIPMode[block] == BlockMode::Api;
    ctx.triggers.doIPEn[block] = active;
    if (active && block == ENU_NR3D) {
        RequestBlock(ctx, block);  // its noise profile is measured anew in every frame
    } else if (!active && serves && !IsEssential(block)) {
        // The block may have been driven by the user until now, so its switches have to be cleared
        // again.
        IQ_IP_Bypass_ALL(ctx, Announce::No, block);
    }
}

}  // namespace vemo::iq

// The blocks' look-up tables, in the layouts of the SRAMs that MLOAD copies them to.
#include <algorithm>

#include "ispalgo/iq/hal/vantor6/setters.h"

namespace vemo::iq {
namespace {

// The table's size sets how much is read, so each source needs at least as many entries.
void Interleave(std::span<MloadRgbEntry> table, const u16* r, const u16* g, const u16* b) {
    for (u32 i = 0; i < table.size(); ++i) {
        table[i] = {r[i], g[i], b[i], 0};
    }
}

// A knot holds its value and, above it, the width of the segment that starts there.
void PackBlendCurve(std::span<u16> table, std::span<const u16> values, std::span<const u8> shifts) {
    // A value must stay below 4096, or the addition would carry into the width above it. Value 100
    // with width code 3 becomes 100 + 3 * 4096 = 12388.
    constexpr u32 kValueBits = 12;
    for (u32 i = 0; i < shifts.size(); ++i) {
        table[i] = values[i] + (shifts[i] << kValueBits);
    }
    // No segment starts at the last knot, so its entry is the value alone.
    table.back() = values.back();
}

// Two bytes to every other entry.
void PackSaturationCurve(std::span<u16> table, std::span<const u8> curve) {
    for (u32 i = 0; i < curve.size(); ++i) {
        // A curve of odd length has no partner for its last byte, which is paired with 0. The
        // curve {10, 20, 30} becomes {10 + 20 * 256, 0, 30}.
        const u32 next = i + 1 < curve.size() ? curve[i + 1] : 0;
        table[i] = i % 2 == 0 ? curve[i] | kHighByte.Put(next) : 0;
    }
}

}  // namespace

void IspMLoadSetALSC(IqContext& ctx) {
    const AlscRecord& record = ctx.blocks.alsc.current;
    IspMloadArea& area = ctx.shadow->mload;
    // Only the cells of the grid that IQ_Patch_ALSC left in the context are packed, so that patch
    // has to run first. Entries past the grid keep their old contents.
    Interleave(std::span(area.tables.alsc).first(ctx.grid.Cells()), record.IQ_ALSC_R_GAIN_TABLE.data(),
               record.IQ_ALSC_G_GAIN_TABLE.data(), record.IQ_ALSC_B_GAIN_TABLE.data());
    area.changed[MLOAD_SHADOW_ALSC] = 1;
}

void IspMLoadSetGAMA_C2A_ISP(IqContext& ctx) {
    const GammaC2aRecord& record = ctx.blocks.gamma.current;
    IspMloadArea& area = ctx.shadow->mload;
    Interleave(area.tables.rgbGamma, record.IQ_GAMA_C2A_ISP_LUT_R.data(), record.IQ_GAMA_C2A_ISP_LUT_G.data(),
               record.IQ_GAMA_C2A_ISP_LUT_B.data());
    area.changed[MLOAD_SHADOW_RGB_GAMMA] = 1;
}

void IspMLoadSetYUVGAMA(IqContext& ctx) {
    const YuvGammaRecord& record = ctx.blocks.yuvGamma.current;
    IspMloadArea& area = ctx.shadow->mload;
    for (u32 i = 0; i < IQ_GAMMA_POINTS; ++i) {
        // The chroma tables start over when they run out before the luma table does: if U has n
        // values, point n + 2 takes U[2] and V[2]. V is indexed by U's length, so it must not be
        // shorter.
        const u32 chroma = i % record.IQ_YUVGAMA_LUT_U.size();
        area.tables.yuvGamma[i] = {record.IQ_YUVGAMA_LUT_U[chroma], record.IQ_YUVGAMA_LUT_V[chroma],
                                   record.IQ_YUVGAMA_LUT_Y[i], 0};
    }
    area.changed[MLOAD_SHADOW_YUV_GAMMA] = 1;
}

void IspMLoadSetSDC(IqContext& ctx) {
    IspMloadArea& area = ctx.shadow->mload;
    std::ranges::copy(ctx.blocks.sdc.current.IQ_SDC_TBL, area.tables.sdc);
    area.changed[MLOAD_SHADOW_SDC] = 1;
}

void IspMLoadSetWDRLOC(IqContext& ctx) {
    const WdrLocRecord& record = ctx.blocks.wdrLoc.current;
    IspMloadArea& area = ctx.shadow->mload;
    MloadTableLayout& tables = area.tables;

    // Has to come before the packing, which overwrites wdrBlend. Each call moves the tables on by
    // one, so two calls with the same record and pipe mode leave both tables equal.
    std::ranges::copy(tables.wdrBlend, tables.wdrBlendPrevious);
    if (ctx.input->pipeMode == IQ_PIPE_HDR) {
        PackBlendCurve(tables.wdrBlend, record.IQ_WDRLOC_FB_V_HDR, record.IQ_WDRLOC_FB_S_HDR);
    } else {
        PackBlendCurve(tables.wdrBlend, record.IQ_WDRLOC_FB_V, record.IQ_WDRLOC_FB_S);
    }
    std::ranges::copy(record.IQ_WDRLOC_NONLINEAR_C, tables.wdrNonlinear);
    std::ranges::copy(record.IQ_WDRLOC_LINEAR_C, tables.wdrLinear);
    std::ranges::copy(record.IQ_WDRLOC_ALPHA_C, tables.wdrAlpha);
    PackSaturationCurve(tables.wdrSaturation, record.IQ_WDRLOC_SAT_C);

    // The previous blend table is flagged as well, since the copy above rewrites it on each call.
    for (const MloadShadowId id :
         {MLOAD_SHADOW_WDR_NONLINEAR, MLOAD_SHADOW_WDR_LINEAR, MLOAD_SHADOW_WDR_BLEND, MLOAD_SHADOW_WDR_BLEND_PREVIOUS,
          MLOAD_SHADOW_WDR_ALPHA, MLOAD_SHADOW_WDR_SATURATION}) {
        area.changed[id] = 1;
    }
}

}  // namespace vemo::iq

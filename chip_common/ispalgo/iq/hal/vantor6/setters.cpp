/*
 * Carries a block's current record into the register image. IspRegSet packs the items that have a
 * register, raises the block's dirty flag and then runs the block's finishing function, if the
 * table names one. That order matters, because a finishing function may replace a field that the
 * items have just written. All results land in the shadow that the context points to, while
 * IspRegSetINIT takes the same packing path without raising a flag.
 */
#include "ispalgo/iq/hal/vantor6/setters.h"

#include "ispalgo/iq/hal/writer.h"

namespace vemo::iq {
namespace {

// With the block off, the MLOAD area keeps the table it had and is not flagged.
void IspRegSetGAMA_C2A_ISP(IqContext& ctx, Image) {
    if (ctx.blocks.gamma.current.IQ_GAMA_C2A_ISP_EN == 1) {
        IspMLoadSetGAMA_C2A_ISP(ctx);
    }
}

void IspRegSetYUVGAMA(IqContext& ctx, Image) {
    if (ctx.blocks.yuvGamma.current.IQ_YUVGAMA_EN == 1) {
        IspMLoadSetYUVGAMA(ctx);
    }
}

struct Setter {
    IspApplyId dirtyFlag;
    // Null when the items alone are enough.
    void (*finish)(IqContext& ctx, Image image) = nullptr;
};

// Built at compile time and indexed by block id. A slot without a line here stays
// value-initialised, with no finishing function, so a new block needs its own entry.
constexpr auto kSetters = [] {
    std::array<Setter, IQ_BLOCK_SLOTS> setters{};
    setters[ENU_DECOMP] = {ISP_APPLY_DECOMP};
    setters[ENU_BNR] = {ISP_APPLY_BNR, IspRegSetBNR};
    setters[ENU_NR3D] = {ISP_APPLY_3DNR, IspRegSetNR3D};
    setters[ENU_OBC] = {ISP_APPLY_OBC, IspRegSetOBC};
    setters[ENU_OBC_P1] = {ISP_APPLY_OBCP1};
    setters[ENU_LSC] = {ISP_APPLY_LSC, IspRegSetLSC};
    setters[ENU_ALSC] = {ISP_APPLY_ALSC, IspRegSetALSC};
    setters[ENU_HDR] = {ISP_APPLY_HDR, IspRegSetHDR};
    setters[ENU_GAMA_16to12] = {ISP_APPLY_GAMA16to12};
    setters[ENU_DPC] = {ISP_APPLY_DPC};
    setters[ENU_ANTICT] = {ISP_APPLY_ANTICT};
    setters[ENU_RGBIR] = {ISP_APPLY_RGBIR};
    setters[ENU_WDRLOC] = {ISP_APPLY_WDR_LOC, IspRegSetWDRLOC};
    setters[ENU_SpikeNR] = {ISP_APPLY_SpikeNR, IspRegSetSpikeNR};
    setters[ENU_SDC] = {ISP_APPLY_SDC, IspRegSetSDC};
    setters[ENU_DM] = {ISP_APPLY_DM};
    setters[ENU_CCM] = {ISP_APPLY_CCM};
    setters[ENU_HSV] = {ISP_APPLY_HSV};
    setters[ENU_GAMA_C2A_ISP] = {ISP_APPLY_GammaC2A, IspRegSetGAMA_C2A_ISP};
    setters[ENU_R2Y] = {ISP_APPLY_R2Y};
    setters[ENU_XNR] = {ISP_APPLY_XNR};
    setters[ENU_YEE] = {ISP_APPLY_YEE, IspRegSetYEE};
    setters[ENU_SIIR] = {ISP_APPLY_SIIR};
    setters[ENU_PFC] = {ISP_APPLY_PFC, IspRegSetPFC};
    setters[ENU_GNR] = {ISP_APPLY_GNR, IspRegSetGNR};
    setters[ENU_UVM] = {ISP_APPLY_UVM};
    setters[ENU_ADJUV] = {ISP_APPLY_ADJ_UV};
    setters[ENU_MXNR] = {ISP_APPLY_MXNR};
    setters[ENU_YUVGAMA] = {ISP_APPLY_YUV_GAMA, IspRegSetYUVGAMA};
    setters[ENU_YCUVM10] = {ISP_APPLY_YCUVM10};
    setters[ENU_COLORTRANS] = {ISP_APPLY_COLOR_TRANS};
    return setters;
}();

// The offsets apply to raw bytes, so the record must be the one that belongs to the block. Items
// without a register are skipped.
void WriteItems(IspShadow& shadow, Block block, const void* record) {
    for (const ItemRow& item : ItemsOf(block)) {
        if (item.placement.HasRegister()) {
            WriteRegs(shadow, static_cast<const u8*>(record) + item.recordOffset, item.id);
        }
    }
}

}  // namespace

void IspRegSet(IqContext& ctx, IqBlockId block) {
    const Setter& setter = kSetters[block];
    WriteItems(*ctx.shadow, kBlockInfo[block].layout.items, BlockView(ctx.blocks, block).Current());
    ctx.shadow->dirty[setter.dirtyFlag] = 1;
    if (setter.finish != nullptr) {
        setter.finish(ctx, Image(*ctx.shadow));
    }
}

void IspRegSetINIT(IqContext& ctx) {
    WriteItems(*ctx.shadow, Block::Init, &ctx.init);
}

}  // namespace vemo::iq

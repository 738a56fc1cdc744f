/*
 * Decides whether a block is due in this frame and rebuilds its current record from one or two
 * steps of its table. CCM and HSV go to their own routines; other blocks are interpolated item by
 * item, adjusted and written to the register image by BuildAndWrite. ctx.triggers holds each
 * block's switch and the last frame in which it was claimed, and hal_IQ_Set_ALL tests both before
 * it computes.
 */
#include "ispalgo/iq/compute.h"

#include "ispalgo/iq/block_switches.h"
#include "ispalgo/iq/color_blocks.h"
#include "ispalgo/iq/effects.h"
#include "ispalgo/iq/hal/writer.h"
#include "ispalgo/iq/patches.h"
#include "ispalgo/iq/tuning_access.h"

namespace vemo::iq {
namespace {

s32 LoadValue(const ItemRow& item, const u8* record, u32 column) {
    const u32 raw = LoadElement(record + item.recordOffset, item.width, column);
    const u32 unusedBits = 8 * (sizeof raw - item.width);
    // Moves the item's top bit into bit 31 and back, which spreads the sign: a two-byte 0xFFFE
    // becomes -2.
    return item.isSigned ? static_cast<s32>(raw << unusedBits) >> unusedBits : raw;
}

void InterpolateItem(const ItemRow& item, const StepSpan& span, const u8* lower, const u8* upper, u8* out) {
    for (u32 column = 0; column < item.shape.columns; ++column) {
        const s32 value = span.Between(LoadValue(item, lower, column), LoadValue(item, upper, column));
        StoreElement(out + item.recordOffset, item.width, column, value);
    }
}

constexpr StepSpan AtStep(u32 step) {
    // Equal steps make InterpolateBlock stop after its copy.
    return {.lower = step, .upper = step, .x = 0, .x0 = 0, .x1 = 0};
}

StepSpan SpanOf(const IqContext& ctx, IqBlockId block, u32 isoStep) {
    switch (kBlockInfo[block].kind) {
    case StepKind::Iso:
        return IsoSpan(ctx, isoStep);
    case StepKind::Light:
        return InterpolationFlags(ctx, block).OfBlock() ? LightSpan(ctx) : AtStep(ctx.cct.cct_ind_alsc_now);
    default:
        return AtStep(0);
    }
}

// Start-up runs at frame 0, which is why that frame may compute a block again and again.
bool ClaimForFrame(IqContext& ctx, IqBlockId block) {
    u32& lastFrame = ctx.triggers.lastFrame[block];
    if (ctx.frameCount != 0 && ctx.frameCount == lastFrame) {
        return false;
    }
    lastFrame = ctx.frameCount;
    return true;
}

}  // namespace

void InterpolateBlock(IqContext& ctx, IqBlockId block, BlockMode mode, const StepSpan& span) {
    const BlockView view(ctx.blocks, block);
    const u8* lower = mode == BlockMode::Api ? view.Api(span.lower) : view.Tuning(span.lower);
    const u8* upper = mode == BlockMode::Api ? view.Api(span.upper) : view.Tuning(span.upper);
    // The upper step is the default: items whose interpolation is off keep its value. The copy
    // also wipes every earlier change to the current record.
    std::memcpy(view.Current(), upper, view.Stride());
    if (lower == upper) {
        return;
    }

    // Most items, and all the long curves among them, are the same at both steps.
    const InterpolationFlags flags(ctx, block);
    for (const ItemRow& item : kBlockInfo[block].Items()) {
        const u32 at = item.recordOffset;
        if (flags.Of(item.id) == 1 && std::memcmp(lower + at, upper + at, item.RowBytes()) != 0) {
            InterpolateItem(item, span, lower, upper, view.Current());
        }
    }
}

s32 BuildAndWrite(IqContext& ctx, IqBlockId block, u32 isoStep, BlockMode mode, const char* caller) {
    if (mode == BlockMode::Hold) {
        return -1;
    }
    if (mode == BlockMode::Parse) {
        ParseBlock(ctx, block, caller);
    }
    InterpolateBlock(ctx, block, mode, SpanOf(ctx, block, isoStep));
    // These two come between the interpolation, which overwrites the whole record, and the write,
    // which has to see the finished values.
    IQ_DoEffect(ctx, block);
    Patch(ctx, block);
    IspRegSet(ctx, block);
    return 0;
}

s32 hal_IQ_Set_ALL(IqContext& ctx, IqBlockId block, u32 isoStep, BlockMode mode) {
    if (ctx.input->pipeMode == IQ_PIPE_YUV && mode != BlockMode::Parse) {
        IQ_Yuv2Bayer_UpdateIPStatus(ctx, block);
    }
    // The order counts: claiming marks the block as done for this frame, so a block that is
    // switched off must not get that far.
    if (!ctx.triggers.doIPEn[block] || !ClaimForFrame(ctx, block) || !kBlockInfo[block].IsComputed()) {
        return 0;
    }

    switch (block) {
    case ENU_CCM:
        // Only the matrix has been claimed here, so a later call for ENU_HSV in the same frame can
        // still compute the wheel again.
        IQ_SET_CCM(ctx, isoStep, ctx.cct.cct_ind_now, mode);
        [[fallthrough]];  // the hues depend on the same matrix ratio
    case ENU_HSV:
        return IQ_SET_HSV(ctx, isoStep, ctx.cct.cct_ind_now, mode);
    default:
        return BuildAndWrite(ctx, block, isoStep, mode, __func__);
    }
}

}  // namespace vemo::iq

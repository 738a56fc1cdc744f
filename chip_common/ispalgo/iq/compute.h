// Brings one block's record up to date and writes it into the register image.
#pragma once

#include "ispalgo/iq/context.h"
#include "ispalgo/iq/step_selection.h"

namespace vemo::iq {

// Computes the block, unless it is switched off or was computed in this frame already.
// Answers -1 for BlockMode::Hold on a block that this chip has, else 0.
s32 hal_IQ_Set_ALL(IqContext& ctx, IqBlockId block, u32 isoStep, BlockMode mode);

// The same at the step in use and in the block's own mode.
inline s32 Compute(IqContext& ctx, IqBlockId block) {
    return hal_IQ_Set_ALL(ctx, block, ctx.iso.step, ctx.triggers.doIPMode[block]);
}

// The computation itself, whatever the switch and the frame say. Not for CCM and HSV.
s32 BuildAndWrite(IqContext& ctx, IqBlockId block, u32 isoStep, BlockMode mode, const char* caller);

// Fills the block's current record with what lies between two records of the table that `mode` picks.
void InterpolateBlock(IqContext& ctx, IqBlockId block, BlockMode mode, const StepSpan& span);

}  // namespace vemo::iq

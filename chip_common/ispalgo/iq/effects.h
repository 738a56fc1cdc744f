// The picture effects of IqEffect, each a few overrides in the records of up to four blocks.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Applies the current style to the block's current record.
void IQ_ApplyEffectStyle(IqContext& ctx, IqBlockId block);

inline void IQ_DoEffect(IqContext& ctx, IqBlockId block) {
    if (IsEnabled(ctx.api.effect)) {
        IQ_ApplyEffectStyle(ctx, block);
    }
}

}  // namespace vemo::iq

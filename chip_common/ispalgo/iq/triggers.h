// Keeps track of which blocks are stale, and why, and has them computed.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// The bits of doIPTrig. Any of them has the block computed; which one matters only to the debug log.
enum Cause : u32 {
    kCauseIsoAndCct = 1,
    kCauseIso = 2,
    kCauseCct = 4,
    kCauseSingle = 8,
    kCauseApi = 16,
    kCauseStartUp = 32,
    kCauseRequest = 64,
};

// Switches every block on, to be read from the store.
void hal_IQ_InitTriggerMode(IqContext& ctx);

// Asks the next IQ run to compute the blocks that `mode` (IqTriggerMode) names.
s32 pIQ_IQTrigger(IqContext& ctx, u32 mode, u32 block);

inline void RequestBlock(IqContext& ctx, IqBlockId block) {
    pIQ_IQTrigger(ctx, IQ_PA_SINGLE, block);
}

// Turns the requests into causes.
void IQ_Trigger_Froce(IqContext& ctx);

// Marks the blocks that `mode` names, and computes all that are marked.
void IQ_ParamSetSwitch(IqContext& ctx, IqTriggerMode mode, u32 block);

// Whether the user has set a structure since the last conversion.
bool IQ_API20_Trigger_CHK(IqContext& ctx);

// Decides for each block whether the user or the tuning file drives it, and marks those whose structures changed.
void IQ_API20_IPMode_Update(IqContext& ctx);

// The same, and then converts the changed structures.
void IQ_Trigger_API(IqContext& ctx);

}  // namespace vemo::iq

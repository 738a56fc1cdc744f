// Takes blocks out of the engine's hands and gives them back: for bring-up, and for YUV input.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

enum class Announce : bool { No, Yes };

// Switches the block off in the ISP, and stops computing it.
void IQ_IP_Bypass_ALL(IqContext& ctx, Announce announce, IqBlockId block);

// The same for all but the two blocks without which there is no YUV picture at all.
void BypassAllButEssential(IqContext& ctx, Announce announce);

// Writes a test pattern into the block's MLOAD table, and stops computing it.
void IQ_IP_Special_ALL(IqContext& ctx, Announce announce, IqBlockId block);

// Undoes either at the next IQ run.
void IQ_IP_Reset_ALL(IqContext& ctx, Announce announce, IqBlockId block);

// YUV input is a finished picture. It passes untouched, but for the few blocks that the user drives.
void IQ_Yuv2Bayer_Init(IqContext& ctx);
void IQ_Yuv2Bayer_UpdateIPStatus(IqContext& ctx, IqBlockId block);

}  // namespace vemo::iq

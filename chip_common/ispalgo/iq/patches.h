// The last changes to a block's interpolated record, for what step tables cannot say: the sensor's temperature, the
// scene's brightness and steadiness, and the measured noise.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Runs the block's patch, if it has one.
void Patch(IqContext& ctx, IqBlockId block);

void IQ_Patch_LSC(IqContext& ctx);
void IQ_Patch_ALSC(IqContext& ctx);
void IQ_Patch_NR3D(IqContext& ctx);

// Recomputes NR3D while the user lets the scene's steadiness control it.
void IQ_Patch_NR3D_bAEAccControlMdThGain(IqContext& ctx);

// Gives the per-step scales of the motion threshold and gain their neutral values.
void ResetMotionScales(Nr3dState& state);

// The frame's noise statistics; all zero when it has none.
const IspNoiseStatistics& NoiseOf(const IqContext& ctx);

}  // namespace vemo::iq

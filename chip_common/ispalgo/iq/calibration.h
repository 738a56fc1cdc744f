// Applies a unit's calibration blobs, whose layouts are in <vemo/calibration.h>.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// They answer 0, ALGO_IF_BAD_SIZE for a short blob, or -1 with a message for any other fault. A refused blob changes
// nothing. An accepted one reaches the registers with the next IQ run.
s32 pIQ_Cali_OBC_Apply(IqContext& ctx, ByteReader blob);
s32 pIQ_Cali_ALSC_Apply(IqContext& ctx, ByteReader blob);
s32 pIQ_Cali_LSC_Apply(IqContext& ctx, ByteReader blob);
s32 pIQ_Cali_SDC_Apply(IqContext& ctx, ByteReader blob);

}  // namespace vemo::iq

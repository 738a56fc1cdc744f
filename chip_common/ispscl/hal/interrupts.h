// The ISP scaler's six groups of interrupts.
#pragma once

#include "base/page_writer.h"
#include "ispscl/hal/units.h"

namespace vemo::ispscl {

/// Unmasks and acknowledges "write DMA done" and "FIFO full".
void HalIspScl_EnableInt(Hal hal);
/// Both mask everything; the second also acknowledges what was enabled.
void HalIspScl_DisableInt(Hal hal);
void HalIspScl_MaskIntAll(Hal hal);

/// By group, 0-5: what is pending, acknowledging it, and masking it.
u32 HalIspScl_GetIntStatus(Hal hal, u32 group);
void HalIspScl_MaskClear(Hal hal, u32 group, u32 bits);
void HalIspScl_MaskInt(Hal hal, u32 group, u32 bits);

/// Counts and acknowledges what is pending. Returns the write DMAs that have finished, a bit each.
u32 HalIspScl_Isr(Hal hal);

void HalIspScl_ShowInts(PageWriter& page);

}  // namespace vemo::ispscl

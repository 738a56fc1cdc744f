// Writes the blocks' records into the register image. Nothing here touches hardware, and nothing can fail.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Writes a computed block's current record, with the registers and MLOAD tables that follow from it, and raises
// their flags.
void IspRegSet(IqContext& ctx, IqBlockId block);

// Writes the fields that are set only once. They reach the ISP with the blocks that share their banks.
void IspRegSetINIT(IqContext& ctx);

// Packs one item's values, as its record holds them, into its register fields. A value wider than its field is cut.
void WriteRegs(IspShadow& shadow, const void* values, u32 item);

}  // namespace vemo::iq

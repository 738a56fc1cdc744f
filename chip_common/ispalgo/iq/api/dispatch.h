// API 2.0 by block id: where each structure lies, which ISP blocks it feeds, and its conversion.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// Two structures that feed one block convert one another, so that neither loses its fields.
enum class Caller : bool { Engine, Partner };

// The stored structure of an id below IQ_API_COUNT; empty when the id names none.
std::span<u8> StructureOf(IqContext& ctx, u32 id);

// Lays a structure over the API step tables of its blocks. They take effect when the block is next computed.
void hal_IQ_API20_SET_ALL(IqContext& ctx, u32 id, Caller caller = Caller::Engine);

// Not 0 while the structure drives its blocks.
u32 hal_IQ_API20_EnGet(IqContext& ctx, u32 id);

// The structures that feed a block.
std::span<const IqApiBlockId> hal_IQ_API20_IP2API(IqBlockId block);

// Gives every structure the tuning file's values, disabled. The blocks must have been computed once.
void hal_IQ_API20_InitParameters(IqContext& ctx);

}  // namespace vemo::iq

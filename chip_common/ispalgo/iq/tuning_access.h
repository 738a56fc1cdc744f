// Moves items between the tuning store and the step tables, and says which of them are interpolated.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// How many records the item's block has in a step table.
u32 IQ_Get_cfgcnt(u32 item);

// Fills the item's field in each record of a step table: with a row each if it has rows, else with all of it.
void IQ_Get_cfgdata(CfgDbgBuf* store, u32 item, u8* firstField, u32 stride);

// The reverse. `buffer` must have room for the whole item.
s32 IQ_Set_cfgdata(CfgDbgBuf* store, u32 item, const u8* firstField, u8* buffer, u32 stride);

// Fills a block's tuning table from the store. `caller` names who to blame for flags that do not match its items.
void ParseBlock(IqContext& ctx, IqBlockId block, const char* caller);

// Reads the interpolation flags, and reads and writes the registers that are set only once.
s32 IQ_SET_ITP(IqContext& ctx, BlockMode mode);
s32 IQ_SET_INIT(IqContext& ctx, BlockMode mode);

// Which of a block's items lie between two steps. The others take the upper step's value.
class InterpolationFlags {
public:
    InterpolationFlags(const IqContext& ctx, IqBlockId block)
        : _flags(reinterpret_cast<const u8*>(&ctx.itp) + kItems[kBlockInfo[block].interpolationFlags].recordOffset),
          _firstItem(kBlockInfo[block].Items().front().id) {}

    bool OfBlock() const { return _flags[0] == 1; }
    // 1 means interpolated.
    u32 Of(u32 item) const { return OfBlock() ? _flags[1 + item - _firstItem] : 0; }

private:
    const u8* _flags;
    u32 _firstItem;
};

}  // namespace vemo::iq

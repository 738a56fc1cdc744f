#include "ispalgo/iq/tuning_access.h"

#include <platform/os.h>

#include <algorithm>

#include "base/log.h"
#include "ispalgo/iq/hal/writer.h"

namespace vemo::iq {
namespace {

bool HasRows(const ItemRow& item) {
    return item.shape.kind == Shape::Kind::Grid;
}

void ParseItems(CfgDbgBuf* store, Block block, void* firstRecord, u32 stride) {
    for (const ItemRow& item : ItemsOf(block)) {
        IQ_Get_cfgdata(store, item.id, static_cast<u8*>(firstRecord) + item.recordOffset, stride);
    }
}

void IQ_PARSE_ITP(IqContext& ctx) {
    ParseItems(ctx.store, Block::Itp, &ctx.itp, sizeof ctx.itp);
}

bool AnyBlockFlagSet(const ItpRecord& itp) {
    const u8* bytes = reinterpret_cast<const u8*>(&itp);
    return std::ranges::any_of(ItemsOf(Block::Itp), [&](const ItemRow& item) { return bytes[item.recordOffset] != 0; });
}

}  // namespace

u32 IQ_Get_cfgcnt(u32 item) {
    const Block block = kItems[item].block;
    const auto owns = [&](const BlockInfo& info) { return info.IsComputed() && info.layout.items == block; };
    const auto info = std::ranges::find_if(kBlockInfo, owns);
    return info != kBlockInfo.end() ? info->layout.steps : 1;
}

void IQ_Get_cfgdata(CfgDbgBuf* store, u32 item, u8* firstField, u32 stride) {
    void* values = nullptr;
    if (cfg_getcfgbyenum_ptr(store, item, &values) != 0 || values == nullptr) {
        return;
    }
    const ItemRow& row = kItems[item];
    const u32 copies = IQ_Get_cfgcnt(item);
    for (u32 step = 0; step < copies; ++step) {
        const u32 sourceRow = std::min<u32>(step, row.shape.rows - 1);
        std::memcpy(firstField + step * stride, static_cast<const u8*>(values) + sourceRow * row.RowBytes(),
                    row.RowBytes());
    }
}

s32 IQ_Set_cfgdata(CfgDbgBuf* store, u32 item, const u8* firstField, u8* buffer, u32 stride) {
    if (item >= kItemCount) {
        return -1;
    }
    const ItemRow& row = kItems[item];
    const u32 rows = HasRows(row) ? row.shape.rows : 1;
    for (u32 step = 0; step < rows; ++step) {
        std::memcpy(buffer + step * row.RowBytes(), firstField + step * stride, row.RowBytes());
    }
    return cfg_setcfgbyenum(store, item, buffer);
}

void ParseBlock(IqContext& ctx, IqBlockId block, const char* caller) {
    const BlockInfo& info = kBlockInfo[block];
    const BlockView view(ctx.blocks, block);
    ParseItems(ctx.store, info.layout.items, view.Tuning(0), view.Stride());

    const int flags = kItems[info.interpolationFlags].shape.columns - 1;
    const int items = info.Items().size();
    VEMO_LOG_IF(flags != items, "[%s] ITP size mismatch!! ENU ID = %d, ITP size = %d, IP size = %d \n", caller, block,
                flags, items);
}

s32 IQ_SET_ITP(IqContext& ctx, BlockMode mode) {
    if (mode == BlockMode::Hold) {
        return -1;
    }
    if (mode == BlockMode::Parse) {
        IQ_PARSE_ITP(ctx);
    }
    ctx.iso.anyBlockInterpolates = AnyBlockFlagSet(ctx.itp);

    // A matrix that jumped from step to step would show as a sudden change of colour.
    ctx.itp.IQ_ITP_CCM[0] = 1;
    ctx.itp.IQ_ITP_CCM[1 + IQ_CCM_COEFF - IQ_CCM_EN] = 1;
    VEMO_LOG_IF(ctx.debug.print && ctx.debug.block == ENU_ITP, "[%s] CCM COEF is forced to do interpolation!!!\n",
                __func__);
    return 0;
}

s32 IQ_SET_INIT(IqContext& ctx, BlockMode mode) {
    if (mode == BlockMode::Hold) {
        return -1;
    }
    if (mode == BlockMode::Parse) {
        ParseItems(ctx.store, Block::Init, &ctx.init, sizeof ctx.init);
    }
    IspRegSetINIT(ctx);
    return 0;
}

}  // namespace vemo::iq

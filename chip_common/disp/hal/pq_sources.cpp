#include "disp/hal/pq_sources.h"

#include <algorithm>

#include "base/memory.h"
#include "disp/hal/pq_driver.h"

namespace vemo::disp {
namespace {

constexpr u16 kKeyIp = 0;
constexpr size_t kMostKeyIpValues = 48;
constexpr u16 kNoSource = 0xFFFF;

struct SourceTypeTable {
    std::span<PqSourceKey> Keys() const { return room.Span().first(count); }

    Buffer<PqSourceKey> room;
    u16 count = 0;
};

constinit Slot<SourceTypeTable> gstPqSrcTypeCfg;

// All zero for a source without a table.
PqSourceKey ReadKey(u16 source) {
    std::array<u8, kMostKeyIpValues> values{};
    KDrv_PQ_SetSrcType(kPqMainWindow, source);
    KDrv_PQ_LoadTableData(kPqMainWindow, KDrv_PQ_GetTableIndex(kPqMainWindow, kKeyIp), kKeyIp, values);
    ByteReader reader(values);
    return {reader.U8(), reader.U8(), reader.Le16(), reader.Le16()};
}

}  // namespace

bool KDrv_PQ_InitSourceTypeTable() {
    if (KDrv_PQ_GetPnlNum() != 1) {
        PQ_PRINT("%s %d, PnlNum:%d more than 1\n", __func__, __LINE__, KDrv_PQ_GetPnlNum());
        return false;
    }
    const u16 sourceCount = KDrv_PQBin_GetSourceLut(MainPqBin(), 0).sourceCount;
    SourceTypeTable& table = gstPqSrcTypeCfg ? *gstPqSrcTypeCfg : gstPqSrcTypeCfg.Emplace();
    if (table.room.size() < sourceCount) {
        table = {Buffer<PqSourceKey>(sourceCount)};
        if (!table.room) {
            PQ_PRINT("%s %d, Allocate SrcTypeInfo Table Fail\n", __func__, __LINE__);
            return false;
        }
    }
    table.count = sourceCount;
    for (u16 source = 0; source < sourceCount; ++source) {
        table.room[source] = ReadKey(source);
    }
    return true;
}

void ReleaseSourceTypeTable() {
    gstPqSrcTypeCfg.Reset();
}

std::optional<u16> KDrv_PQ_GetMatchSoruceType(const PqSourceKey& key) {
    if (!gstPqSrcTypeCfg || gstPqSrcTypeCfg->count == 0) {
        return std::nullopt;
    }
    const std::span<PqSourceKey> keys = gstPqSrcTypeCfg->Keys();
    auto match = std::ranges::find(keys, key);
    if (match == keys.end()) {
        match = std::ranges::find(keys, PqSourceKey{key.device, PqSourceKey::kAnyInterface, key.width, key.height});
    }
    if (match == keys.end()) {
        match = std::ranges::find(keys, key.device, &PqSourceKey::device);
    }
    return match != keys.end() ? static_cast<u16>(match - keys.begin()) : kNoSource;
}

}  // namespace vemo::disp

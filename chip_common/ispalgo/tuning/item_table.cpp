/*
 * Turns the compile-time item list into the two packed tables, so each is indexed by item id and
 * needs no code at start-up. The assertions stop the build if a change to the table moves a fixed
 * store offset, or if the compiler places a record's field elsewhere than the table says.
 */
#include "ispalgo/tuning/item_table.h"

#include <algorithm>

#include "ispalgo/tuning/records.h"

namespace vemo::tuning {
namespace {

template <class Row>
consteval std::array<Row, kItemCount> ForEachItem(Row (*describe)(const ItemRow&)) {
    std::array<Row, kItemCount> rows{};
    std::transform(kItems.begin(), kItems.end(), rows.begin(), describe);
    return rows;
}

constexpr CfgItemInfo StoreRow(const ItemRow& item) {
    return {item.id, item.TypeByte(), item.shape.columns, item.shape.rows, item.storeOffset};
}

constexpr RegmapRow RegisterRow(const ItemRow& item) {
    return {item.placement.bank, item.placement.index, 0, item.placement.mask};
}

// Tuning files depend on these.
static_assert(kItems.back().id == kItemCount - 1);
// The closing marker takes up no bytes itself, so its offset is the size of the whole store.
static_assert(kItems.back().storeOffset == CFG_STORE_BYTES, "resize the last reserved item of ae.def");
static_assert(kItems[IQ_ITP_COLORTRANS].storeOffset == 39115);

// The compiler lays the records out just as the table does.
#define BLOCKS_ONLY
#define BLOCK(marker, Name) \
    namespace Name {        \
    using Record = Name##Record;
#define ITEM(id, name, ...) static_assert(offsetof(Record, name) == kItems[id].recordOffset);
#define END_BLOCK(marker) }
#include "ispalgo/tuning/table/expand.def"

}  // namespace

constinit const std::array<CfgItemInfo, kItemCount> Dbg_Items = ForEachItem(StoreRow);
constinit const std::array<RegmapRow, kItemCount> Regmap = ForEachItem(RegisterRow);

}  // namespace vemo::tuning

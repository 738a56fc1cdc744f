// Everything the tuning table says about each item, by id, and the two packed tables made from it.
#pragma once

#include <array>
#include <span>
#include <type_traits>

#include "ispalgo/tuning/item_ids.h"
#include "ispalgo/tuning/schema.h"

namespace vemo::tuning {

// In the store an item opens with its id.
inline constexpr u32 kItemHeaderBytes = sizeof(u32);
inline constexpr u32 kScalarSlotBytes = 16;
inline constexpr u8 kGroupMarkerType = 22;

struct ItemRow {
    const char* name = nullptr;
    u16 id = 0;
    Block block = Block::None;
    u8 width = 0;  // bytes per element
    bool isSigned = false;
    Shape shape;
    Placement placement;
    u16 storeOffset = 0;   // of the item's id in the store; the values follow it
    u16 recordOffset = 0;  // of the item's field in its block's record

    constexpr u32 RowBytes() const { return shape.columns * width; }
    constexpr u32 ValueBytes() const { return shape.rows * RowBytes(); }

    constexpr u32 StoreBytes() const {
        switch (shape.kind) {
        case Shape::Kind::Marker:
            return 0;
        case Shape::Kind::Scalar:
            return kScalarSlotBytes;
        default:
            return kItemHeaderBytes + ValueBytes();
        }
    }

    // Each kind has six codes in a row: u8, s8, u16, s16, u32, s32.
    constexpr u8 TypeByte() const {
        constexpr u8 kFirstCode[] = {kGroupMarkerType, 0, 8, 15};
        return (kFirstCode[static_cast<u32>(shape.kind)] + width / 2 * 2 + isSigned) | shape.flags;
    }
};

namespace detail {

// Lays the items out in the store and in their records, row by row. A row out of order stops the compilation.
class TableBuilder {
public:
    template <class Element>
    constexpr void Add(u16 id, const char* name, Shape shape, Placement placement) {
        constexpr u32 kAlignment = kFieldAlignment<Element>;
        _recordBytes = (_recordBytes + kAlignment - 1) / kAlignment * kAlignment;
        Append({name, id, _block, sizeof(Element), std::is_signed_v<Element>, shape, placement, 0, _recordBytes});
        _recordBytes += shape.columns * sizeof(Element);
    }

    template <class Element>
    constexpr void Reserve(u16 first, u16 last, Shape shape) {
        const Bank bank = _block == Block::None ? Bank::None : Bank::Software;
        for (u16 id = first; id <= last; ++id) {
            Add<Element>(id, "RESERVED", shape, schema::Place(bank));
        }
    }

    constexpr void Mark(u16 id, Block opens = Block::None) {
        Append({.name = "MARKER", .id = id, .shape = {}, .placement = {}});
        _block = opens;
        _recordBytes = 0;
    }

    constexpr const std::array<ItemRow, kItemCount>& Rows() const { return _rows; }

private:
    static void IdsMustFollowOneAnother();

    constexpr void Append(ItemRow row) {
        if (row.id != _count) {
            IdsMustFollowOneAnother();
        }
        row.storeOffset = _storeBytes;
        _storeBytes += row.StoreBytes();
        _rows[_count++] = row;
    }

    std::array<ItemRow, kItemCount> _rows{};
    u16 _count = 0;
    u16 _storeBytes = 0;
    u16 _recordBytes = 0;
    Block _block = Block::None;
};

consteval std::array<ItemRow, kItemCount> BuildItems() {
    using namespace schema;
    TableBuilder table;
#define ITEM(id, name, type, shape, placement, ...) table.Add<type>(id, #name, shape, Place(placement));
#define RESERVED(first, last, type, shape) table.Reserve<type>(first, last, shape);
#define MARKER(id) table.Mark(id);
#define BLOCK(marker, Name) table.Mark(marker, Block::Name);
#define END_BLOCK(marker) table.Mark(marker);
#include "ispalgo/tuning/table/expand.def"
    return table.Rows();
}

struct MarkerPair {
    u16 opening;
    u16 closing;
};

inline constexpr MarkerPair kBlockMarkers[kBlockCount] = {
#define BLOCK(marker, Name) \
    {                       \
        marker,
#define END_BLOCK(marker) \
    marker                \
    }                     \
    ,
#include "ispalgo/tuning/table/expand.def"
};

}  // namespace detail

inline constexpr std::array<ItemRow, kItemCount> kItems = detail::BuildItems();

// The items of a block in id order, reserved ones included.
constexpr std::span<const ItemRow> ItemsOf(Block block) {
    const auto [opening, closing] = detail::kBlockMarkers[static_cast<u32>(block)];
    return std::span(kItems).subspan(opening + 1, closing - opening - 1);
}

struct [[gnu::packed]] CfgItemInfo {
    u16 id;
    u8 type;
    u16 columns;
    u8 rows;
    u32 offset;
};
VEMO_ASSERT_SIZE(CfgItemInfo, 10);

struct RegmapRow {
    Bank bank;
    u8 index;
    u16 reserved;
    u32 mask;
};
VEMO_ASSERT_SIZE(RegmapRow, 8);

extern const std::array<CfgItemInfo, kItemCount> Dbg_Items;
extern const std::array<RegmapRow, kItemCount> Regmap;

// Reads a whole item, into an object that is checked to have room for it.
template <Item kId, class T>
void ReadItem(CfgDbgBuf* store, T& value) {
    static_assert(std::is_scalar_v<T> ? sizeof(T) == kItems[kId].ValueBytes() : sizeof(T) >= kItems[kId].ValueBytes());
    cfg_getcfgbyenum(store, kId, &value);
}

}  // namespace vemo::tuning

// The ids of the tuning items and of the blocks they belong to. See table/README.md.
#pragma once

#include <vemo/tuning.h>

namespace vemo::tuning {

enum Item : u16 {
#define ITEM(id, name, ...) name = id,
#include "ispalgo/tuning/table/expand.def"
};

// The groups of items that have a parameter record, in the order of their ids.
enum class Block : u8 {
#define BLOCK(marker, Name) Name,
#include "ispalgo/tuning/table/expand.def"
    None,
};

inline constexpr u32 kItemCount = CFG_ITEM_COUNT;
inline constexpr u32 kBlockCount = static_cast<u32>(Block::None);

}  // namespace vemo::tuning

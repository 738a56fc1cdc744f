// Filters and colour matrices from files. They reach the hardware at the next VemoVpeSclInit.
#pragma once

#include <string_view>

#include "base/log.h"
#include "vpe/hal/types.h"

namespace vemo::vpe {

// The nodes' writers choose the files: a file that does not open is reported through `printer`, the node's limit.

// `scaler` is "hvsp0" to "hvsp5" and `purpose` "up" or "down". A file has up to 320 hexadecimal bytes between blanks.
void LoadUserFilters(std::string_view scaler, std::string_view purpose, PerDirection<std::string_view> paths,
                     Printer printer);

// `target` is "wdma" or "rdma" and `matrix` "601", "709" or "user". The user's file opens with nine 16-bit words.
void DrvSclDebugSetDmaCsc(std::string_view target, std::string_view matrix, std::string_view path, Printer printer);

}  // namespace vemo::vpe

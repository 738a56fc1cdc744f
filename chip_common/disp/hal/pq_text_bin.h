// The text bin, which names the sources, IPs and tables of a PQ bin for debugging. Its offsets count from its start.
#pragma once

#include <string_view>

#include "disp/hal/pq_bin.h"

namespace vemo::disp {

// Each entry opens with a u16 and a u32 offset.
struct PqNameTable {
    u16 count;
    u32 position;
    u32 entrySize;
};

struct PQTextBinHeaderInfo {
    u8 id;
    std::span<const u8> bin;

    std::array<char, 16> header;  // none of the three is terminated
    std::array<char, 16> version;
    u32 startOffset;
    u32 endOffset;
    std::array<char, 8> spare;

    PqNameTable sources;
    PqNameTable ips;
    PqNameTable tableGroups;  // by IP
};

// Reads the header and then fails: where the name tables lie is for the caller to fill in.
bool KDrv_PQTextBin_Parsing(PQTextBinHeaderInfo& info);

// An index out of range is reported and gives the first name. A name outside the bin is empty.
std::string_view KDrv_PQTextBin_GetSrcType(u16 source, const PQTextBinHeaderInfo& info);
std::string_view KDrv_PQTextBin_GetIPName(u16 ip, const PQTextBinHeaderInfo& info);
std::string_view KDrv_PQTextBin_GetTableName(u16 ip, u16 table, const PQTextBinHeaderInfo& info);

}  // namespace vemo::disp

#include "disp/hal/pq_text_bin.h"

#include <algorithm>

namespace vemo::disp {
namespace {

struct NameEntry {
    u16 count;  // of a group's tables
    u32 offset;
};

ByteReader ReaderAt(size_t position, const PQTextBinHeaderInfo& info) {
    ByteReader reader(info.bin);
    reader.Seek(position);
    return reader;
}

NameEntry EntryOf(const PqNameTable& table, u16 index, const PQTextBinHeaderInfo& info) {
    ByteReader reader = ReaderAt(table.position + index * table.entrySize, info);
    return {reader.Le16(), reader.Le32()};
}

std::string_view NameAt(size_t position, const PQTextBinHeaderInfo& info) {
    ByteReader reader = ReaderAt(position, info);
    const std::span<const u8> rest = reader.Bytes(reader.Remaining());
    const auto length = static_cast<size_t>(std::ranges::find(rest, u8{0}) - rest.begin());
    return {reinterpret_cast<const char*>(rest.data()), length};
}

}  // namespace

bool KDrv_PQTextBin_Parsing(PQTextBinHeaderInfo& info) {
    PQ_PRINT("TextBinStartaDDR ID%u=%x\n", info.id, AddressBits(info.bin.data()));
    ByteReader reader(info.bin);
    reader.Read(info.header);
    reader.Read(info.version);
    info.startOffset = reader.Le32();
    info.endOffset = reader.Le32();
    reader.Read(info.spare);
    PQ_PRINT("PQ Parsing Fail \n");
    return false;
}

std::string_view KDrv_PQTextBin_GetSrcType(u16 source, const PQTextBinHeaderInfo& info) {
    if (source >= info.sources.count) {
        PQ_PRINT("[PQBinText] GetSrcType:: SrcIdx Out of range %u\n", source);
        source = 0;
    }
    return NameAt(EntryOf(info.sources, source, info).offset, info);
}

std::string_view KDrv_PQTextBin_GetIPName(u16 ip, const PQTextBinHeaderInfo& info) {
    if (ip >= info.ips.count) {
        PQ_PRINT("[PQBinText] GetIPName:: IPIdx Out of range %u\n", ip);
        ip = 0;
    }
    return NameAt(EntryOf(info.ips, ip, info).offset, info);
}

// A group is the offset of its first name, then the length of each.
std::string_view KDrv_PQTextBin_GetTableName(u16 ip, u16 table, const PQTextBinHeaderInfo& info) {
    if (ip >= info.tableGroups.count) {
        PQ_PRINT("[PQBinText] GetGroupName:: IPIdx Out of range %u\n", ip);
        ip = 0;
    }
    const NameEntry entry = EntryOf(info.tableGroups, ip, info);
    if (table >= entry.count) {
        PQ_PRINT("[PQBinText] GetGroupName :: TableIdx Out of range %u\n", table);
        table = 0;
    }
    ByteReader group = ReaderAt(entry.offset, info);
    size_t position = group.Le32();
    for (u16 earlier = 0; earlier < table; ++earlier) {
        position += group.Le16();
    }
    return NameAt(position, info);
}

}  // namespace vemo::disp

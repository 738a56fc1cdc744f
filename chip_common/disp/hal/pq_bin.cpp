/*
 * Turns the raw bytes of a PQ bin into bounds-checked look-ups. A first pass walks the header and
 * records where the sections begin and how many entries they have; look-ups then copy single
 * entries out of the buffer and follow their offsets to a word. A missing entry reads as all zero,
 * so its counts are zero and the range checks that follow reject it. The soundness check makes the
 * same pass on a record of its own, then tests the entries' offsets against the size. The record
 * only points into the buffer, which must outlive it.
 */
#include "disp/hal/pq_bin.h"

#include <algorithm>

namespace vemo::disp {
namespace {

constexpr size_t kDataBase = 16;

// Copied byte for byte from the bin, so the layout must match it. Unpacked, two bytes of padding
// would come before tablesOffset's neighbour ipsOffset and shift both offsets.
struct [[gnu::packed]] GRule {
    u16 ipCount;
    u16 sourceCount;
    u16 groupCount;
    u32 ipsOffset;
    u32 tablesOffset;  // by source, group and IP
};
static_assert(sizeof(GRule) == 14);

struct [[gnu::packed]] GRuleLevels {
    u16 count;
    u32 offset;
};
static_assert(sizeof(GRuleLevels) == 6);

struct XRule {
    u16 ipCount;
    u16 reserved;
    u32 ipsOffset;
    u32 tablesOffset;  // by selector and IP
};
static_assert(sizeof(XRule) == 12);

template <size_t kSize>
void ReadText(ByteReader& reader, std::array<char, kSize>& text) {
    // One byte less than the array is read, so the last zero stays as the terminator.
    text = {};
    std::ranges::copy(reader.Bytes(kSize - 1), text.begin());
}

// Notes where a section lies and steps over it without reading its entries.
template <typename Entry>
void PassEntries(ByteReader& reader, PqSection& section, u32 count) {
    section.count = count;
    section.position = static_cast<u32>(reader.Position());
    section.entrySize = sizeof(Entry);
    // Dividing the remainder avoids a product that could wrap where size_t has 32 bits. A section
    // that does not fit asks for one byte too many, which makes the reader fail and so reaches the
    // Ok() at the end of ReadSections.
    const bool fits = count <= reader.Remaining() / sizeof(Entry);
    reader.Skip(fits ? count * sizeof(Entry) : reader.Remaining() + 1);
}

template <typename Entry>
void ReadSection(ByteReader& reader, PqSection& section) {
    ReadText(reader, section.tag);
    const u16 count = reader.Le16();
    PassEntries<Entry>(reader, section, count);
}

// The order of the reads is the layout of the bin. Both G rule sections come without a tag or a
// count of their own, since their sizes follow from the two counts before them.
bool ReadSections(PQBinHeaderInfo& info) {
    ByteReader reader(info.bin);
    ReadText(reader, info.header);
    ReadText(reader, info.version);
    info.startOffset = reader.Le32();
    info.endOffset = reader.Le32();
    ReadText(reader, info.spare);
    ReadText(reader, info.text);

    const u32 gRuleCount = reader.Le16();
    info.gRulePanelCount = reader.Le16();
    PassEntries<GRule>(reader, info.gRules, gRuleCount);
    // 4 rules and 3 panels make 12 entries. Two 16-bit counts cannot overflow the 32-bit product.
    PassEntries<GRuleLevels>(reader, info.gRuleLevels, gRuleCount * info.gRulePanelCount);
    ReadSection<XRule>(reader, info.xRules);
    ReadText(reader, info.skipRuleTag);
    info.skipRuleValue = reader.Le16();
    info.skipRuleOffset = reader.Le32();
    ReadSection<PqIpInfo>(reader, info.ips);
    ReadSection<PqSourceLut>(reader, info.sourceLuts);
    return reader.Ok();
}

// All zero for an index beyond the section.
template <typename Entry>
Entry EntryOf(const PqSection& section, u32 index, const PQBinHeaderInfo& info) {
    Entry entry{};
    if (index < section.count) {
        ByteReader(info.bin).Slice(section.position + index * section.entrySize, sizeof entry).Read(entry);
    }
    return entry;
}

// The sizes are 64 bits wide so that a product of three 16-bit counts cannot wrap and pass as
// small. Zero bytes fit at whatever offset.
bool HoldsBytes(u32 offset, u64 bytes, const PQBinHeaderInfo& info) {
    return bytes <= PqDataAt(offset, info).Size();
}

bool HoldsWords(u32 offset, u64 words, const PQBinHeaderInfo& info) {
    return HoldsBytes(offset, words * sizeof(u16), info);
}

// Word 3 needs four words, or 8 bytes, from the offset on, and is read from bytes 6 and 7.
u16 WordAt(u32 offset, u64 index, const PQBinHeaderInfo& info) {
    if (!HoldsWords(offset, index + 1, info)) {
        return kNoTable;
    }
    return PqDataAt(offset, info).Slice(static_cast<size_t>(index) * sizeof(u16), sizeof(u16)).Le16();
}

bool IsSound(const GRule& rule, const PQBinHeaderInfo& info) {
    const u64 tables = u64{rule.sourceCount} * rule.groupCount * rule.ipCount;
    return HoldsWords(rule.ipsOffset, rule.ipCount, info) && HoldsWords(rule.tablesOffset, tables, info);
}

bool IsSound(const GRuleLevels& levels, const PQBinHeaderInfo& info) {
    return HoldsWords(levels.offset, levels.count, info);
}

// The bin does not say how many selectors a rule has; one row must be there.
bool IsSound(const XRule& rule, const PQBinHeaderInfo& info) {
    return HoldsWords(rule.ipsOffset, rule.ipCount, info) && HoldsWords(rule.tablesOffset, rule.ipCount, info);
}

bool IsSound(const PqSourceLut& lut, const PQBinHeaderInfo& info) {
    return HoldsWords(lut.offset, u64{lut.sourceCount} * lut.ipCount, info);
}

// The size to test depends on how the type lays out its tables. An IP without registers or without
// tables needs no table data.
bool IsSound(const PqIpInfo& ip, const PQBinHeaderInfo& info) {
    const u64 elements = u64{ip.registerCount} * ip.tableCount;
    switch (ip.type) {
    case PqTableType::GeneralRegisters:
    case PqTableType::ScalerRegisters:
        // A common row is the row head and one value. A table row is the head and a value per
        // table: 10 registers and 4 tables take 10 * 3 + 40 = 70 bytes.
        return HoldsBytes(ip.commonOffset, ip.commonRegisterCount * (kRowHeadBytes + 1), info) &&
               (elements == 0 || HoldsBytes(ip.tablesOffset, ip.registerCount * kRowHeadBytes + elements, info));
    case PqTableType::IhcSram:
        // One table must also be large enough to fill the whole SRAM, not just lie within the bin.
        return (elements == 0 || ip.registerCount >= kIhcSramBytes) && HoldsBytes(ip.tablesOffset, elements, info);
    case PqTableType::IccSram:
        return (elements == 0 || ip.registerCount >= kIccSramBytes) && HoldsBytes(ip.tablesOffset, elements, info);
    case PqTableType::PictureBytes:
        return HoldsBytes(ip.tablesOffset, elements, info);
    case PqTableType::PictureWords:
        return HoldsWords(ip.tablesOffset, elements, info);
    default:
        return !IsSram(ip.type) || HoldsBytes(ip.tablesOffset, elements, info);
    }
}

// Stops at the first entry that fails; an empty section passes.
template <typename Entry>
bool AllSound(const PqSection& section, const PQBinHeaderInfo& info) {
    for (u32 index = 0; index < section.count; ++index) {
        if (!IsSound(EntryOf<Entry>(section, index, info), info)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsSoundPqBin(std::span<const u8> bin) {
    PQBinHeaderInfo info{};
    info.bin = bin;
    // The sections must be read first, as the other tests use the counts and positions found
    // there. The skip rules have no count of their own: there is one word for each IP.
    return ReadSections(info) && HoldsWords(info.skipRuleOffset, info.ips.count, info) &&
           AllSound<GRule>(info.gRules, info) && AllSound<GRuleLevels>(info.gRuleLevels, info) &&
           AllSound<XRule>(info.xRules, info) && AllSound<PqIpInfo>(info.ips, info) &&
           AllSound<PqSourceLut>(info.sourceLuts, info);
}

// Checks only that the header and the sections fit, not the offsets inside the entries; that is
// the work of IsSoundPqBin.
bool KDrv_PQBin_Parsing(PQBinHeaderInfo& info) {
    PQ_PRINT("\n BinStartaDDR ID%u=%x \n", info.id, AddressBits(info.bin.data()));
    if (!ReadSections(info)) {
        // Clearing the whole record, its id and bin included, sets the section counts to 0, so
        // later look-ups find nothing.
        info = {};
        return false;
    }
    return true;
}

ByteReader PqDataAt(u32 offset, const PQBinHeaderInfo& info) {
    ByteReader reader(info.bin);
    // Two skips instead of one sum, so that an offset near the 32-bit limit cannot wrap round to a
    // small position.
    reader.Skip(kDataBase);
    reader.Skip(offset);
    return reader.Take(reader.Remaining());
}

u16 KDrv_PQBin_GetIPNum(const PQBinHeaderInfo& info) {
    return static_cast<u16>(info.ips.count);
}

std::optional<PqIpInfo> GetPqIpInfo(u16 ip, const PQBinHeaderInfo& info) {
    return ip < info.ips.count ? std::optional(EntryOf<PqIpInfo>(info.ips, ip, info)) : std::nullopt;
}

// An IP beyond the section has 0 tables.
u16 KDrv_PQBin_GetTableNum(u16 ip, const PQBinHeaderInfo& info) {
    return EntryOf<PqIpInfo>(info.ips, ip, info).tableCount;
}

u16 KDrv_PQBin_GetSkipRule(u16 ip, const PQBinHeaderInfo& info) {
    return ip < info.ips.count ? WordAt(info.skipRuleOffset, ip, info) : kNoTable;
}

u16 KDrv_PQBin_GetSourceLutPnlNum(const PQBinHeaderInfo& info) {
    return static_cast<u16>(info.sourceLuts.count);
}

PqSourceLut KDrv_PQBin_GetSourceLut(const PQBinHeaderInfo& info, u8 panel) {
    const auto lut = EntryOf<PqSourceLut>(info.sourceLuts, panel, info);
    PQ_PRINT("SourceLUT %u, SourceNum=%u, IPNum=%u, Offset=%x\n", panel, lut.sourceCount, lut.ipCount, lut.offset);
    return lut;
}

u16 KDrv_PQBin_GetTableIndex(u16 source, u16 ip, u8 panel, const PQBinHeaderInfo& info) {
    const auto lut = EntryOf<PqSourceLut>(info.sourceLuts, panel, info);
    // Both are tested, because an IP beyond the row would otherwise read a word of the next
    // source. For a panel without an entry both counts are 0, so this is where it ends.
    if (source >= lut.sourceCount || ip >= lut.ipCount) {
        return kNoTable;
    }
    // With 10 IPs, source 2 and IP 3 lead to word 23.
    return WordAt(lut.offset, u64{source} * lut.ipCount + ip, info);
}

u16 KDrv_PQBin_GetXRuleIPNum(u16 rule, const PQBinHeaderInfo& info) {
    return EntryOf<XRule>(info.xRules, rule, info).ipCount;
}

u16 KDrv_PQBin_GetXRuleIPIndex(u16 rule, u16 index, const PQBinHeaderInfo& info) {
    const auto entry = EntryOf<XRule>(info.xRules, rule, info);
    return index < entry.ipCount ? WordAt(entry.ipsOffset, index, info) : kNoTable;
}

// The bin gives no number of selectors, so the caller has to keep the selector within the rule;
// here only the end of the data limits it.
u16 KDrv_PQBin_GetXRuleTableIndex(u16 rule, u16 selector, u16 index, const PQBinHeaderInfo& info) {
    const auto entry = EntryOf<XRule>(info.xRules, rule, info);
    return index < entry.ipCount ? WordAt(entry.tablesOffset, u64{selector} * entry.ipCount + index, info) : kNoTable;
}

u16 KDrv_PQBin_GetGRule_LevelIndex(u16 panel, u16 rule, u16 level, const PQBinHeaderInfo& info) {
    // Tested before the entry is looked up: entries run by rule and then by panel, so a panel too
    // many would land on the next rule. With 3 panels, rule 2 and panel 1 use entry 7.
    if (panel >= info.gRulePanelCount) {
        PQ_PRINT("GRue: Pnl idx out of rage =%u\n", panel);
        return kNoTable;
    }
    const auto levels = EntryOf<GRuleLevels>(info.gRuleLevels, u32{rule} * info.gRulePanelCount + panel, info);
    if (level >= levels.count) {
        PQ_PRINT("GRule: lvl idx out of rage =%u\n", level);
        return kNoTable;
    }
    return WordAt(levels.offset, level, info);
}

u16 KDrv_PQBin_GetGRule_IPIndex(u16 rule, u16 index, const PQBinHeaderInfo& info) {
    const auto entry = EntryOf<GRule>(info.gRules, rule, info);
    return index < entry.ipCount ? WordAt(entry.ipsOffset, index, info) : kNoTable;
}

u16 KDrv_PQBin_GetGRule_TableIndex(u16 rule, u16 source, u16 group, u16 index, const PQBinHeaderInfo& info) {
    const auto entry = EntryOf<GRule>(info.gRules, rule, info);
    // The rule comes first, since a rule out of range has an all-zero entry and would otherwise be
    // reported as a bad source.
    if (rule >= info.gRules.count) {
        PQ_PRINT("GRule: ruleid out of range=%u\n", rule);
    } else if (source >= entry.sourceCount) {
        PQ_PRINT("GRule: SrcIdx out of range =%u\n", source);
    } else if (group >= entry.groupCount) {
        PQ_PRINT("GRule: GroupIdx out of range =%u\n", group);
    } else if (index >= entry.ipCount) {
        PQ_PRINT("GRule: IPIdx out of range =%u\n", index);
    } else {
        // With 3 groups and 4 IPs, source 1, group 2 and index 1 lead to word (1 * 3 + 2) * 4 + 1
        // = 21.
        return WordAt(entry.tablesOffset, (u64{source} * entry.groupCount + group) * entry.ipCount + index, info);
    }
    return kNoTable;
}

}  // namespace vemo::disp

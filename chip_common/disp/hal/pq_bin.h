// The PQ bin: register tables for each picture-quality block ("IP"), chosen by input source and panel.
//
// It is little-endian and unaligned: a header, then the sections in the order of PQBinHeaderInfo. The offsets inside
// their entries count from byte 16. Only the header is copied; every look-up reads the owner's buffer within its size,
// and finds nothing for an index that is out of range.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "base/byte_reader.h"
#include "base/log.h"

#define PQ_PRINT(...) CamOsPrintf(VEMO_WARNING __VA_ARGS__)

namespace vemo::disp {

constexpr u16 kNoTable = 0xFFFF;

template <size_t kLength>
using PqText = std::array<char, kLength + 1>;  // terminated

struct PqSection {
    PqText<16> tag;
    u32 count;
    u32 position;  // of the first entry, from the start of the bin
    u32 entrySize;
};

struct PQBinHeaderInfo {
    u8 id;
    std::span<const u8> bin;

    PqText<16> header;
    PqText<16> version;
    u32 startOffset;
    u32 endOffset;
    PqText<7> spare;
    PqText<17> text;

    u16 gRulePanelCount;
    PqSection gRules;
    PqSection gRuleLevels;  // for each rule, an entry for each panel
    PqSection xRules;
    PqText<16> skipRuleTag;
    u16 skipRuleValue;
    u32 skipRuleOffset;
    PqSection ips;
    PqSection sourceLuts;  // by panel
};

enum class PqTableType : u16 {
    None = 0,
    GeneralRegisters = 50,
    ScalerRegisters = 52,
    // This chip has none of the SRAMs from 53 to 63.
    FirstSram = 53,
    IhcSram = 64,  // hue by colour region
    IccSram = 65,  // saturation by colour region
    PictureBytes = 69,
    PictureWords = 70,
};

constexpr bool IsSram(PqTableType type) {
    return type >= PqTableType::FirstSram && type <= PqTableType::IccSram;
}

constexpr u32 kIhcSramBytes = 2 * 33 * 33;
constexpr u32 kIccSramBytes = 2 * 1024;

// A row of a register table is an address, high byte first, and a mask, followed by one value for each table.
constexpr u32 kRowHeadBytes = 3;

struct PqIpInfo {
    PqTableType type;
    u16 commonRegisterCount;
    u16 registerCount;  // for an SRAM the bytes of one table, for picture settings its elements
    u16 tableCount;
    u32 commonOffset;
    u32 tablesOffset;
};
static_assert(sizeof(PqIpInfo) == 16);

struct PqSourceLut {
    u16 sourceCount;
    u16 ipCount;
    u32 offset;  // of the table indexes, by source and IP
};
static_assert(sizeof(PqSourceLut) == 8);

// Whether the bin holds everything that its counts and offsets name.
bool IsSoundPqBin(std::span<const u8> bin);

// Fills the record in from its `bin`. One whose sections do not fit is left empty.
bool KDrv_PQBin_Parsing(PQBinHeaderInfo& info);

// From a data offset to the end of the bin.
ByteReader PqDataAt(u32 offset, const PQBinHeaderInfo& info);

u16 KDrv_PQBin_GetIPNum(const PQBinHeaderInfo& info);
std::optional<PqIpInfo> GetPqIpInfo(u16 ip, const PQBinHeaderInfo& info);
u16 KDrv_PQBin_GetTableNum(u16 ip, const PQBinHeaderInfo& info);
// Other than 0 for an IP that is passed over when the tables of a source are loaded.
u16 KDrv_PQBin_GetSkipRule(u16 ip, const PQBinHeaderInfo& info);

u16 KDrv_PQBin_GetSourceLutPnlNum(const PQBinHeaderInfo& info);
PqSourceLut KDrv_PQBin_GetSourceLut(const PQBinHeaderInfo& info, u8 panel);
u16 KDrv_PQBin_GetTableIndex(u16 source, u16 ip, u8 panel, const PQBinHeaderInfo& info);

// An X rule gives some IPs their tables by one selector.
u16 KDrv_PQBin_GetXRuleIPNum(u16 rule, const PQBinHeaderInfo& info);
u16 KDrv_PQBin_GetXRuleIPIndex(u16 rule, u16 index, const PQBinHeaderInfo& info);
u16 KDrv_PQBin_GetXRuleTableIndex(u16 rule, u16 selector, u16 index, const PQBinHeaderInfo& info);

// A G rule does so by source and group, and maps each panel's levels to groups.
u16 KDrv_PQBin_GetGRule_LevelIndex(u16 panel, u16 rule, u16 level, const PQBinHeaderInfo& info);
u16 KDrv_PQBin_GetGRule_IPIndex(u16 rule, u16 index, const PQBinHeaderInfo& info);
u16 KDrv_PQBin_GetGRule_TableIndex(u16 rule, u16 source, u16 group, u16 index, const PQBinHeaderInfo& info);

}  // namespace vemo::disp

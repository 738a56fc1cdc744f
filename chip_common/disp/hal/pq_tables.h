// Finding a table in a parsed PQ bin, and loading it into the hardware or a buffer.
#pragma once

#include "disp/hal/pq_bin.h"

namespace vemo::disp {

constexpr u16 kCommonTable = 0xFFFE;  // as a table index
constexpr u16 kAllIps = 0xFFFF;

// Only the main window has hardware on this chip.
enum PqWindow : u8 { kPqMainWindow, kPqDspyWindow, kPqWindowCount };

// A table that was looked up. With a register count of 0 there is nothing to load.
struct PQTableInfo {
    ByteReader data;  // from the IP's first table to the end of the bin
    u16 registerCount = 0;
    PqTableType type = PqTableType::None;
    u16 tableCount = 0;
    u16 tableIndex = 0;
    PqWindow window = kPqMainWindow;
};

PqWindow KDrv_PQBin_TransToPQWin(u8 binId);

PQTableInfo KDrv_PQBin_GetTable(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info);
// What the last look-up for the panel and IP asked for.
u16 KDrv_PQBin_GetCurrentTableIndex(u8 panel, u16 ip, u8 binId);

// Into the hardware. An SRAM that already holds the table of that index is left alone.
void KDrv_PQBin_DumpTable(const PQTableInfo& table);
void KDrv_PQBin_LoadTable(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info);
void KDrv_PQBin_LoadCommTable(u8 panel, const PQBinHeaderInfo& info);
void KDrv_PQBin_LoadTableBySrcType(u16 source, u16 ip, u8 panel, const PQBinHeaderInfo& info);
void KDrv_PQBin_Clear_SRAM_Table_Index();
// While it is on, scaler register tables are not written.
void KDrv_PQBin_Set_MLoadEn(bool enable);

// Into a buffer: the values of a register table, or a table of picture settings. All or nothing; answers which. A
// table of picture settings must fill `to` exactly: its register count in bytes, or in words for the 16-bit kind.
bool KDrv_PQBin_LoadTableData(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info, std::span<u8> to);
bool KDrv_PQBin_LoadPictureSetting(u8 panel, u16 tableIndex, u16 ip, const PQBinHeaderInfo& info, std::span<u8> to);

}  // namespace vemo::disp

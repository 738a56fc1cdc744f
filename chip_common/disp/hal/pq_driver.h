// The loaded PQ bins, and the source and panel that choose among the tables of bin 0.
// Until KDrv_PQ_Init has run, nothing is found and nothing is loaded.
#pragma once

#include "disp/hal/pq_tables.h"

namespace vemo::disp {

constexpr u32 kPqBinCount = 10;

struct PQBinDesc {
    u8 id;
    std::span<const u8> bin;
};

struct PQInitInfo {
    bool hasBins;
    std::array<PQBinDesc, kPqBinCount> bins;
};

// Parses each bin that is given into the slot of its id, and loads its common tables. Other slots keep their bins.
bool KDrv_PQ_Init(const PQInitInfo& init);
bool IsPqInitialised();
const PQBinHeaderInfo& MainPqBin();
u16 KDrv_PQ_GetPnlNum();

// The panel that look-ups use is the sum of a window's panel id and display type.
void KDrv_PQBin_SetPanelID(u8 panel, PqWindow window);
void KDrv_PQ_SetPnlId(PqWindow window, u8 panel);
void KDrv_PQBin_SetDisplayType(u8 type, PqWindow window);
u8 KDrv_PQBin_GetDisplayType(PqWindow window);
u8 KDrv_PQBin_GetPanelIdx(PqWindow window);

void KDrv_PQ_SetSrcType(PqWindow window, u16 source);
u16 KDrv_PQ_GetSrcType(PqWindow window);
// Goes back to source 0.
void KDrv_PQ_DesideSrcType(PqWindow window);

// For the current source. "No table" is cut to 0xFF.
u8 KDrv_PQ_GetTableIndex(PqWindow window, u16 ip);
void KDrv_PQ_LoadSettings(PqWindow window);

void KDrv_PQ_LoadTable(PqWindow window, u16 tableIndex, u16 ip);
bool KDrv_PQ_LoadTableData(PqWindow window, u16 tableIndex, u16 ip, std::span<u8> to);
void _KDrv_PQ_Clear_SRAM_Table_Index();

}  // namespace vemo::disp

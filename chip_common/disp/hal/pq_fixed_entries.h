// Entry points of the PQ interface that this chip has nothing behind: its only SRAMs are the colour-region ones, the
// source index comes from the display and not from an input decoder, and the tables are loaded by the CPU. Each keeps
// its fixed answer, so that a caller written for a larger chip still links and learns that there is nothing to do.
#pragma once

#include "disp/hal/pq_tables.h"

namespace vemo::disp {

// Readers of the tuning tool's little-endian data. Each moves `position` on by its width; past the end of the data
// it reads 0 and leaves `position` where it was.
u8 KDrv_PQBin_GetByteData(std::span<const u8> data, u32& position);
u16 KDrv_PQBin_Get2ByteData(std::span<const u8> data, u32& position);
u32 KDrv_PQBin_Get4ByteData(std::span<const u8> data, u32& position);

void Hal_PQ_init_riu_base(uintptr_t base);
void Hal_PQ_set_sourceidx(PqWindow window, u16 source);
void Hal_PQ_set_yc_sram(PqWindow window, std::span<const u8> data);
void Hal_PQ_set_sram_color_index_table(PqWindow window, std::span<const u8> data);
void Hal_PQ_set_sram_color_gain_snr_table(PqWindow window, std::span<const u8> data);
void Hal_PQ_set_sram_color_gain_dnr_table(PqWindow window, std::span<const u8> data);
u16 Hal_PQ_get_sram_size(u16 sramType);
u16 QM_InputSourceToIndex(PqWindow window, u32 inputSource);

u16 KDrv_PQ_Set_DisplayType_Main(u16 panelWidth, u8 displayType);
u16 KDrv_PQ_Set_DisplayType_Dspy(u16 panelWidth, u8 displayType);
u16 KDrv_PQ_GetIPRegCount(u16 ip);
u16 KDrv_PQ_GetIPRegCount_Sub(u16 ip);

void KDRv_PQ_Check_Type(PqWindow window, u16 type);
void KDRv_PQ_Set_CmdqCfg(PqWindow window, bool cmdq);
void KDrv_PQ_LoadSettingByData(PqWindow window, std::span<const u8> data);
void KDrv_PQBin_DumpCombRegTable(const PQTableInfo& table);
void KDrv_PQBin_CheckCommTable(u8 panel, const PQBinHeaderInfo& info);
void KDrv_PQBin_CheckTableBySrcType(u16 source, u16 ip, u8 panel, const PQBinHeaderInfo& info);

// Forgets the PQ mutex, which nothing takes.
void KDrv_PQ_Reset();

}  // namespace vemo::disp

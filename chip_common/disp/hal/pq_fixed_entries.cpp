/*
 * Reads little-endian values for callers that keep their own position in the data, and answers the
 * remaining PQ calls with nothing done or a constant 0. None of it touches the loaded bins, the
 * windows' selections or a register.
 */
#include "disp/hal/pq_fixed_entries.h"

namespace vemo::disp {
namespace {

constexpr s32 kNoMutex = -1;

constinit uintptr_t PQ_RIU_BASE = 0;  // kept for the caller; the tables reach the registers through the display
constinit s32 _PQ_Mutex = kNoMutex;

// Builds a new reader for each call, so the caller's position is the only state between reads.
// With 5 bytes and position 2, a 4-byte read fails, gives 0 and leaves 2. As 0 can also be real
// data, only an unmoved position shows the failure.
template <typename Read>
auto ReadAt(std::span<const u8> data, u32& position, Read read) {
    ByteReader reader(data);
    reader.Seek(position);
    const auto value = read(reader);
    if (reader.Ok()) {
        position = static_cast<u32>(reader.Position());
    }
    return reader.Ok() ? value : decltype(value){};
}

}  // namespace

u8 KDrv_PQBin_GetByteData(std::span<const u8> data, u32& position) {
    return ReadAt(data, position, [](ByteReader& reader) { return reader.U8(); });
}

u16 KDrv_PQBin_Get2ByteData(std::span<const u8> data, u32& position) {
    return ReadAt(data, position, [](ByteReader& reader) { return reader.Le16(); });
}

u32 KDrv_PQBin_Get4ByteData(std::span<const u8> data, u32& position) {
    return ReadAt(data, position, [](ByteReader& reader) { return reader.Le32(); });
}

void Hal_PQ_init_riu_base(uintptr_t base) {
    PQ_RIU_BASE = base;
}

void Hal_PQ_set_sourceidx(PqWindow, u16) {}
void Hal_PQ_set_yc_sram(PqWindow, std::span<const u8>) {}
void Hal_PQ_set_sram_color_index_table(PqWindow, std::span<const u8>) {}
void Hal_PQ_set_sram_color_gain_snr_table(PqWindow, std::span<const u8>) {}
void Hal_PQ_set_sram_color_gain_dnr_table(PqWindow, std::span<const u8>) {}

// A size of 0 for each type, so a caller that sizes its data by this has none to send.
u16 Hal_PQ_get_sram_size(u16) {
    return 0;
}

// Every input source maps to index 0.
u16 QM_InputSourceToIndex(PqWindow, u32) {
    return 0;
}

u16 KDrv_PQ_Set_DisplayType_Main(u16, u8) {
    return 0;
}

u16 KDrv_PQ_Set_DisplayType_Dspy(u16, u8) {
    return 0;
}

u16 KDrv_PQ_GetIPRegCount(u16) {
    return 0;
}

u16 KDrv_PQ_GetIPRegCount_Sub(u16) {
    return 0;
}

void KDRv_PQ_Check_Type(PqWindow, u16) {}
void KDRv_PQ_Set_CmdqCfg(PqWindow, bool) {}
void KDrv_PQ_LoadSettingByData(PqWindow, std::span<const u8>) {}
void KDrv_PQBin_DumpCombRegTable(const PQTableInfo&) {}
void KDrv_PQBin_CheckCommTable(u8, const PQBinHeaderInfo&) {}
void KDrv_PQBin_CheckTableBySrcType(u16, u16, u8, const PQBinHeaderInfo&) {}

// Puts back the value that the mark starts with; bins, selections and SRAM indexes are kept.
void KDrv_PQ_Reset() {
    _PQ_Mutex = kNoMutex;
}

}  // namespace vemo::disp

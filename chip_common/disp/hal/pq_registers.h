// Where the tables of a PQ bin go. All but the peaking coefficients are written by the CPU at once.
#pragma once

#include "disp/hal/objects.h"
#include "disp/hal/picture_curves.h"
#include "disp/hal/pq_tables.h"

namespace vemo::disp {

// A byte register anywhere in the display's 256 banks.
struct PqRegisterWrite {
    u16 address;
    u8 mask;
    u8 value;
};

void WritePqRegister(const PqRegisterWrite& write);
// The same, but takes note when the write switches the line memory of device 1's peaking filter.
void WritePqScalerRegister(const PqRegisterWrite& write);
bool IsPeakingSramEnabled();

enum class PqSram : u8 { IccRegions = 11, IhcRegions = 12 };

// Data that is too short for the SRAM is not written.
void Hal_PQ_set_sram_icc_crd_table(PqWindow window, PqSram type, std::span<const u8> data);
void Hal_PQ_set_sram_ihc_crd_table(PqWindow window, PqSram type, std::span<const u8> data);

// The sharpness of device 1.
void HalDispHpqSetPeakingCoef(const Ctx& ctx, const std::array<u16, kSharpnessCount>& coefficients);

}  // namespace vemo::disp

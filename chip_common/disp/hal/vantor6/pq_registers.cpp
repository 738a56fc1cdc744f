#include "disp/hal/pq_registers.h"

#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {
namespace {

constexpr u32 kDisplayBanks = 0x110000;

constexpr u32 kPeakingControl = 0x116F20;
constexpr u8 kPeakingSramBit = 0x80;
constexpr Reg kPeakingCoefficients = At(0x116F30);  // two in each register
constexpr Bits kEvenCoefficient{0, 5};
constexpr Bits kOddCoefficient{8, 13};

// The way into an SRAM. The strobe clears itself.
struct SramPort {
    Flag access;
    Field<> address;
    Field<> data;
    Flag strobe;
};

constexpr Bits kSramData{0, 8};
constexpr SramPort kIccPort{
    .access{At(0x1169F0), Bit(0)},
    .address{At(0x1169F2), Bits{0, 9}},
    .data{At(0x1169F4), kSramData},
    .strobe{At(0x1169F4), Bit(15)},
};
constexpr SramPort kIhcPort{
    .access{At(0x1169F8), Bit(0)},
    .address{At(0x1169FA), Bits{0, 8}},
    .data{At(0x1169FC), kSramData},
    .strobe{At(0x1169FC), Bit(15)},
};
constexpr Field<> kIhcSramSelect{At(0x1169F8), Bits{1, 2}};

// The 33 by 33 grid of the IHC lies in four SRAMs.
constexpr std::array<u32, 4> kIhcEntries{17 * 17, 17 * 16, 16 * 17, 16 * 16};

constinit bool g_u8PkSramEn = false;

void WriteEntries(const SramPort& port, ByteReader entries) {
    for (u32 index = 0; !entries.AtEnd(); ++index) {
        kChip.Set(port.address, index);
        kChip.Set(port.data, entries.Le16());
        kChip.Set(port.strobe, true);
    }
}

void _Hal_PQ_set_sram_ihc_crd_table(PqWindow window, ByteReader entries, u32 sram) {
    if (window != kPqMainWindow) {
        PQ_PRINT("%s %d, PQWin:%d is not correct\n", __func__, __LINE__, window);
        return;
    }
    kChip.Set(kIhcPort.access, true);
    kChip.Set(kIhcSramSelect, sram);
    WriteEntries(kIhcPort, entries);
    kChip.Set(kIhcPort.access, false);
}

}  // namespace

void WritePqRegister(const PqRegisterWrite& write) {
    CpuByteAccess::WriteByte(kDisplayBanks | write.address, write.value, write.mask);
}

void WritePqScalerRegister(const PqRegisterWrite& write) {
    if ((kDisplayBanks | write.address) == kPeakingControl && (write.mask & kPeakingSramBit) != 0) {
        g_u8PkSramEn = (write.value & kPeakingSramBit) != 0;
    }
    WritePqRegister(write);
}

bool IsPeakingSramEnabled() {
    return g_u8PkSramEn;
}

void Hal_PQ_set_sram_icc_crd_table(PqWindow window, PqSram type, std::span<const u8> data) {
    if (type != PqSram::IccRegions) {
        PQ_PRINT("%s %d, Type(%d) is Not Correct\n", __func__, __LINE__, Raw(type));
    } else if (window != kPqMainWindow) {
        PQ_PRINT("%s %d, PQWin(%d) is Not Correct\n", __func__, __LINE__, window);
    } else if (data.size() >= kIccSramBytes) {
        kChip.Set(kIccPort.access, true);
        WriteEntries(kIccPort, ByteReader(data.first(kIccSramBytes)));
        kChip.Set(kIccPort.access, false);
    }
}

void Hal_PQ_set_sram_ihc_crd_table(PqWindow window, PqSram type, std::span<const u8> data) {
    if (type != PqSram::IhcRegions) {
        PQ_PRINT("%s %d, Type(%d) is not correct\n", __func__, __LINE__, Raw(type));
    } else if (data.size() >= kIhcSramBytes) {
        ByteReader grid(data);
        for (u32 sram = 0; sram < kIhcEntries.size(); ++sram) {
            _Hal_PQ_set_sram_ihc_crd_table(window, grid.Take(kIhcEntries[sram] * sizeof(u16)), sram);
        }
    }
}

void HalDispHpqSetPeakingCoef(const Ctx& ctx, const std::array<u16, kSharpnessCount>& coefficients) {
    CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    if (context == nullptr) {
        DISP_ERROR("%s %d, GetCmdqCtx Fail\n");
        return;
    }
    for (u32 index = 0; index < coefficients.size(); ++index) {
        const Field<> field{kPeakingCoefficients.Next(index / 2), index % 2 == 0 ? kEvenCoefficient : kOddCoefficient};
        Stream(context).Set(field, coefficients[index]);
    }
}

}  // namespace vemo::disp

// Copies blocks of a register image into their banks. Which fields make up a block comes from the tuning table.
#include "isp/hal/apply.h"

#include <initializer_list>

#include "isp/hal/vantor6/handle.h"
#include "ispalgo/tuning/apply_tables.h"

namespace vemo::isp {
namespace {

using Table = tuning::ApplyTableId;

// The tuning table knows a bank by the low byte of its number.
constexpr u32 kIspBankGroup = 0x1300;

void ISP_RegIndexTableWM(IspBank bank, const IspBankImage& image, std::span<const tuning::IndexEntry> fields) {
    for (const auto& [offset, mask] : fields) {
        const Reg reg = Reg::AtOffset(offset);
        ISP_RegWM(bank, reg, image.slots[reg.Index()] >> _RegBitShift(mask), mask);
    }
}

void ApplyTable(IspHalHandle& hal, const ApplySource& source, Table id) {
    const tuning::ApplyTable& table = tuning::ApplyTableOf(id);
    const IspBank bank = IspBank::Number(kIspBankGroup | static_cast<u32>(table.bank), hal.access);
    if (table.inObcImage ? source.obc == nullptr : source.registers == nullptr) {
        return;
    }
    const IspBankImage& image = table.inObcImage ? source.obc->banks[table.slot] : source.registers->banks[table.slot];

    ISP_RegIndexTableWM(bank, image, table.fields);
    for (const auto& [first, last] : table.runs) {
        HalIsp_WriteRegArray(bank, image, Reg::AtIndex(first), Reg::AtIndex(last));
    }
}

void ApplyTables(IspHalHandle& hal, const ApplySource& source, std::initializer_list<Table> ids) {
    for (const Table id : ids) {
        ApplyTable(hal, source, id);
    }
}

}  // namespace

#define BLOCK_WRITER(name, ...)                               \
    void name(IspHalHandle& hal, const ApplySource& source) { \
        using enum Table;                                     \
        ApplyTables(hal, source, {__VA_ARGS__});              \
    }

BLOCK_WRITER(HalIsp_ApplyOBC, Obc)
BLOCK_WRITER(HalIsp_ApplyOBC_b, ObcB)
BLOCK_WRITER(HalIsp_ApplyOBCP1, ObcP1)
BLOCK_WRITER(HalIsp_ApplyDECOMP, Decomp)
BLOCK_WRITER(HalIsp_ApplyDPC, Dpc)
BLOCK_WRITER(HalIsp_ApplySDC, Sdc)
BLOCK_WRITER(HalIsp_ApplySpikeNR, SpikeNr)
BLOCK_WRITER(HalIsp_ApplyANTICT, AntiCt)
BLOCK_WRITER(HalIsp_ApplyRGBIR, RgbIr)
BLOCK_WRITER(HalIsp_ApplyLSC, Lsc)
BLOCK_WRITER(HalIsp_ApplyALSC, Alsc)
BLOCK_WRITER(HalIsp_ApplyHDR, Hdr)
BLOCK_WRITER(HalIsp_ApplyWDR_LOC, WdrLoc, Wdr)
BLOCK_WRITER(HalIsp_ApplyDM, Dm)
BLOCK_WRITER(HalIsp_ApplyBNR, Bnr)
BLOCK_WRITER(HalIsp_ApplyPFC, Pfc)
BLOCK_WRITER(HalIsp_ApplyGNR, Gnr0, Gnr1)
BLOCK_WRITER(HalIsp_ApplyXNR, Xnr)
BLOCK_WRITER(HalIsp_ApplyUVM, Uvm)
BLOCK_WRITER(HalIsp_ApplyYEE, Yee3, Yee0, Yee1, Yee2)
BLOCK_WRITER(HalIsp_ApplySIIR, Siir)
BLOCK_WRITER(HalIsp_ApplyCCM, Ccm)
BLOCK_WRITER(HalIsp_ApplyHSV, Hsv)
BLOCK_WRITER(HalIsp_ApplyGammaC2A, GammaC2a)
BLOCK_WRITER(HalIsp_ApplyR2Y, R2y)
BLOCK_WRITER(HalIsp_ApplyADJ_UV, AdjUv)
BLOCK_WRITER(HalIsp_ApplyMXNR, Mxnr)
BLOCK_WRITER(HalIsp_ApplyYUV_GAMA, YuvGamma)
BLOCK_WRITER(HalIsp_ApplyYCUVM10, Ycuvm10)
BLOCK_WRITER(HalIsp_ApplyCOLOR_TRANS, ColorTrans)
BLOCK_WRITER(HalIsp_ApplyGAMA16to12, Gamma16to12)

#undef BLOCK_WRITER

s32 HalIsp_Apply3DNR(IspHalHandle& hal, const ApplySource& source, u32 engine) {
    if (engine != 0) {
        return -1;
    }
    ApplyTables(hal, source, {Table::Dnr0, Table::Dnr1, Table::Dnr2, Table::Dnr3});
    return 0;
}

void HalISP_ApplyShadow(IspHalHandle& hal, const ApplySource& source, ApplyMode mode) {
    using enum Table;
    if (mode == ApplyMode::PerFrame) {
        ApplyTables(hal, source, {Obc, Dpc, SpikeNr, Dm, GammaC2a, Ccm, Hsv, R2y});
    } else if (mode == ApplyMode::Full) {
        ISP_IQ_WBG_Cfg(hal, source.registers->whiteBalance);
        ApplyTables(hal, source, {Decomp, Obc, ObcP1, Lsc, Alsc, Hdr, Sdc, Dpc, AntiCt, RgbIr, SpikeNr});
        ApplyTables(hal, source, {Dm, GammaC2a, Ccm, Hsv, R2y});
        ApplyTables(hal, source, {Yee3, Yee0, Yee1, Yee2, AdjUv, Mxnr, YuvGamma, Ycuvm10, ColorTrans});
    }
}

}  // namespace vemo::isp

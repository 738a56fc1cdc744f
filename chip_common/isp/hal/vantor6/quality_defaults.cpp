// The processing blocks before any register image has been applied, and with all of them bypassed.
#include "isp/hal/apply.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

using Hal = IspHalHandle;

struct Switch {
    constexpr Switch(BankName inBank, Reg reg, Bits bits) : bank(inBank), field{reg, bits} {}
    constexpr Switch(BankName inBank, Flag flag) : Switch(inBank, flag.reg, flag.bits) {}

    BankName bank;
    Field<> field;
};

// The enables and strengths that are 0 in bypass.
constexpr Switch kBypassed[] = {
    {&Hal::decomp, kBlockEnable},
    {&Hal::bnr, kBlockEnable},
    {&Hal::dnr0, Offset(0x40), Bits{0, 6}},  // the two temporal blend ratios
    {&Hal::dnr0, Offset(0x40), Bits{8, 14}},
    {&Hal::obc, Offset(0xA0), Bit(0)},  // the second black-level stage
    {&Hal::obc, kBlockEnable},
    {&Hal::obc_p1, kBlockEnable},
    {&Hal::lsc, kBlockEnable},
    {&Hal::alsc, kAlscEnable},
    {&Hal::dpc, kBlockEnable},
    {&Hal::spike_nr, kBlockEnable},  // anti-crosstalk
    {&Hal::wdr, kBlockEnable},
    {&Hal::spike_nr, kSpikeNoiseEnable},
    {&Hal::dpc, Offset(0xD4), Bit(0)},       // static defects
    {&Hal::demosaic, Offset(0x00), Bit(4)},  // false-colour removal
    {&Hal::ccm, kBlockEnable},
    {&Hal::ccm, Offset(0x40), Bit(0)},  // HSV
    {&Hal::r2y, kBlockEnable},          // RGB gamma
    {&Hal::xnr, kBlockEnable},
    {&Hal::yee3, Offset(0xE4), Bit(0)},  // edge enhancement
    {&Hal::yee3, kBlockEnable},          // the two SIIR stages
    {&Hal::yee3, Offset(0x02), Bit(0)},
    {&Hal::pfc, kBlockEnable},
    {&Hal::gnr0, Offset(0x24), Bits{0, 8}},  // two strengths and four stages
    {&Hal::gnr0, Offset(0x26), Bits{0, 8}},
    {&Hal::gnr0, Offset(0x00), Bit(1)},
    {&Hal::gnr0, Offset(0x00), Bit(3)},
    {&Hal::gnr0, Offset(0x00), Bit(6)},
    {&Hal::gnr0, Offset(0x00), Bit(2)},
    {&Hal::xnr, Offset(0x36), kLowByte},  // UVM's strength and switch
    {&Hal::xnr, Offset(0x3A), Bit(0)},
    {&Hal::yuv_post, Offset(0x40), Bit(0)},  // chroma adjustment
    {&Hal::yuv_post, Offset(0x40), Bits{2, 3}},
    {&Hal::yuv_post, kBlockEnable},          // MXNR
    {&Hal::yuv_post, Offset(0x80), Bit(0)},  // YUV gamma
    {&Hal::yuv_post, Offset(0xC0), Bit(0)},  // luma and chroma limits
    {&Hal::yuv_post, Offset(0xD0), Bit(0)},  // colour transform
    {&Hal::yee0, Offset(0xC0), Bit(1)},
};

// alsc: a table that is written a word at a time, into one of two SRAMs.
constexpr Field<> kTableWordLow{Offset(0x8A)};
constexpr Field<> kTableWordHigh{Offset(0x8C)};
constexpr Field<> kTableIndex{Offset(0x8E), kLowByte};
constexpr Field<> kTableSram{Offset(0x8E), Bit(8)};
constexpr Flag kTableWrite{Offset(0x8E), Bit(9)};
constexpr Flag kTableHold{Offset(0x8E), Bit(10)};

// No shading: a tuning file brings the real grid through MLOAD.
constexpr std::array<u32, 130> kAlscDefaultTable{};

// r2y: the options have a bit for each channel, a nibble apart.
constexpr Setting Options(u32 offset, u32 channels, bool on) {
    const u16 mask = 0x0111 & LowBits(channels * kNibbles).Mask();
    return {Offset(offset), on ? mask : u16{0}, mask};
}

constexpr Setting Coefficient(u32 index, s32 in1024ths) {
    return Field<>{Offset(0x2A), LowBits(13)}.Next(index)(in1024ths);
}

// clang-format off
// Full-range BT.601.
constexpr Setting kRgbToYuv[] = {
    kRgbToYuvEnable(true),
    Options(0x22, 3, false),  // nothing is taken from R, G and B beforehand
    Options(0x24, 3, false),
    Options(0x26, 2, true),   // chroma is centred
    Options(0x28, 3, false),  // and nothing else is added
    Coefficient(0, 512),  Coefficient(1, -429), Coefficient(2, -83),  // V
    Coefficient(3, 306),  Coefficient(4, 601),  Coefficient(5, 117),  // Y
    Coefficient(6, -173), Coefficient(7, -339), Coefficient(8, 512),  // U
    Field<>{Offset(0x40), Bits{0, 2}}(4),  // the filter from 4:4:4 to 4:2:2
};
// clang-format on

constexpr Flag kOutputRounding{Offset(0xD0), Bit(1)};     // yuv_post
constexpr Flag kStatisticsPattern{Offset(0x30), Bit(0)};  // ae_awb_stats

void LoadAlscTable(IspHalHandle& hal, u32 sram) {
    kCpuBanks.alsc.Set(kTableSram, sram);
    for (u32 index = 0; index < kAlscDefaultTable.size(); ++index) {
        hal.alsc.Set(kTableWordHigh, kAlscDefaultTable[index] >> 16);
        hal.alsc.Set(kTableWordLow, kAlscDefaultTable[index]);
        hal.alsc.Set(kTableIndex, index);
        hal.alsc.Set(kTableWrite, true);
    }
}

}  // namespace

void HalIsp_ApplyIspBypassMode(IspHalHandle& hal) {
    for (const Switch& entry : kBypassed) {
        (hal.*entry.bank).Set(entry.field, 0);
    }
}

void ISP_IQ_Init_Cfg(IspHalHandle& hal) {
    // Each SRAM has a half in use and a half being written.
    constexpr u32 kHalves = 2;
    for (u32 half = 0; half < kHalves; ++half) {
        LoadAlscTable(hal, 0);
        LoadAlscTable(hal, 1);
        hal.alsc.Set(kTableHold, false);
    }

    ISP_RegValueTableWM(hal.r2y, kRgbToYuv);

    kCpuBanks.demosaic.Set(kBlockEnable, true);
    kCpuBanks.yuv_post.Set(kOutputRounding, true);
    kCpuBanks.ae_awb_stats.Set(kStatisticsPattern, false);
}

}  // namespace vemo::isp

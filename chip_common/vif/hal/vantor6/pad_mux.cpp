#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "vif/hal/fifo.h"
#include "vif/hal/log.h"
#include "vif/hal/pads.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

// Pads 0 and 1 can carry every bus. Pads 2 and 3 have MIPI pins of their own, and borrow the BT656 pins of 0 and 1.
constexpr u32 kFullPadCount = 2;

constexpr std::array<const char*, kPadModeCount> kPadModeProperties = {
    "vif_sr0_par_mode",       "vif_sr0_par_rst_mode",   "vif_sr0_par_pdn_mode",    "vif_sr0_par_mclk_mode",
    "vif_sr0_mipi_mode",      "vif_sr0_mipi_ctrl_mode", "vif_sr0_mipi_rst_mode",   "vif_sr0_mipi_pdn_mode",
    "vif_sr0_mipi_mclk_mode", "vif_sr0_bt656_mode",     "vif_sr0_bt656_mclk_mode", "vif_sr0_bt1120_mode",
    "vif_sr1_par_mode",       "vif_sr1_par_rst_mode",   "vif_sr1_par_pdn_mode",    "vif_sr1_par_mclk_mode",
    "vif_sr1_mipi_mode",      "vif_sr1_mipi_ctrl_mode", "vif_sr1_mipi_rst_mode",   "vif_sr1_mipi_pdn_mode",
    "vif_sr1_mipi_mclk_mode", "vif_sr1_bt656_mode",     "vif_sr1_bt656_mclk_mode", "vif_sr1_bt1120_mode",
    "vif_sr2_mipi_mode",      "vif_sr2_mipi_ctrl_mode", "vif_sr2_mipi_rst_mode",   "vif_sr2_mipi_pdn_mode",
    "vif_sr2_mipi_mclk_mode", "vif_sr3_mipi_mode",      "vif_sr3_mipi_ctrl_mode",  "vif_sr3_mipi_rst_mode",
    "vif_sr3_mipi_pdn_mode",  "vif_sr3_mipi_mclk_mode",
};

constexpr u8 ModeIndexOf(std::string_view property) {
    return static_cast<u8>(std::ranges::find(kPadModeProperties, property) - kPadModeProperties.begin());
}

// Where each bus's run of modes starts in that list, and the order inside the runs.
constexpr std::array<u8, kFullPadCount> kFirstParallelMode = {ModeIndexOf("vif_sr0_par_mode"),
                                                              ModeIndexOf("vif_sr1_par_mode")};
constexpr std::array<u8, kVifPadCount> kFirstMipiMode = {
    ModeIndexOf("vif_sr0_mipi_mode"), ModeIndexOf("vif_sr1_mipi_mode"), ModeIndexOf("vif_sr2_mipi_mode"),
    ModeIndexOf("vif_sr3_mipi_mode")};
constexpr std::array<u8, kFullPadCount> kFirstItuMode = {ModeIndexOf("vif_sr0_bt656_mode"),
                                                         ModeIndexOf("vif_sr1_bt656_mode")};
enum ParallelMode { kParallelData, kParallelReset, kParallelPowerDown, kParallelMclk };
enum MipiMode { kMipiData, kMipiControl, kMipiReset, kMipiPowerDown, kMipiMclk };
enum ItuMode { kBt656Data, kBt656Mclk, kBt1120Data };

static_assert(kFirstParallelMode[1] + kParallelMclk == ModeIndexOf("vif_sr1_par_mclk_mode"));
static_assert(kFirstMipiMode[3] + kMipiMclk == ModeIndexOf("vif_sr3_mipi_mclk_mode"));
static_assert(kFirstItuMode[1] + kBt1120Data == ModeIndexOf("vif_sr1_bt1120_mode"));
static_assert(kFirstItuMode[0] == kPad0Bt656ModeIndex && ModeIndexOf("vif_sr0_bt1120_mode") == kPad0Bt1120ModeIndex);

constinit std::array<u8, kPadModeCount> g_VifSnrPadMode{};

template <size_t kPads>
using PadFields = std::array<Field<>, kPads>;

constexpr PadFields<kFullPadCount> kParallelPins = {{{At(0x6A), {4, 5}}, {At(0x6B), {4, 6}}}};
constexpr PadFields<kFullPadCount> kBt656Pins = {{{At(0x6A), {0, 3}}, {At(0x6B), {0, 3}}}};
constexpr PadFields<kFullPadCount> kBt1120Pins = {{{At(0x6A), {8, 9}}, {At(0x77), {0, 1}}}};
constexpr PadFields<kVifPadCount> kMipiPins = {
    {{At(0x69), {0, 2}}, {At(0x6B), {8, 10}}, {At(0x69), Bit(10)}, {At(0x6B), Bit(12)}}};
constexpr PadFields<kVifPadCount> kControlPins = {
    {{At(0x69), {4, 5}}, {At(0x75), {0, 1}}, {At(0x7A), {0, 1}}, {At(0x76), {0, 1}}}};
constexpr PadFields<kVifPadCount> kMclkPin = {
    {{At(0x69), Bit(6)}, {At(0x75), Bit(4)}, {At(0x7A), {4, 5}}, {At(0x76), {4, 5}}}};
constexpr PadFields<kVifPadCount> kResetPin = {
    {{At(0x69), Bit(7)}, {At(0x75), Bit(8)}, {At(0x69), {13, 14}}, {At(0x76), {8, 9}}}};
constexpr PadFields<kVifPadCount> kPowerDownPin = {
    {{At(0x69), {8, 9}}, {At(0x75), {12, 13}}, {At(0x69), Bit(15)}, {At(0x76), Bit(12)}}};

constexpr Flag kItuPadsEnabled{At(0x58), Bit(0)};  // the next register serves pads 2 and 3
constexpr Flag kAllPadsAreInputs{At(0x50), Bit(15)};

// One register per pin; a MIPI mode occupies a run of them.
struct MipiPinRun {
    u8 pad;
    u8 mode;
    u8 firstRegister;
    u8 lastRegister;
};

constexpr MipiPinRun kMipiPinRuns[] = {
    {0, 1, 0x1D, 0x26}, {0, 2, 0x21, 0x26}, {0, 3, 0x1B, 0x20}, {0, 4, 0x1D, 0x22}, {1, 1, 0x31, 0x3A},
    {1, 2, 0x35, 0x3A}, {1, 3, 0x2F, 0x34}, {1, 4, 0x31, 0x36}, {2, 1, 0x1B, 0x20}, {3, 1, 0x2F, 0x34},
};
constexpr u16 kPinInputEnables = Bit(4).Mask() | Bit(6).Mask();

void ReportNoSensor(const char* function) {
    VIF_DEBUG("[%s] err, over VIF sensor number \n", function);
}

void ReportNoGroup(const char* function) {
    VIF_DEBUG("[%s] err, over VIF group number \n", function);
}

void SetPins(std::span<const Field<>> pins, u32 pad, u32 mode, void (*report)(const char*), const char* function) {
    if (pad < pins.size()) {
        kPadMuxBank.Set(pins[pad], mode);
    } else {
        report(function);
    }
}

void MuxParallel(u32 pad) {
    const u8* modes = &g_VifSnrPadMode[kFirstParallelMode[pad]];
    HalVifSetParallelPad(pad, modes[kParallelData]);
    HalVifSetVifSnrPdnMode(pad, modes[kParallelPowerDown]);
    HalVifSetVifSnrRstMode(pad, modes[kParallelReset]);
    HalVifSetVifSnrMclkMode(pad, modes[kParallelMclk]);
}

void MuxMipi(u32 pad) {
    const u8* modes = &g_VifSnrPadMode[kFirstMipiMode[pad]];
    const bool controlPinsLast = pad == 0;
    HalVifSetMIPIPad(pad, modes[kMipiData]);
    if (!controlPinsLast) {
        HalVifSetVifSnrCtrlMode(pad, modes[kMipiControl]);
    }
    HalVifSetVifSnrPdnMode(pad, modes[kMipiPowerDown]);
    HalVifSetVifSnrRstMode(pad, modes[kMipiReset]);
    if (controlPinsLast) {
        HalVifSetVifSnrCtrlMode(pad, modes[kMipiControl]);
    }
    HalVifSetVifSnrMclkMode(pad, modes[kMipiMclk]);
    HalVifDataIeConfig(pad, false);
}

u8 ItuModeOf(u32 pad, ItuMode mode) {
    return g_VifSnrPadMode[kFirstItuMode[pad % kFullPadCount] + mode];
}

void MuxBt656(u32 pad) {
    HalVifSetBT656Pad(pad, ItuModeOf(pad, kBt656Data));
    if (pad < kFullPadCount) {
        HalVifSetVifSnrMclkMode(pad, ItuModeOf(pad, kBt656Mclk));
    }
}

}  // namespace

const char* PadModeProperty(u32 index) {
    return kPadModeProperties[index];
}

void HalVifSetVifSnrPadMode(u32 index, u8 mode) {
    g_VifSnrPadMode[index] = mode;
}

u8 HalVifGetVifSnrPadMode(u32 index) {
    return g_VifSnrPadMode[index];
}

int HalVif_SetIOPad(u32 pad, u32 bus, u32 /*unused*/) {
    constexpr u32 kLastPad = kVifPadCount - 1;
    if (pad > kLastPad) {
        return 0;
    }
    if (pad == kLastPad) {
        HalVif_FIFOMerge(kLastPad, true);
    }

    if (bus == kPadBusMipi) {
        MuxMipi(pad);
    } else if (bus == kPadBusBt656) {
        MuxBt656(pad);
    } else if (bus == kPadBusParallel && pad < kFullPadCount) {
        MuxParallel(pad);
    } else if (bus == kPadBusBt1120 && pad < kFullPadCount) {
        HalVifSetBT1120Pad(pad, ItuModeOf(pad, kBt1120Data));
    } else {
        VIF_DEBUG("[%s] VIF bus type %d not support\n", __func__, bus);
        return -2;
    }
    return 0;
}

void HalVifSetParallelPad(u32 pad, u32 mode) {
    SetPins(kParallelPins, pad, mode, ReportNoSensor, __func__);
}

void HalVifSetMIPIPad(u32 pad, u32 mode) {
    SetPins(kMipiPins, pad, mode, ReportNoGroup, __func__);
}

void HalVifSetVifSnrCtrlMode(u32 pad, u32 mode) {
    SetPins(kControlPins, pad, mode, ReportNoGroup, __func__);
}

void HalVifSetVifSnrMclkMode(u32 pad, u32 mode) {
    SetPins(kMclkPin, pad, mode, ReportNoSensor, __func__);
}

void HalVifSetVifSnrRstMode(u32 pad, u32 mode) {
    SetPins(kResetPin, pad, mode, ReportNoSensor, __func__);
}

void HalVifSetVifSnrPdnMode(u32 pad, u32 mode) {
    SetPins(kPowerDownPin, pad, mode, ReportNoSensor, __func__);
}

// BT656, BT1120 and the control signals compete for the same pins, so each of the two buses frees them first.
void HalVifSetBT656Pad(u32 pad, u32 mode) {
    if (pad >= kVifPadCount) {
        return ReportNoGroup(__func__);
    }
    const u32 owner = pad % kFullPadCount;
    kPadMuxBank.Set(kControlPins[owner], 0);
    kPadMuxBank.Set(kBt1120Pins[owner], 0);
    kPadMuxBank.Set(kBt656Pins[owner], mode);
}

void HalVifSetBT1120Pad(u32 pad, u32 mode) {
    if (pad >= kVifPadCount) {
        return ReportNoGroup(__func__);
    }
    const u32 owner = pad % kFullPadCount;
    kPadMuxBank.Set(kControlPins[owner], 0);
    kPadMuxBank.Set(kBt1120Pins[owner], mode);
    kPadMuxBank.Set(kBt656Pins[owner], 0);
}

// No pin has to change for it on this chip.
void HalVifSetBT656_SPI_MCLK(u32 group) {
    if (group >= kFullPadCount) {
        ReportNoGroup(__func__);
    }
}

void HalVifSetAllPadIn(u32 group, bool on) {
    if (group >= kVifGroupCount) {
        return ReportNoGroup(__func__);
    }
    kPadSwitchBank.Set(kAllPadsAreInputs, on);
}

void HalVif_ITU_SetPadEnable(u32 pad, bool on) {
    if (pad < kVifPadCount) {
        kPadMuxBank.Set(kItuPadsEnabled.Next(pad / kFullPadCount), on);
    }
}

int HalVifDataIeConfig(u32 pad, bool on) {
    if (pad >= kVifPadCount) {
        VIF_DEBUG("[%s] Warning, No such group %d\n", __func__, pad);
        return 0;
    }
    const u32 mode = kPadMuxBank.Get(kMipiPins[pad]);
    for (const MipiPinRun& run : kMipiPinRuns) {
        if (run.pad != pad || run.mode != mode) {
            continue;
        }
        for (u32 pin = run.firstRegister; pin <= run.lastRegister; ++pin) {
            kPadInputBank.Write(At(pin), on ? kPinInputEnables : 0, kPinInputEnables);
        }
    }
    return 0;
}

u16 HalVifReadRegWithBankAddr(u32 address) {
    constexpr u32 kAddressMask = 0xFFFFFE;
    return IsOnBus(address & kAddressMask) ? CpuAccess::Read(address & kAddressMask) : 0;
}

}  // namespace vemo::vif

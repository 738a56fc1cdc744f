#include "audio/hal/i2s.h"

#include "audio/hal/log.h"
#include "audio/hal/pads.h"
#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {
namespace {

// In a port's format register.
constexpr Flag kWordSelectInverted{At(0), Bit(5)};
constexpr Field<> kFormat{At(0), Bit(6)};
constexpr Flag kWordSelectProgrammable{At(0), Bit(7)};
constexpr Flag kEightChannels{At(0), Bit(8)};
constexpr Field<SlotWidth> kSlotWidth{At(0), Bit(9)};
constexpr Flag kBorrowsClockWires{At(0), Bit(12)};
constexpr Flag kTdm{At(0), Bit(13)};
constexpr Flag kDrivesClock{At(0), Bit(14)};

struct PortLayout {
    Reg format;
    Field<> wordSelectWidth;
    Field<> channelSwap;
    Field<> bitClockSource;
    Reg synthesiserControl;
    WideField synthesiser;
};

constexpr PortLayout kPorts[kI2sPortCount] = {
    {At(0x60), {At(0x62), Bits{5, 9}}, {At(0x64), Bits{0, 1}}, {At(0x78), Bits{14, 15}}, At(0x82), {At(0x84)}},
    {At(0x6A), {At(0x6C), Bits{8, 12}}, {At(0x6C), Bits{13, 14}}, {At(0x78), Bits{10, 11}}, At(0x88), {At(0x8A)}},
};

constexpr Field<> kTransmitActiveSlots{At(0x6C), kLowByte};
constexpr Field<> kReceiveClockReference{At(0x9A), Bits{0, 1}};
constexpr u32 kBitClockFromSynthesiser = 3;

// A synthesiser divides this; the value is in its 1000ths.
constexpr u32 kSynthesiserDividend = 0x0C000000;
constexpr u32 kSynthesiserScale = 1000;

// In a synthesiser's control register.
constexpr u16 kSynthesiserRun = 0x11;
constexpr u16 kSynthesiserLoad = 0x04;

enum class MasterClockSource : u32 { SecondFixed, FirstFixed, Synthesiser };
constexpr Field<MasterClockSource> kMasterClockSource{At(0x78), Bits{6, 7}};
constexpr Reg kMasterClockControl = At(0x8E);
constexpr WideField kMasterClockSynthesiser{At(0x90), 24};
constexpr Field<> kMasterClockDivider{At(0x92), kHighByte};

struct MasterClockSetting {
    MasterClockSource source;
    u32 synthesiser = 0;  // 0 leaves it and the divider alone
    u8 divider = 0;
};

constexpr u32 kNoMasterClock = 0;
constexpr MasterClockSetting kMasterClocks[kLastMasterClock + 1] = {
    {MasterClockSource::Synthesiser},
    {MasterClockSource::Synthesiser, 0x1F4000, 0x0F},
    {MasterClockSource::Synthesiser, 0x177000, 0x0B},
    {MasterClockSource::Synthesiser, 0x14D555, 0x0A},
    {MasterClockSource::Synthesiser, 0x0FA000, 0x07},
    {MasterClockSource::FirstFixed},
    {MasterClockSource::SecondFixed},
};

struct PortState {
    SlotWidth width = SlotWidth::Bits16;
    u16 channels = 0;
    u32 masterClock = kNoMasterClock;
    bool usesMasterClock = false;

    // From the device tree.
    bool wordSelectProgrammable = false;
    bool wordSelectInverted = false;
    u8 wordSelectWidth = 0;
    u8 channelSwap = 0;
    u8 activeSlots = 0;
};

constinit PortState gPorts[kI2sPortCount];

bool IsPort(I2sPort port, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (port >= kI2sPortCount) {
        CamOsPrintf("[AUDIO HAL]Function - %s # %d - I2S ID = %d, error !] \n", caller, line, port);
    }
    return port < kI2sPortCount;
}

bool SetFormatBit(I2sPort port, Setting setting, const char* caller = __builtin_FUNCTION(),
                  int line = __builtin_LINE()) {
    if (!IsPort(port, caller, line)) {
        return false;
    }
    kPortBank.From(kPorts[port].format).Set(setting);
    return true;
}

void SwitchSynthesiser(Reg control, bool on) {
    constexpr u16 kMask = kSynthesiserRun | kSynthesiserLoad;
    if (!on) {
        kPortBank.Write(control, 0, kMask);
        return;
    }
    for (const u16 value : {kSynthesiserRun, kMask, kSynthesiserRun}) {
        kPortBank.Write(control, value, kMask);
    }
}

u8 ChannelSwap(u8 first, u8 second) {
    return (first != 0 ? 1 : 0) | (second != 0 ? 2 : 0);
}

bool _HalAudI2sSetClkRef(u32 reference) {
    if (reference > kReceiveClockReference.Mask()) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eI2sClkRef = %d, error !] \n", reference);
        return false;
    }
    kPortBank.Set(kReceiveClockReference, reference);
    return true;
}

}  // namespace

bool HalAudI2sSetWireMode(I2sPort port, bool ownClockWires) {
    if (ownClockWires && PortsShareClockWires()) {
        CamOsPrintf("[AUDIO HAL]Function - %s Only Support 4 WireMode - WireMode = %d, error !] \n", __func__,
                    ownClockWires);
        return false;
    }
    return port == kReceivePort || SetFormatBit(port, kBorrowsClockWires(!ownClockWires));
}

bool HalAudI2sSetFmt(I2sPort port, u32 format) {
    return format <= 1 && SetFormatBit(port, kFormat(format));
}

bool HalAudI2sSetTdmMode(I2sPort port, bool tdm) {
    return SetFormatBit(port, kTdm(tdm));
}

bool HalAudI2sSetMsMode(I2sPort port, ClockRole role) {
    return SetFormatBit(port, kDrivesClock(role == ClockRole::Master));
}

bool HalAudI2sSetWidth(I2sPort port, SlotWidth width) {
    if (width > SlotWidth::Bits32 || !SetFormatBit(port, kSlotWidth(width))) {
        return false;
    }
    gPorts[port].width = width;
    return true;
}

bool HalAudI2sSetChannel(I2sPort port, u16 count) {
    if (!IsPort(port) || (count != 2 && count != 4 && count != 8)) {
        return false;
    }
    if (count != 2) {
        SetFormatBit(port, kEightChannels(count == 8));
    }
    gPorts[port].channels = count;
    return true;
}

bool HalAudI2sSetMck(I2sPort port, u32 selection) {
    if (!IsPort(port) || selection > kLastMasterClock) {
        return false;
    }
    const MasterClockSetting& setting = kMasterClocks[selection];
    kPortBank.Set(kMasterClockSource, setting.source);
    if (setting.synthesiser != 0) {
        kPortBank.Set(kMasterClockSynthesiser.High(), setting.synthesiser >> 16);
        kPortBank.Set(kMasterClockSynthesiser.Low(), setting.synthesiser);
        kPortBank.Set(kMasterClockDivider, setting.divider);
    }
    gPorts[port].masterClock = selection;
    return true;
}

bool HalAudI2sSetTdmDetails(I2sPort port) {
    if (!IsPort(port)) {
        return false;
    }
    const PortState& state = gPorts[port];
    SetFormatBit(port, kWordSelectProgrammable(state.wordSelectProgrammable));
    SetFormatBit(port, kWordSelectInverted(state.wordSelectInverted));
    kPortBank.Set(kPorts[port].wordSelectWidth, state.wordSelectWidth);
    kPortBank.Set(kPorts[port].channelSwap, state.channelSwap);
    if (port == kTransmitPort) {
        kPortBank.Set(kTransmitActiveSlots, state.activeSlots);
    }
    return true;
}

bool HalAudI2sSetTdmSlotConfig(I2sPort port, u8 activeSlots, u8 channelSwap) {
    if (port == kTransmitPort) {
        kPortBank.Set(kTransmitActiveSlots, activeSlots);
        kPortBank.Set(kPorts[port].channelSwap, channelSwap);
    }
    return IsPort(port);
}

bool HalAudI2sSetRate(I2sPort port, Rate rate) {
    if (!IsPort(port) || gPorts[port].channels == 0) {
        return false;
    }
    if (!BaseRateIndex(rate)) {
        kPortBank.Set(kPorts[port].synthesiser, 0);
        return true;
    }
    const PortState& state = gPorts[port];
    const u32 slotBits = state.width == SlotWidth::Bits32 ? 32 : 16;
    const u32 bitClockKhz = kHzOfRate[rate] / 1000 * state.channels * slotBits;
    kPortBank.Set(kPorts[port].bitClockSource, kBitClockFromSynthesiser);
    kPortBank.Set(kPorts[port].synthesiser, kSynthesiserDividend / (bitClockKhz / 2) * kSynthesiserScale);
    return true;
}

bool HalAudCfgI2sIfPrivateCb(const I2sPrivateConfig& config) {
    return config.port == kReceivePort && _HalAudI2sSetClkRef(config.clockReference);
}

bool HalAudI2sEnableMck(I2sPort port, bool on) {
    if (!IsPort(port)) {
        return false;
    }
    if (on && gPorts[port].masterClock == kNoMasterClock) {
        return true;
    }
    gPorts[port].usesMasterClock = on;
    const bool neededByEither = gPorts[kReceivePort].usesMasterClock || gPorts[kTransmitPort].usesMasterClock;
    if (on || !neededByEither) {
        SwitchSynthesiser(kMasterClockControl, on);
    }
    return true;
}

bool HalAudI2sEnable(I2sPort port, bool on) {
    if (!IsPort(port)) {
        return false;
    }
    SwitchSynthesiser(kPorts[port].synthesiserControl, on);
    return true;
}

void ForgetMasterClockUsers() {
    for (PortState& port : gPorts) {
        port.usesMasterClock = false;
    }
}

void HalAudI2sSaveRxTdmWsPgm(u32 programmable) {
    gPorts[kReceivePort].wordSelectProgrammable = programmable != 0;
}

void HalAudI2sSaveRxTdmWsWidth(u32 width) {
    gPorts[kReceivePort].wordSelectWidth = static_cast<u8>(width);
}

void HalAudI2sSaveRxTdmWsInv(u32 inverted) {
    gPorts[kReceivePort].wordSelectInverted = inverted != 0;
}

void HalAudI2sSaveRxTdmChSwap(u8 first, u8 second) {
    gPorts[kReceivePort].channelSwap = ChannelSwap(first, second);
}

void HalAudI2sSaveTxTdmWsPgm(u32 programmable) {
    gPorts[kTransmitPort].wordSelectProgrammable = programmable != 0;
}

void HalAudI2sSaveTxTdmWsWidth(u32 width) {
    gPorts[kTransmitPort].wordSelectWidth = static_cast<u8>(width);
}

void HalAudI2sSaveTxTdmWsInv(u32 inverted) {
    gPorts[kTransmitPort].wordSelectInverted = static_cast<u8>(inverted) != 0;
}

void HalAudI2sSaveTxTdmChSwap(u8 first, u8 second) {
    gPorts[kTransmitPort].channelSwap = ChannelSwap(first, second);
}

void HalAudI2sSaveTxTdmActiveSlot(u32 slots) {
    gPorts[kTransmitPort].activeSlots = static_cast<u8>(slots);
}

}  // namespace vemo::audio

#include "audio/hal/pads.h"

#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {
namespace {

constexpr ZerkBank kChipTop = ZerkBank::Number(0x103C);
constexpr Reg kDigitalMicPads = At(0xF2);
constexpr Reg kI2sPads = At(0xC4);

// Where each mode lies in kI2sPads; the master clock's is at bit 0.
constexpr u32 kReceiveShift = 4;
constexpr u32 kTransmitShift = 8;
constexpr u32 kSharedShift = 12;

constexpr u32 kFourWireMode = 1;

struct Pads {
    u32 digitalMicMode = 5;
    u32 transmitMode = 6;
    u32 receiveMode = 7;
    u32 masterClockMode = 7;
    u32 sharedMode = 0;
    bool keepMasterClock = false;

    bool transmitInUse = false;
    bool receiveInUse = false;
};

constinit Pads gPads;

// Only the mode's own bits are touched, either way.
void SwitchMode(Reg reg, u32 bits, bool on) {
    kChipTop.Write(reg, on ? bits : 0, static_cast<u16>(bits));
}

void SwitchI2sPads(u32 bits, bool on) {
    SwitchMode(kI2sPads, bits, on);
    if (on || !(gPads.transmitInUse || gPads.receiveInUse || gPads.keepMasterClock)) {
        SwitchMode(kI2sPads, gPads.masterClockMode, on);
    }
}

}  // namespace

void HalAudPriSetPadMuxI2sTdmTx(u32 mode) {
    gPads.transmitMode = mode;
}

void HalAudPriSetPadMuxI2sTdmRx(u32 mode) {
    gPads.receiveMode = mode;
}

void HalAudPriSetPadMuxDmic(u32 mode) {
    gPads.digitalMicMode = mode;
}

void HalAudPriSetPadMuxMck(u32 mode) {
    gPads.masterClockMode = mode;
}

void HalAudPriSetPadMuxI2sMode(u32 mode) {
    gPads.sharedMode = mode;
}

void HalAudI2sSetKeepClk(u32 keep) {
    gPads.keepMasterClock = keep != 0;
}

void HalAudI2sSetPcmMode(u32) {}

bool PortsShareClockWires() {
    return gPads.sharedMode == kFourWireMode;
}

bool HalAudSetPadMux(PadGroup group, bool on) {
    switch (group) {
    case PadGroup::DigitalMic:
        SwitchMode(kDigitalMicPads, gPads.digitalMicMode, on);
        return true;
    case PadGroup::I2sTransmit:
        gPads.transmitInUse = on;
        SwitchI2sPads(gPads.transmitMode << kTransmitShift, on);
        return true;
    case PadGroup::I2sReceive:
        gPads.receiveInUse = on;
        SwitchI2sPads(gPads.receiveMode << kReceiveShift, on);
        return true;
    case PadGroup::I2sShared:
        gPads.transmitInUse = gPads.receiveInUse = on;
        SwitchI2sPads(gPads.sharedMode << kSharedShift, on);
        return true;
    }
    return false;
}

void ForgetPadUsers() {
    gPads.transmitInUse = gPads.receiveInUse = false;
}

}  // namespace vemo::audio

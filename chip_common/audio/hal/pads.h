// The pads of the I2S ports, the master clock and the digital microphone.
#pragma once

#include <vemo/types.h>

namespace vemo::audio {

enum class PadGroup : u32 { DigitalMic = 0, I2sTransmit = 1, I2sReceive = 2, I2sShared = 4 };

// Which pads the board has wired to each function.
void HalAudPriSetPadMuxI2sTdmTx(u32 mode);
void HalAudPriSetPadMuxI2sTdmRx(u32 mode);
void HalAudPriSetPadMuxDmic(u32 mode);
void HalAudPriSetPadMuxMck(u32 mode);
void HalAudPriSetPadMuxI2sMode(u32 mode);
// Whether the master clock keeps its pad while no port is in use.
void HalAudI2sSetKeepClk(u32 keep);
// The ports have no PCM mode of their own, so the board's setting is taken and has no effect.
void HalAudI2sSetPcmMode(u32 mode);

// In this mode the ports have four wires between them: one clock and one word select serve both.
bool PortsShareClockWires();

bool HalAudSetPadMux(PadGroup group, bool on);
void ForgetPadUsers();

}  // namespace vemo::audio

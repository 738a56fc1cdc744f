// The two I2S/TDM ports and their common master clock.
#pragma once

#include "audio/hal/rate.h"

namespace vemo::audio {

enum I2sPort : u32 { kReceivePort, kTransmitPort, kI2sPortCount };
enum class SlotWidth : u32 { Bits16, Bits32 };
enum class ClockRole : u32 { Master, Slave };

constexpr u32 kLastMasterClock = 6;

// What a device adds to the set-up of its port.
struct I2sPrivateConfig {
    I2sPort port;
    u32 clockReference;
};

// Each answers false, and writes nothing, for a value that the port does not have.
bool HalAudI2sSetWireMode(I2sPort port, bool ownClockWires);
bool HalAudI2sSetFmt(I2sPort port, u32 format);
bool HalAudI2sSetTdmMode(I2sPort port, bool tdm);
bool HalAudI2sSetMsMode(I2sPort port, ClockRole role);
bool HalAudI2sSetWidth(I2sPort port, SlotWidth width);
bool HalAudI2sSetChannel(I2sPort port, u16 count);
bool HalAudI2sSetMck(I2sPort port, u32 selection);
// Writes what the Save functions below have kept.
bool HalAudI2sSetTdmDetails(I2sPort port);
bool HalAudI2sSetTdmSlotConfig(I2sPort port, u8 activeSlots, u8 channelSwap);
// The bit clock, from the width and channel count that were set before.
bool HalAudI2sSetRate(I2sPort port, Rate rate);
bool HalAudCfgI2sIfPrivateCb(const I2sPrivateConfig& config);

bool HalAudI2sEnableMck(I2sPort port, bool on);
bool HalAudI2sEnable(I2sPort port, bool on);
void ForgetMasterClockUsers();

// Settings of the board.
void HalAudI2sSaveRxTdmWsPgm(u32 programmable);
void HalAudI2sSaveRxTdmWsWidth(u32 width);
void HalAudI2sSaveRxTdmWsInv(u32 inverted);
void HalAudI2sSaveRxTdmChSwap(u8 first, u8 second);
void HalAudI2sSaveTxTdmWsPgm(u32 programmable);
void HalAudI2sSaveTxTdmWsWidth(u32 width);
void HalAudI2sSaveTxTdmWsInv(u32 inverted);
void HalAudI2sSaveTxTdmChSwap(u8 first, u8 second);
void HalAudI2sSaveTxTdmActiveSlot(u32 slots);

}  // namespace vemo::audio

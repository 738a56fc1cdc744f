// The bridge between the chip's register bus and the VPU, and the pads of the firmware's UART.
//
// A bank at an unexpected address is reported and used. Without the bank a function touches nothing and answers false.
#pragma once

#include "vcodec/log.h"

namespace vemo::vcodec {

constexpr u32 kNoBank = 0xFFFFFFFF;

// Provided by the platform driver: the CPU address of one of the node's register banks, or kNoBank.
u32 CodecDevGetRegVirt(u32 index);

// Sets the bridge up and takes the VPU through a reset.
bool BridgePreset(bool firmwareUart);
// Whether the bridge's control block can be reached.
bool BridgePresent(LogRow row);
bool BridgeClearInterrupt();
// Stops the VPU, so that it no longer touches memory.
bool BridgeHoldVpu();
// The same for a VPU that hangs: its interrupt is cleared and masked first.
bool BridgeIsolateVpu();

bool FirmwareUartPadsPresent();
// Whether the board's pad mux gives the firmware's UART its two pads.
bool FirmwareUartPadsMuxed();
bool FirmwareUartRouted();
void RouteFirmwareUart(bool on);

}  // namespace vemo::vcodec

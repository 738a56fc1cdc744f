// The DDC bus to the sink's EDID and SCDC registers, over the software master or an I2C adapter as the board is wired.
// Addresses have the 8-bit form. The callers hold the driver semaphore.
#pragma once

#include <vemo/hdmitx.h>

#include <array>
#include <span>

namespace vemo::hdmitx {

using EdidBlock = std::array<u8, HDMITX_EDID_BLOCK_BYTES>;

// Takes the GPIOs or the adapter.
bool StartDdc();

bool ReadOverDdc(u8 address, u8 reg, std::span<u8> bytes);
bool WriteOverDdc(u8 address, u8 reg, std::span<const u8> bytes);

bool Vemo_HDMITx_EdidReadBlock(u32 number, EdidBlock& block);

// The driver itself has no use for SCDC while the transmitter stops at 340 MHz.
void Vemo_HDMITx_SetSCDCCapability(bool present);
bool Vemo_HDMITx_SCDCSetTmdsConfig(bool clockRatio40, bool scramble);
bool Vemo_HDMITx_SCDCAccessField(u8 offset, bool read, std::span<u8> bytes);

}  // namespace vemo::hdmitx

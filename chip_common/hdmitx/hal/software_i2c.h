// An I2C master on two GPIOs. It spins for the whole transfer, and drives the lines high rather than releasing them.
#pragma once

#include <vemo/types.h>

namespace vemo::hdmitx {

// Takes the two GPIOs and leaves the bus idle.
void StartSoftwareI2c();

// Sets the bus speed. False for one that the CPU's clock does not allow.
bool Vemo_HDMITx_AdjustDDCFreq(u32 speedKhz);
// The passes of the busy loop that make half a bit.
u32 Vemo_HDMITx_GetDDCDelayCount();
void Vemo_HDMITx_SetDDCDelayCount(u32 count);

enum class Ack { Given, Withheld };
enum class Direction : u8 { Write = 0, Read = 1 };

void WaitHalfBit();
void SendStart();
void SendStop();
Ack SendByte(u8 byte);
u8 ReceiveByte(Ack ack);

// A start and the 8-bit address, tried three times. Answers whether it was acknowledged.
bool AddressDevice(u8 address, Direction direction);

}  // namespace vemo::hdmitx

// The DDC bus as the upper layer sees it.
#include <vemo/hdmitx_ddc.h>

#include "hdmitx/hal/ddc.h"
#include "hdmitx/hal/software_i2c.h"

using namespace vemo::hdmitx;

// A null buffer passes only with a length of 0; with any other length the answer is 0, without
// going to the bus.
u32 i2cBurstReadBytes(u8 address, u8 reg, u8* data, u16 length) {
    return (data != nullptr || length == 0) && ReadOverDdc(address, reg, {data, length});
}

u32 i2cBurstWriteBytes(u8 address, u8 reg, const u8* data, u16 length) {
    return (data != nullptr || length == 0) && WriteOverDdc(address, reg, {data, length});
}

u32 i2cReadByte(u8 address, u8 reg, u8* byte) {
    return i2cBurstReadBytes(address, reg, byte, 1);
}

u32 i2cWriteByte(u8 address, u8 reg, u8 byte) {
    return i2cBurstWriteBytes(address, reg, &byte, 1);
}

void i2c_Delay() {
    WaitHalfBit();
}

void i2c_Start() {
    SendStart();
}

void i2c_Stop() {
    SendStop();
}

// Here 1 means that the byte was not acknowledged, whereas the burst calls answer 0 on failure.
u32 i2c_SendByte(u8 byte) {
    return SendByte(byte) == Ack::Withheld;
}

// Any nonzero argument acknowledges the byte.
u8 i2c_ReceiveByte(u8 acknowledge) {
    return ReceiveByte(acknowledge != 0 ? Ack::Given : Ack::Withheld);
}

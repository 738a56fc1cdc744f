/*
 * The DDC bus of the HDMI connector, for an upper layer that talks to the sink itself.
 *
 * Call order: the transmitter is initialised first, which takes the bus's GPIOs or its I2C adapter. Nothing here keeps
 * callers apart from one another, or from the driver's own reading of the EDID after a hot-plug.
 *
 * Every function needs thread context. Addresses have the 8-bit form.
 */
#ifndef VEMO_HDMITX_DDC_H
#define VEMO_HDMITX_DDC_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/** Read or write from register `reg` on, in whichever way the board is wired. 1 on success, 0 on failure. */
u32 i2cBurstReadBytes(u8 address, u8 reg, u8* data, u16 length);
u32 i2cBurstWriteBytes(u8 address, u8 reg, const u8* data, u16 length);
u32 i2cReadByte(u8 address, u8 reg, u8* byte);
u32 i2cWriteByte(u8 address, u8 reg, u8 byte);

/* The steps of a transfer, on a board that drives the bus through two GPIOs. They spin and never sleep. */

/** Waits for half a bit. */
void i2c_Delay(void);
void i2c_Start(void);
void i2c_Stop(void);
/** 0 when the byte was acknowledged, 1 when it was not. */
u32 i2c_SendByte(u8 byte);
/** Acknowledges the byte unless `acknowledge` is 0. */
u8 i2c_ReceiveByte(u8 acknowledge);

VEMO_END_DECLS

#endif

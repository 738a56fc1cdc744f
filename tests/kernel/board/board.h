/* vemo_board.ko: the clocks, GPIOs and I2C buses of the test board, as providers of the kernel's own frameworks. */
#pragma once

#include <linux/types.h>

/* A removal is safe after an addition that failed half-way or was never made. */
int AddClocks(void);
void RemoveClocks(void);
int AddGpios(void);
void RemoveGpios(void);
int AddI2cBuses(void);
void RemoveI2cBuses(void);

/* The far end of a GPIO: the level that the board puts on an input, and the level that it sees. */
void BoardDriveGpio(u32 gpio, bool level);
bool BoardGpioLevel(u32 gpio);

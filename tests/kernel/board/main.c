/*
 * Adds the clocks, GPIOs and I2C buses in that order, and removes them in reverse at unload or
 * after a failure.
 */
#include <linux/module.h>

#include "board.h"

/* Not marked __exit, because BoardInit calls it too. */
static void BoardExit(void) {
    RemoveI2cBuses();
    RemoveGpios();
    RemoveClocks();
}
module_exit(BoardExit);

static int __init BoardInit(void) {
    const int error = AddClocks() ?: AddGpios() ?: AddI2cBuses();
    if (error) {
        BoardExit();
    }
    return error;
}
module_init(BoardInit);

MODULE_LICENSE("GPL");

/* GPIOs, by their global numbers. */
#include <linux/bitops.h>
#include <linux/gpio.h>

#include <platform/board.h>

#include "companion.h"

/* A pad's number has eight bits. */
enum { kGpioCount = 256 };

/* Those that were requested here, as opposed to those that another driver holds. */
static DECLARE_BITMAP(heldGpios, kGpioCount);

static bool Exists(u32 gpio) {
    return gpio < kGpioCount && gpio_to_desc(gpio);
}

int CamGpioRequest(u32 gpio, const char* label) {
    if (!Exists(gpio)) {
        return -EINVAL;
    }
    const int error = gpio_request(gpio, label);
    if (!error) {
        set_bit(gpio, heldGpios);
    }
    return error == -EBUSY ? 0 : error;
}
EXPORT_SYMBOL_GPL(CamGpioRequest);

int camdriver_gpio_request(u32 gpio) {
    return CamGpioRequest(gpio, "vemo");
}
EXPORT_SYMBOL_GPL(camdriver_gpio_request);

void camdriver_gpio_free(u32 gpio) {
    if (gpio < kGpioCount && test_and_clear_bit(gpio, heldGpios)) {
        gpio_free(gpio);
    }
}
EXPORT_SYMBOL_GPL(camdriver_gpio_free);

int camdriver_gpio_direction_input(u32 gpio) {
    return Exists(gpio) ? gpio_direction_input(gpio) : -EINVAL;
}
EXPORT_SYMBOL_GPL(camdriver_gpio_direction_input);

int camdriver_gpio_direction_output(u32 gpio, int level) {
    return Exists(gpio) ? gpio_direction_output(gpio, level) : -EINVAL;
}
EXPORT_SYMBOL_GPL(camdriver_gpio_direction_output);

int camdriver_gpio_get(u32 gpio) {
    return Exists(gpio) ? gpio_get_value(gpio) : -EINVAL;
}
EXPORT_SYMBOL_GPL(camdriver_gpio_get);

int camdriver_gpio_to_irq(u32 gpio) {
    return Exists(gpio) ? gpio_to_irq(gpio) : -EINVAL;
}
EXPORT_SYMBOL_GPL(camdriver_gpio_to_irq);

int KDrv_GPIO_PadVal_Set(u8 pad, u32 mode) {
    /* Mode 0 is the pad's GPIO function, which the pin controller selects on a request. The others are its alone. */
    if (mode != 0) {
        return -EINVAL;
    }
    const bool held = test_bit(pad, heldGpios);
    const int error = camdriver_gpio_request(pad);
    if (!held) {
        camdriver_gpio_free(pad);
    }
    return error;
}
EXPORT_SYMBOL_GPL(KDrv_GPIO_PadVal_Set);

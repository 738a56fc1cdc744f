/* GPIOs 0 to 255, each of which can interrupt on either edge. */
#include <linux/gpio/driver.h>
#include <linux/irq.h>
#include <linux/irq_work.h>
#include <linux/module.h>

#include "board.h"

enum { kGpioCount = 256 };

typedef struct Pin {
    bool isOutput;
    bool outputLevel;
    bool inputLevel;
    unsigned int edges; /* IRQ_TYPE_EDGE_* */
    struct irq_work interrupt;
} Pin;

static Pin pins[kGpioCount];

bool BoardGpioLevel(u32 gpio) {
    return pins[gpio].isOutput ? pins[gpio].outputLevel : pins[gpio].inputLevel;
}
EXPORT_SYMBOL_GPL(BoardGpioLevel);

void BoardDriveGpio(u32 gpio, bool level) {
    Pin* pin = &pins[gpio];
    /* Setting the level that is already there is no edge. The input level is also stored while the
       pin is an output. */
    const bool changed = pin->inputLevel != level;
    pin->inputLevel = level;
    if (changed && (pin->edges & (level ? IRQ_TYPE_EDGE_RISING : IRQ_TYPE_EDGE_FALLING))) {
        /* The interrupt is raised later, in interrupt context, as generic_handle_domain_irq
           requires. Work that is still pending is not queued twice, so quick edges can merge into
           one interrupt. */
        irq_work_queue(&pin->interrupt);
    }
}
EXPORT_SYMBOL_GPL(BoardDriveGpio);

static int Get(struct gpio_chip* chip, unsigned int gpio) {
    return BoardGpioLevel(gpio);
}

static void Set(struct gpio_chip* chip, unsigned int gpio, int level) {
    pins[gpio].outputLevel = level;
}

static int MakeInput(struct gpio_chip* chip, unsigned int gpio) {
    pins[gpio].isOutput = false;
    return 0;
}

static int MakeOutput(struct gpio_chip* chip, unsigned int gpio, int level) {
    /* The level is stored first, so that the pin does not show an old level once it becomes an
       output. */
    Set(chip, gpio, level);
    pins[gpio].isOutput = true;
    return 0;
}

static int SetEdges(struct irq_data* irq, unsigned int edges) {
    pins[irqd_to_hwirq(irq)].edges = edges;
    return 0;
}

/* The kernel itself holds back an interrupt that arrives while it is disabled. */
static void IgnoreMasking(struct irq_data* irq) {}

static struct irq_chip irqChip = {
    .name = "test-gpio",
    .irq_set_type = SetEdges,
    .irq_mask = IgnoreMasking,
    .irq_unmask = IgnoreMasking,
    .flags = IRQCHIP_IMMUTABLE,
};

/* With base 0, a global GPIO number, an offset in the chip and an index into pins are the same
   number. */
static struct gpio_chip gpioChip = {
    .label = "test-gpio",
    .owner = THIS_MODULE,
    .base = 0,
    .ngpio = kGpioCount,
    .get = Get,
    .set = Set,
    .direction_input = MakeInput,
    .direction_output = MakeOutput,
    .irq = {.chip = &irqChip, .handler = handle_simple_irq},
};

/* Tells RemoveGpios whether there is a registered chip to take down. */
static bool added;

static void Interrupt(struct irq_work* work) {
    /* The Pin's distance from the start of pins is its hardware interrupt number: &pins[5] gives
       5. */
    generic_handle_domain_irq(gpioChip.irq.domain, container_of(work, Pin, interrupt) - pins);
}

int AddGpios(void) {
    for (int gpio = 0; gpio < kGpioCount; gpio++) {
        /* Must be ready before the chip is registered, since a consumer can ask for edges from
           then on. */
        init_irq_work(&pins[gpio].interrupt, Interrupt);
    }
    const int error = gpiochip_add_data(&gpioChip, NULL);
    added = !error;
    return error;
}

void RemoveGpios(void) {
    if (!added) {
        return;
    }
    for (int gpio = 0; gpio < kGpioCount; gpio++) {
        WARN(gpiochip_is_requested(&gpioChip, gpio), "GPIO %d was left requested\n", gpio);
        /* Waits for a queued Interrupt, which still needs the domain that gpiochip_remove takes
           away. */
        irq_work_sync(&pins[gpio].interrupt);
    }
    gpiochip_remove(&gpioChip);
}

/* I2C buses 0 to 7. One 256-byte EEPROM answers on all of them; no other address is acknowledged. */
#include <linux/i2c.h>
#include <linux/module.h>

#include "board.h"

enum { kBusCount = 8, kEepromAddress = 0x50 };

static u8 eeprom[256];
/* Kept between messages and shared by the buses. As a u8 it wraps from 255 to 0, so it stays
   inside eeprom. */
static u8 eepromPosition;

/* A write of 0x10, 0xAA, 0xBB sets the position to 0x10 and stores two bytes, leaving it at 0x12.
   Writing 0x10 alone and then reading two bytes returns 0xAA, 0xBB. */
static void TalkToEeprom(struct i2c_msg* message) {
    for (int i = 0; i < message->len; i++) {
        if (message->flags & I2C_M_RD) {
            message->buf[i] = eeprom[eepromPosition++];
        } else if (i == 0) {
            eepromPosition = message->buf[i];
        } else {
            eeprom[eepromPosition++] = message->buf[i];
        }
    }
}

static int Transfer(struct i2c_adapter* bus, struct i2c_msg* messages, int count) {
    for (int i = 0; i < count; i++) {
        if (messages[i].addr != kEepromAddress) {
            /* The messages before this one have already taken effect. */
            return -ENXIO;
        }
        TalkToEeprom(&messages[i]);
    }
    return count;
}

static u32 Functionality(struct i2c_adapter* bus) {
    return I2C_FUNC_I2C;
}

static const struct i2c_algorithm kAlgorithm = {.master_xfer = Transfer, .functionality = Functionality};

static struct i2c_adapter buses[kBusCount];
static int addedBuses;

int AddI2cBuses(void) {
    /* A bus that fails is not counted, so RemoveI2cBuses deletes just the registered ones, from
       the last to the first. */
    for (; addedBuses < kBusCount; addedBuses++) {
        struct i2c_adapter* bus = &buses[addedBuses];
        bus->owner = THIS_MODULE;
        bus->algo = &kAlgorithm;
        bus->nr = addedBuses;
        strscpy(bus->name, "test-i2c", sizeof(bus->name));
        const int error = i2c_add_numbered_adapter(bus);
        if (error) {
            return error;
        }
    }
    return 0;
}

void RemoveI2cBuses(void) {
    while (addedBuses > 0) {
        i2c_del_adapter(&buses[--addedBuses]);
    }
}

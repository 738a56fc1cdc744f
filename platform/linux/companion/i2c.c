/* I2C buses. */
#include <linux/i2c.h>

#include <platform/board.h>

#include "companion.h"

/* Sends lists of messages over a kernel I2C adapter and carries a short closing write over into
   the next transfer. CamI2cOpen takes a reference to the bus, which CamI2cClose gives back. In
   between, CamI2cTransfer converts the messages, puts the kept write in front, and then replaces
   or drops it according to the result. That state sits in the adapter record without a lock, so
   calls on one record must come one at a time. */
enum { kMaxPrefixBytes = 4 };

/*
 * The kernel ends every transfer with a stop condition, which makes a device forget a write that was marked
 * CAM_I2C_NO_STOP (a display's segment pointer). Such a write is therefore sent again at the head of the next transfer.
 */
struct CamI2cAdapter {
    struct i2c_adapter* bus;
    bool hasPrefix;
    struct i2c_msg prefix;
    u8 prefixData[kMaxPrefixBytes];
};

CamI2cAdapter* CamI2cOpen(u32 bus) {
    CamI2cAdapter* adapter = kzalloc(sizeof(*adapter), GFP_KERNEL);
    if (!adapter) {
        return NULL;
    }
    adapter->bus = i2c_get_adapter(bus);
    if (!adapter->bus) {
        kfree(adapter);
        return NULL;
    }
    return adapter;
}
EXPORT_SYMBOL_GPL(CamI2cOpen);

void CamI2cClose(CamI2cAdapter* adapter) {
    if (adapter) {
        i2c_put_adapter(adapter->bus);
        kfree(adapter);
    }
}
EXPORT_SYMBOL_GPL(CamI2cClose);

static struct i2c_msg KernelMessage(const CamI2cMessage* message) {
    return (struct i2c_msg){
        .addr = message->address,
        .flags = message->flags & CAM_I2C_READ ? I2C_M_RD : 0,
        .len = message->length,
        .buf = message->data,
    };
}

static void KeepAsPrefix(CamI2cAdapter* adapter, const CamI2cMessage* last) {
    /* The flags must equal CAM_I2C_NO_STOP exactly, so a read with that flag is not kept, nor is a
       write of more than 4 bytes. */
    adapter->hasPrefix = last->flags == CAM_I2C_NO_STOP && last->length <= kMaxPrefixBytes;
    if (adapter->hasPrefix) {
        adapter->prefix = KernelMessage(last);
        /* memcpy() returns its destination, so the prefix points at the adapter's copy and the
           caller's buffer may go after the call. */
        adapter->prefix.buf = memcpy(adapter->prefixData, last->data, last->length);
    }
}

int CamI2cTransfer(CamI2cAdapter* adapter, CamI2cMessage* messages, u32 count) {
    if (!adapter || count == 0) {
        return -EINVAL;
    }
    /* Both a count and an offset: with a prefix and two messages, three slots are sent and the
       messages take slots 1 and 2. */
    const int prefixes = adapter->hasPrefix;
    struct i2c_msg* transfer = kcalloc(prefixes + count, sizeof(*transfer), GFP_KERNEL);
    if (!transfer) {
        return -ENOMEM;
    }
    if (adapter->hasPrefix) {
        transfer[0] = adapter->prefix;
    }
    for (u32 i = 0; i < count; i++) {
        transfer[prefixes + i] = KernelMessage(&messages[i]);
    }
    const int sent = i2c_transfer(adapter->bus, transfer, prefixes + count);
    kfree(transfer);

    /* A negative result is passed on, and a transfer that stopped partway becomes -EIO. */
    if (sent != prefixes + count) {
        adapter->hasPrefix = false;
        return sent < 0 ? sent : -EIO;
    }
    KeepAsPrefix(adapter, &messages[count - 1]);
    return count;
}
EXPORT_SYMBOL_GPL(CamI2cTransfer);

/* vemo_platform.ko: the platform interface on a real kernel. */
#include <linux/dma-mapping.h>
#include <linux/platform_device.h>

#include <platform/client.h>

#include "companion.h"

/* Brings up the bus mapping, the shared class and the DMA device in that order, and takes them
   down in reverse on exit or when a later step fails. The device made here is the one that
   contiguous memory is allocated from and freed to, so it has to outlive every such block. */
struct module* clientModule;
struct device* dmaDevice;

void CamSetClientModule(struct module* client) {
    clientModule = client;
}
EXPORT_SYMBOL_GPL(CamSetClientModule);

static int CreateDmaDevice(void) {
    const struct platform_device_info info = {
        .name = KBUILD_MODNAME,
        .id = PLATFORM_DEVID_NONE,
        .dma_mask = DMA_BIT_MASK(32),
    };
    /* Registered to have a device for the DMA API. The 32-bit mask keeps its addresses within the
       u32 that CamOsDirectMemAlloc hands out. */
    struct platform_device* device = platform_device_register_full(&info);
    if (IS_ERR(device)) {
        return PTR_ERR(device);
    }
    dmaDevice = &device->dev;
    return 0;
}

static int __init CompanionInit(void) {
    int error = MapBus();
    if (error) {
        return error;
    }
    error = CreateSharedClass();
    if (error) {
        goto unmapBus;
    }
    error = CreateDmaDevice();
    if (error) {
        goto destroyClass;
    }
    return 0;

/* The labels fall through, so a failed DMA device undoes the class and then the bus. */
destroyClass:
    DestroySharedClass();
unmapBus:
    UnmapBus();
    return error;
}
module_init(CompanionInit);

static void __exit CompanionExit(void) {
    /* Must come first: the blocks are freed through the device that the next step unregisters. */
    ReleaseDirectBlocks();
    platform_device_unregister(to_platform_device(dmaDevice));
    DestroySharedClass();
    UnmapBus();
}
module_exit(CompanionExit);

MODULE_DESCRIPTION("Kernel services for the vemo driver");
MODULE_LICENSE("GPL");

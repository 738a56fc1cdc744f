/* The mapping of the chip's registers. */
#include <linux/io.h>

#include <platform/bus.h>

#include "companion.h"

/* Maps blocks of chip registers, shifting each address by the distance between the bus's usual
   place and register_base; MapBus has to succeed before CamBusWindow is used. */
static uint registerBase = CAM_BUS_PHYSICAL;
module_param_named(register_base, registerBase, uint, 0444);
MODULE_PARM_DESC(register_base, "Physical address of the register bus; the other register blocks move with it");

u8* CamBusWindow;
EXPORT_SYMBOL_GPL(CamBusWindow);

void* CamIoMap(u32 physical, u32 size) {
    /* With registerBase 0x1000 above CAM_BUS_PHYSICAL, a block asked for at CAM_BUS_PHYSICAL +
       0x200 is mapped at registerBase + 0x200. */
    return (void __force*)ioremap(physical - CAM_BUS_PHYSICAL + registerBase, size);
}
EXPORT_SYMBOL_GPL(CamIoMap);

void CamIoUnmap(void* mapping) {
    if (mapping) {
        iounmap((void __iomem __force*)mapping);
    }
}
EXPORT_SYMBOL_GPL(CamIoUnmap);

int MapBus(void) {
    CamBusWindow = CamIoMap(CAM_BUS_PHYSICAL, CAM_BUS_SIZE);
    return CamBusWindow ? 0 : -ENOMEM;
}

void UnmapBus(void) {
    CamIoUnmap(CamBusWindow);
}

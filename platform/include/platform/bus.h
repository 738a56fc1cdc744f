/*
 * The register bus, by the CPU's view of it: 32-bit numbers from CAM_BUS_BASE on, which are never pointers.
 * Any context. Each platform's <platform/access.h> provides, for N = 8, 16 and 32:
 *
 *     uN   CamBusReadN(u32 address);              void CamBusWriteN(u32 address, uN value);
 *     uN   CamIoReadN(const volatile void* at);   void CamIoWriteN(volatile void* at, uN value);
 *     void CamOsPreemptionPoint(void);            a place where the host may switch threads; free on the chip
 */
#ifndef PLATFORM_BUS_H
#define PLATFORM_BUS_H

#include <vemo/types.h>

#define CAM_BUS_BASE 0xFD000000u
#define CAM_BUS_PHYSICAL 0x1F000000u
#define CAM_BUS_SIZE 0x00800000u

VEMO_BEGIN_DECLS

/*
 * Maps registers for CamIoRead and CamIoWrite, or answers NULL. Only for blocks outside the bus, and for addresses
 * that are handed to another module: the bus itself is always mapped. Thread context.
 */
void* CamIoMap(u32 physical, u32 size);
void CamIoUnmap(void* mapping);

VEMO_END_DECLS

#include <platform/access.h>

#endif

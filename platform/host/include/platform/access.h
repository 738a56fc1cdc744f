/* Register access on the host: each goes to the chip model and moves the virtual clock. Include <platform/bus.h>. */
#ifndef PLATFORM_ACCESS_H
#define PLATFORM_ACCESS_H

VEMO_BEGIN_DECLS

u8 CamBusRead8(u32 address);
u16 CamBusRead16(u32 address);
u32 CamBusRead32(u32 address);
void CamBusWrite8(u32 address, u8 value);
void CamBusWrite16(u32 address, u16 value);
void CamBusWrite32(u32 address, u32 value);

u8 CamIoRead8(const volatile void* at);
u16 CamIoRead16(const volatile void* at);
u32 CamIoRead32(const volatile void* at);
void CamIoWrite8(volatile void* at, u8 value);
void CamIoWrite16(volatile void* at, u16 value);
void CamIoWrite32(volatile void* at, u32 value);

void CamOsPreemptionPoint(void);

VEMO_END_DECLS

#endif

/* Register access on the chip: one load or store. Include <platform/bus.h>. */
#ifndef PLATFORM_ACCESS_H
#define PLATFORM_ACCESS_H

VEMO_BEGIN_DECLS

/* The companion module's mapping of the whole bus. */
extern u8* CamBusWindow;

#define CAM_DEFINE_ACCESS(bits)                                             \
    static inline u##bits CamIoRead##bits(const volatile void* at) {        \
        return *(const volatile u##bits*)at;                                \
    }                                                                       \
    static inline void CamIoWrite##bits(volatile void* at, u##bits value) { \
        *(volatile u##bits*)at = value;                                     \
    }                                                                       \
    static inline u##bits CamBusRead##bits(u32 address) {                   \
        return CamIoRead##bits(CamBusWindow + (address - CAM_BUS_BASE));    \
    }                                                                       \
    static inline void CamBusWrite##bits(u32 address, u##bits value) {      \
        CamIoWrite##bits(CamBusWindow + (address - CAM_BUS_BASE), value);   \
    }

CAM_DEFINE_ACCESS(8)
CAM_DEFINE_ACCESS(16)
CAM_DEFINE_ACCESS(32)
#undef CAM_DEFINE_ACCESS

static inline void CamOsPreemptionPoint(void) {}

VEMO_END_DECLS

#endif

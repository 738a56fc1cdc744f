/* The handle of the ISP driver and its callback slots. <vemo/isp.h> has the call order. */
#ifndef VEMO_ISP_HANDLE_H
#define VEMO_ISP_HANDLE_H

#include <vemo/types.h>

typedef enum IspIrqWqSlot {
    ISP_IRQ_WQ_FRAME_DONE,
    ISP_IRQ_WQ_FRAME_START,
    ISP_IRQ_WQ_IMAGE_STORE_DONE, /* never raised on this chip */
    ISP_IRQ_WQ_HDR_RAW_FETCH_DONE,
    ISP_IRQ_WQ_IMAGE_STORE_LINE_HIT,
    ISP_IRQ_WQ_RAW_STORE_DONE,
    ISP_IRQ_WQ_HDR_RAW_STORE_DONE,
    ISP_IRQ_WQ_SLOT_COUNT,
} IspIrqWqSlot;

/*
 * The event word is 0 unless its interrupt saw a frame done. Then it is the sum of the fence of read DMA 0, the
 * channel (the low five bits of the fence of read DMA 1) and the frame's processing time in units of 100 us.
 */
enum { kIspEventChannelShift = 16, kIspEventTimeShift = 20 };

/* Runs in the driver's thread, one at a time, in the order of the interrupts. */
typedef void (*IspCallback)(void* data, u32 eventWord);

typedef struct IspCallbackSlot {
    IspCallback function;
    void* data;
} IspCallbackSlot;

typedef struct IspHalHandle IspHalHandle;

/* Callers only read it. */
typedef struct IspDrvHandle {
    IspHalHandle* hal;    /* the register layer; null while the driver is not open */
    BusAddr statsDmaAddr; /* the bound statistics buffer */
    u8* statsCpuAddr;     /* null while none is bound */
    IspCallbackSlot slots[ISP_IRQ_WQ_SLOT_COUNT];
} IspDrvHandle;
VEMO_ASSERT_SIZE32(IspDrvHandle, 68);

static inline bool DrvIsp_IsOpen(const IspDrvHandle* handle) {
    return handle && handle->hal;
}

#endif

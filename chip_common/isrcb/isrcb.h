// The interrupt-callback registry: how a component hears of an interrupt source whose handler is another's.
#pragma once

#include <vemo/types.h>

// Sources come in runs, each named by its first id; the functions below pick one of a run.
enum ISRCB_ID : u32 {
    ISRCB_ID_VIF_WDMA_DONE_LOW = 0,        // port 0 of pipes 0-3
    ISRCB_ID_SENSOR_FRAME_DONE_LOW = 4,    // sensors 0-3
    ISRCB_ID_VIF_FRAME_START = 8,          // channels 0-15
    ISRCB_ID_VIF_LINE_HIT = 24,            // channels 0-15: the sensor's frame end
    ISRCB_ID_VIF_WDMA_DONE_HIGH = 40,      // port 0 of pipes 4-7, then port 1 of pipes 0-7
    ISRCB_ID_SENSOR_FRAME_DONE_HIGH = 52,  // sensors 4-7
    ISRCB_ID_VIF_FIFO_FULL = 56,           // groups 0-3
    ISRCB_ID_COUNT = 60,
};

// Runs in the hard-interrupt context of the source's handler: it must not sleep, and must return quickly.
using ISRCB_Callback = void (*)(u32 argument);

struct ISRCB_Slot;
using ISRCB_Handle = ISRCB_Slot*;

// Takes the first free slot of the source. Null when all eight are taken or there is no such source.
ISRCB_Handle ISRCB_RegisterCallback(ISRCB_ID id, ISRCB_Callback callback, u32 argument);

// A null handle does nothing. A call that has begun on another CPU may still be running afterwards.
void ISRCB_UnRegisterCallback(ISRCB_Handle handle);

// Calls the source's callbacks in slot order. For the handler that owns the source.
void ISRCB_Proc(ISRCB_ID id);

namespace vemo::isrcb {

constexpr u32 kLowRunLength = 4;

// `ring` is pipe + 8 * port.
constexpr ISRCB_ID WdmaDone(u32 ring) {
    return ISRCB_ID{ring < kLowRunLength ? ISRCB_ID_VIF_WDMA_DONE_LOW + ring
                                         : ISRCB_ID_VIF_WDMA_DONE_HIGH + ring - kLowRunLength};
}

constexpr ISRCB_ID SensorFrameDone(u32 sensor) {
    return ISRCB_ID{sensor < kLowRunLength ? ISRCB_ID_SENSOR_FRAME_DONE_LOW + sensor
                                           : ISRCB_ID_SENSOR_FRAME_DONE_HIGH + sensor - kLowRunLength};
}

constexpr ISRCB_ID FrameStart(u32 channel) {
    return ISRCB_ID{ISRCB_ID_VIF_FRAME_START + channel};
}

constexpr ISRCB_ID LineHit(u32 channel) {
    return ISRCB_ID{ISRCB_ID_VIF_LINE_HIT + channel};
}

constexpr ISRCB_ID FifoFull(u32 group) {
    return ISRCB_ID{ISRCB_ID_VIF_FIFO_FULL + group};
}

}  // namespace vemo::isrcb

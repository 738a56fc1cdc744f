// The register side of the display's interrupts. Everything here goes straight to the bus and works in any context.
#pragma once

#include "disp/hal/objects.h"

namespace vemo::disp {

// The display's lines, in the order of its device-tree node.
enum IrqLine : u32 { kLineVideo0, kLineVideo1, kLineTop0, kLineTop1, kLineVgaHotPlug, kIrqLineCount };

enum IrqType : u32 {
    kIrqVsync = VEMO_DISP_IRQ_VSYNC,
    kIrqVde = 0x2,
    kIrqVdeFalling = 0x100,
    kIrqVdeRising = 0x200,
    kIrqVsyncFalling = 0x400,
    kIrqVsyncRising = 0x800,
    kIrqVgaPlugged = 0x1000,
    kIrqVgaUnplugged = 0x2000,
    kIrqDmaActive = 0x4000,
    kIrqDmaDone = VEMO_DISP_IRQ_DMA_DONE,
};

// The parameter is a u32: in for an Enable, out for the others, none for a Clear. TimeZoneStatus fills its record.
enum class IrqOperation : u32 {
    Enable,
    GetFlag,
    Clear,
    GetLine,
    DmaEnable,
    DmaGetFlag,
    DmaClear,
    DmaGetLine,
    TimeZoneSupported,
    TimeZoneGetLine,
    TimeZoneEnable,
    TimeZoneGetFlag,
    TimeZoneClear,
    TimeZoneStatus,
    VgaHotPlugSupported,
    VgaHotPlugGetLine,
    VgaHotPlugEnable,
    VgaHotPlugGetFlag,
    VgaHotPlugClear,
    VgaHotPlugStatus,
};

// What the last flag read found, and when each edge was last seen on the monotonic clock.
struct TimeZoneStatus {
    u32 flags;
    u64 vsyncRisingUs;
    u64 vsyncFallingUs;
    u64 vdeRisingUs;
    u64 vdeFallingUs;
};

struct HalDispIrqIoctlConfig {
    IrqOperation operation;
    u32 types;       // IrqType bits
    const Ctx* ctx;  // a device, or the DMA standing for its source device
    void* parameter = nullptr;
};

bool HalDispIrqIoCtl(const HalDispIrqIoctlConfig& request);

}  // namespace vemo::disp

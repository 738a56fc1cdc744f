/*
 * The display engine: two devices (a timing generator each, feeding HDMI, VGA, CVBS or a panel), four video layers
 * with their input ports (windows), and one write-back DMA.
 *
 * Call order:
 *   VEMO_DISP_InitPanelConfig                  unless only VEMO_DISP_TIMING_USER is used
 *   VEMO_DISP_DeviceCreateInstance, VEMO_DISP_SetRegAccessConfig
 *   VEMO_DISP_DeviceAddOutInterface, VEMO_DISP_DeviceSetOutputTiming, VEMO_DISP_DeviceEnable
 *   VEMO_DISP_VideoLayerCreateInstance, VEMO_DISP_VideoLayerBind, VEMO_DISP_VideoLayerSetAttr
 *   VEMO_DISP_InputPortCreateInstance, VEMO_DISP_InputPortSetAttr, VEMO_DISP_InputPortEnable
 *   per frame: VEMO_DISP_InputPortFlip for each port, VEMO_DISP_SetRegFlipConfig, VEMO_DISP_SetRegWaitDoneConfig,
 *              then kick the command queue off (the display never does)
 *   the destroy functions, in any order
 *
 * Register writes are collected per device and reach the hardware at VEMO_DISP_SetRegFlipConfig, unless the device was
 * switched to VEMO_DISP_ACCESS_CPU.
 *
 * Every VEMO_DISP_ function returns 1 on success and 0 on failure. A null record, a null out pointer and a handle of
 * the wrong kind are refused. The interrupt flag, clear and enable functions may be called in an interrupt handler;
 * all others may sleep. The caller serialises creation and destruction against every other call.
 */
#ifndef VEMO_DISP_H
#define VEMO_DISP_H

#include <vemo/disp_types.h>

VEMO_BEGIN_DECLS

/* Devices */

/** Replaces the table of timings by 1 to 31 entries, which are copied. The first valid entry of an id is used. */
s32 VEMO_DISP_InitPanelConfig(const VemoDispPanelConfig* panels, u8 count);

/** Does nothing: the display needs no memory map. */
s32 VEMO_DISP_InitMmapConfig(void);

/** Creates device 0 or 1 and starts the display clocks. `allocator` must not be null but is not used. */
s32 VEMO_DISP_DeviceCreateInstance(const void* allocator, u32 deviceId, VemoDispHandle* device);

/** Destroys a device; layers and the DMA lose their link to it. The last device stops the display clocks. */
s32 VEMO_DISP_DeviceDestroyInstance(VemoDispHandle device);

/** Shows the picture, or with 0 paints the display window black. */
s32 VEMO_DISP_DeviceEnable(VemoDispHandle device, u8 enable);

/** Sets the colour around the display window; its three components are the low three bytes. */
s32 VEMO_DISP_DeviceSetBackGroundColor(VemoDispHandle device, u32 color);

/** Routes the device to one VemoDispInterface, or to HDMI and VGA together. Replaces the earlier choice. */
s32 VEMO_DISP_DeviceAddOutInterface(VemoDispHandle device, u32 interfaces);

/** Programs the timing for the device's interface and loads the PQ source that matches it. */
s32 VEMO_DISP_DeviceSetOutputTiming(VemoDispHandle device, u32 unused, const VemoDispDeviceTimingInfo* timing);

/** Applies the three colour gains. */
s32 VEMO_DISP_DeviceSetColorTempeture(VemoDispHandle device, const VemoDispColorTemp* temperature);

/** Accepted and ignored: the CVBS output has no parameters on this chip. */
s32 VEMO_DISP_DeviceSetCvbsParam(VemoDispHandle device, const VemoDispCvbsParam* param);

/**
 * Apply the picture controls of an output, or read back the last ones set. The matrix must be BYPASS or one of the two
 * conversions to RGB; it is overridden once a PQ bin has supplied its own.
 */
s32 VEMO_DISP_DeviceSetHdmiParam(VemoDispHandle device, const VemoDispPictureParam* param);
s32 VEMO_DISP_DeviceGetHdmiParam(VemoDispHandle device, VemoDispPictureParam* param);
s32 VEMO_DISP_DeviceSetLcdParam(VemoDispHandle device, const VemoDispPictureParam* param);
s32 VEMO_DISP_DeviceGetLcdParam(VemoDispHandle device, VemoDispPictureParam* param);
s32 VEMO_DISP_DeviceSetVgaParam(VemoDispHandle device, const VemoDispVgaParam* param);
s32 VEMO_DISP_DeviceGetVgaParam(VemoDispHandle device, VemoDispVgaParam* param);

/** Sets the gamma curves, which are copied. Enabling needs VEMO_DISP_GAMMA_POINTS entries. */
s32 VEMO_DISP_DeviceSetGammaParam(VemoDispHandle device, const VemoDispGammaParam* param);

/** Notes that `destination` mirrors `source`. The hardware path is the write-back DMA. */
s32 VEMO_DISP_DeviceAttach(VemoDispHandle source, VemoDispHandle destination);

/** Not supported by this chip: always fails. */
s32 VEMO_DISP_DeviceDetach(VemoDispHandle source, VemoDispHandle destination);

/** Not supported by this chip: always fails. */
s32 VEMO_DISP_DeviceSetTimeZoneConfig(VemoDispHandle device, const VemoDispTimeZoneConfig* config);

/** Gives the VemoDispTimeZone of the last time-zone interrupt: NONE before the first, then FRONT_PORCH. */
s32 VEMO_DISP_DeviceGetTimeZone(VemoDispHandle device, u32* zone);

/** Describes the current timing. The record is cleared on failure. */
s32 VEMO_DISP_DeviceGetDisplayInfo(VemoDispHandle device, VemoDispDisplayInfo* info);

/** Gives the handle of device 0 or 1, or null (with success) when that device does not exist. */
s32 VEMO_DISP_DeviceGetInstance(u32 deviceId, VemoDispHandle* device);

/** Runs one VemoDispPqFlag step. `device` may be null except for VEMO_DISP_PQ_PROCESS. */
s32 VEMO_DISP_DeviceSetPqConfig(VemoDispHandle device, const VemoDispPqConfig* config);

/** Gives the number of devices. */
s32 VEMO_DISP_DeviceGetHwCount(u32* count);

/** Store and read the settings of device 0 or 1; the device need not exist yet. */
s32 VEMO_DISP_DeviceSetConfig(u32 deviceId, const VemoDispDeviceConfig* config);
s32 VEMO_DISP_DeviceGetConfig(u32 deviceId, VemoDispDeviceConfig* config);

/* Video layers. Layers 0 and 2 have 16 windows, layers 1 and 3 one. */

/** Creates layer 0 to 3. `allocator` must not be null but is not used. */
s32 VEMO_DISP_VideoLayerCreateInstance(const void* allocator, u32 layerId, VemoDispHandle* layer);

/** Destroys a layer. Its ports stay valid handles but no longer reach the hardware. */
s32 VEMO_DISP_VideoLayerDestoryInstance(VemoDispHandle layer);

/** Does nothing: a layer shows whenever one of its ports is enabled. */
s32 VEMO_DISP_VideoLayerEnable(VemoDispHandle layer, u8 enable);

/** Binds an unbound layer to a device. Device 0 takes layers 0 and 1 only. */
s32 VEMO_DISP_VideoLayerBind(VemoDispHandle layer, VemoDispHandle device);

/** Undoes the binding to that device. */
s32 VEMO_DISP_VideoLayerUnBind(VemoDispHandle layer, VemoDispHandle device);

/** Sets the layer's size. Call it after the device's timing is set. */
s32 VEMO_DISP_VideoLayerSetAttr(VemoDispHandle layer, const VemoDispVideoLayerAttr* attr);

/** Not supported by this chip: always fails. */
s32 VEMO_DISP_VideoLayerCheckBufferFired(VemoDispHandle layer);

/** Gives the number of layers. */
s32 VEMO_DISP_VideoLayerGetHwCount(u32* count);

/* Input ports. They reach the hardware only while their layer is bound to a device. */

/** Creates a window of a layer, switched off. `allocator` must not be null but is not used. */
s32 VEMO_DISP_InputPortCreateInstance(const void* allocator, VemoDispHandle layer, u32 portId, VemoDispHandle* port);

/** Destroys a port. Disable it first: its window is left as it is. */
s32 VEMO_DISP_InputPortDestroyInstance(VemoDispHandle port);

/** Shows a frame from the next register flip on. Allocates nothing. */
s32 VEMO_DISP_InputPortFlip(VemoDispHandle port, const VemoDispVideoFrame* frame);

/** Switches the window on or off. */
s32 VEMO_DISP_InputPortEnable(VemoDispHandle port, u8 enable);

/** Places the window and gives the source size. A smaller source is scaled up; a larger one is never scaled down. */
s32 VEMO_DISP_InputPortSetAttr(VemoDispHandle port, const VemoDispInputPortAttr* attr);

/** Not supported by this chip: these four always fail. */
s32 VEMO_DISP_InputPortShow(VemoDispHandle port);
s32 VEMO_DISP_InputPortHide(VemoDispHandle port);
s32 VEMO_DISP_InputPortAttrBegin(VemoDispHandle port);
s32 VEMO_DISP_InputPortAttrEnd(VemoDispHandle port);

/**
 * Rotates by 0, 90 or 270 degrees through on-chip memory (see VEMO_DISP_InputPortSetImiAddr). Only one window of a
 * layer can rotate at a time. Call it after VEMO_DISP_InputPortSetAttr and before VEMO_DISP_InputPortSetCropAttr.
 * A refused rotation, 180 degrees among them, changes nothing: a window that rotates keeps its angle and the engine.
 */
s32 VEMO_DISP_InputPortRotate(VemoDispHandle port, const VemoDispRotateConfig* config);

/**
 * Shows only this part of the source; its size becomes the size that the window scales up from. All four values must
 * be even. An odd crop fails and is not kept, so the frames flipped after it are placed and sized by the crop before
 * it (without one, by the source of VEMO_DISP_InputPortSetAttr), never by the refused one.
 */
s32 VEMO_DISP_InputPortSetCropAttr(VemoDispHandle port, const VemoDispRect* crop);

/** Makes the single-window layer beside this port's layer read from a ring of lines. */
s32 VEMO_DISP_InputPortSetRingBuffAttr(VemoDispHandle port, const VemoDispRingBuffAttr* attr);

/** Gives the number of ports of layer 0 to 3; 0 on failure. */
s32 VEMO_DISP_InputPortGetHwCount(u32 layerId, u32* count);

/** Places the rotation buffers of all ports in on-chip memory; each needs 24 bytes a line, lines rounded up to 256. */
s32 VEMO_DISP_InputPortSetImiAddr(VemoDispHandle port, u32 address);

/* Write-back DMA */

/** Creates DMA 0. `allocator` is not used. */
s32 VEMO_DISP_DmaCreateInstance(const void* allocator, u32 dmaId, VemoDispHandle* dma);

/** Stops the DMA's clock and destroys it. */
s32 VEMO_DISP_DmaDestoryInstance(VemoDispHandle dma);

/** Captures one device for the other. A record that lacks either device succeeds and binds nothing. */
s32 VEMO_DISP_DmaBind(VemoDispHandle dma, const VemoDispDmaBindConfig* config);

/** Stops the capture. The record names the bound devices, or lacks one to unbind whatever is bound. */
s32 VEMO_DISP_DmaUnBind(VemoDispHandle dma, const VemoDispDmaBindConfig* config);

/** Sets formats, sizes and the mode of a bound DMA. The input size must not be 0. */
s32 VEMO_DISP_DmaSetAttr(VemoDispHandle dma, const VemoDispDmaAttr* attr);

/** Gives a bound DMA its buffer and starts or stops the capture. */
s32 VEMO_DISP_DmaSetBufferAttr(VemoDispHandle dma, const VemoDispDmaBufferAttr* attr);

/*
 * Interrupts. The caller requests a device's vertical-sync line and the DMA's line itself. The DMA's line is that of
 * its source device's time-zone interrupt, which the display holds with IRQF_SHARED | IRQF_ONESHOT.
 */

/** Unmask or mask the interrupt; `irq` must be the number that the functions below give. */
s32 VEMO_DISP_EnableDevIrq(VemoDispHandle device, u32 irq, u8 enable);
s32 VEMO_DISP_EnableDmaIrq(VemoDispHandle dma, u32 irq, u8 enable);

/** Acknowledge what the matching flag function reported. */
s32 VEMO_DISP_ClearDevInterrupt(VemoDispHandle device, const VemoDispIrqFlag* flag);
s32 VEMO_DISP_ClearDmaInterrupt(VemoDispHandle dma, const VemoDispIrqFlag* flag);

/** Read whether the interrupt is pending. */
s32 VEMO_DISP_GetDevIrqFlag(VemoDispHandle device, VemoDispIrqFlag* flag);
s32 VEMO_DISP_GetDmaIrqFlag(VemoDispHandle dma, VemoDispIrqFlag* flag);

/** Give the Linux interrupt number. The DMA has one only while it is bound. */
s32 VEMO_DISP_GetDevIrq(VemoDispHandle device, u32* irq);
s32 VEMO_DISP_GetDmaIrq(VemoDispHandle dma, u32* irq);
s32 VEMO_DISP_GetDevIrqById(u32 deviceId, u32* irq);

/* Register access. A layer or port stands for the device it is bound to; the DMA has a stream of its own. */

/** Chooses how registers are written. The choice outlives the device. */
s32 VEMO_DISP_SetRegAccessConfig(VemoDispHandle object, const VemoDispRegAccessConfig* config);

/**
 * Emits the collected writes of a device or the DMA, and latches the windows. A device that collects without a queue is
 * latched only by its next flip, and the DMA not flushed at all: without a queue, use VEMO_DISP_ACCESS_CPU. Without a
 * queue the CPU also carries out the waits among the writes: one for a clock lock that never comes holds the call 40 s.
 */
s32 VEMO_DISP_SetRegFlipConfig(VemoDispHandle object, const VemoDispRegFlipConfig* config);

/** Makes the command queue wait until a device has taken the flipped frame. */
s32 VEMO_DISP_SetRegWaitDoneConfig(VemoDispHandle object, const VemoDispRegWaitDoneConfig* config);

/** Hands over the queue of device 0 or 1, or with 2 of the DMA. The display keeps the pointer. */
s32 VEMO_DISP_SetCmdqInterface(u32 deviceId, struct CmdqInterface* cmdq);

/** Sets the debug mask, as the "dbgmg" node does. */
s32 VEMO_DISP_DbgLevel(const u32* mask);

/* Operating-system services for the display's clients */

/** Allocates zero-filled memory, or returns null. May sleep. */
void* DrvDispOsMemAlloc(u32 bytes);

/** Releases a block of DrvDispOsMemAlloc. */
void DrvDispOsMemRelease(void* block);

/** Sleeps. */
void DrvDispOsMsSleep(u32 milliseconds);

/** The time of day in milliseconds; it wraps. Any context. */
u32 DrvDispOsGetSystemTime(void);

/** The monotonic time in microseconds. Any context. */
u64 DrvDispOsGetSystemTimeStamp(void);

/** Creates a kernel thread of priority 50 and, unless `wake` is 0, wakes it. Returns 0 on failure. May sleep. */
u8 DrvDispOsCreateTask(DrvDispOsTask* task, void* (*entry)(void*), void* argument, const char* name, u8 wake);

/** Stops the thread and waits for it. Returns 1, or 0 on failure. */
u8 DrvDispOsDestroyTask(DrvDispOsTask* task);

VEMO_END_DECLS

#endif

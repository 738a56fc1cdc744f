/*
 * The ISP driver: power, interrupts, input and image quality. DMAs, engines and statistics have headers of their own,
 * which this one includes.
 *
 *   DrvIsp_GetHandle                    the handle, opened when the device is probed
 *   DrvIsp_Resume                       register defaults and interrupt masks, when the camera starts
 *   DrvIsp_RegisterCallback             frame start and frame done
 *   DrvIsp_InOutModeConfig, DrvIsp_3A_StatisticConfig, DrvIsp_PowerOn
 *     DrvIsp_HWBufferAssign, DrvIsp_ApplyShadow, DrvIsp_ApplyDGain, a raw fetch and an output    for each frame
 *     DrvIsp_CheckIrq                   from the upper layer's interrupt handler
 *   DrvIsp_PowerOff
 *
 * The driver takes no lock: callers keep their calls apart. Calls need thread context and an open handle (see
 * DrvIsp_IsOpen) unless stated, and return 0 for success and -1 for failure. Writes go through the installed
 * IspCmdqIF, if there is one; reads always come from the hardware, and so do not see writes that are still queued.
 */
#ifndef VEMO_ISP_H
#define VEMO_ISP_H

#include <vemo/isp_3a.h>
#include <vemo/isp_cmdq.h>
#include <vemo/isp_config.h>
#include <vemo/isp_dma.h>
#include <vemo/isp_engines.h>
#include <vemo/isp_handle.h>
#include <vemo/isp_log.h>
#include <vemo/isp_shadow.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Handle and power */

/* Returns the one handle, never null. Any context. */
IspDrvHandle* DrvIsp_GetHandle(void);

/* Empties the handle and makes its register layer. The device's probe calls it. Returns the handle, open or not. */
IspDrvHandle* DrvIsp_Open(void);

/* Parks the write DMAs and frees the register layer. Accepts null. */
void DrvIsp_Close(IspDrvHandle* handle);

/* Runs DrvIsp_InitHw and unmasks the default interrupts. Fails while the handle is not open. */
s32 DrvIsp_Resume(void);

/* Only traces: the clock is suspended with the device. */
s32 DrvIsp_Suspend(void);

/* Resets and disables the pipes, masks their inputs and loads the register defaults. */
s32 DrvIsp_InitHw(IspDrvHandle* handle);

/* Starts the clocks and pipes, resets the DMAs and engines, and clears the interrupt counters. */
s32 DrvIsp_PowerOn(IspDrvHandle* handle);

/* Masks the inputs and stops the pipes and clocks. `keepIp` spares the input paths, which the VIF shares. */
s32 DrvIsp_PowerOff(IspDrvHandle* handle, u32 keepIp);

/* Stops the YUV pipe alone. */
s32 DrvIsp_PowerOffYuvPipe(IspDrvHandle* handle);

/* Set up and park the interface between the VIF and the write DMAs. */
s32 DrvIsp_InitSwIfWdma(IspDrvHandle* handle);
s32 DrvIsp_DeinitSwIfWdma(IspDrvHandle* handle);

enum IspResetFlags {
    kIspResetAll = 0x001, /* also releases a command queue that waits for a frame's end or output */
    kIspResetChannel1 = 0x002,
    kIspReset3dnr = 0x004,
    kIspResetRotation = 0x008,
    kIspResetWritePath = 0x010,
    kIspResetExtWdma = 0x020,
    kIspResetPipeWritePaths = 0x080, /* those fed by the source named below, or else the first four */
    kIspResetSource0 = 0x100,
    kIspResetSource1 = 0x200,
    kIspResetSource2 = 0x400,
    kIspResetSource3 = 0x800,
};

/* Resets the IspResetFlags blocks at once, by the CPU. Any context. */
s32 DrvIsp_ResetIp(IspDrvHandle* handle, u32 flags);

/* Resets them when the ISP next goes idle, or after a few frame times. Sleeps. Fails without an open handle. */
s32 DrvIsp_ForceIpReset(IspDrvHandle* handle, u32 flags);

/* Clock: eight rates, in Hz, the fastest first. These need no handle. */

u32 DrvIsp_GetSupportClockNum(void);

/* Returns 0 for an index past the table. */
u32 DrvIsp_GetClockRateByIdx(u32 index);

/* Takes Hz, MHz or an index. Returns the index, or -1. */
s32 DrvIsp_GetClockIdxByRate(u32 rate);

/* Returns the default rate and, unless `index` is null, its index. */
u32 DrvIsp_GetDefaultClock(u32* index);

/* Programs the clock generator directly. 0 gates the clock; a rate that is not in the table selects the fastest. */
s32 DrvIsp_SetClockRate(u32 rate);

/* Interrupts */

enum { kIspIrqCheckFrame = 1 }; /* the only check id */

enum IspIrqState {
    kIspIrqStateNone = 0,
    kIspIrqStateIdle = 1,  /* a frame has finished */
    kIspIrqStateError = 2, /* the frame is lost and the ISP was reset */
    kIspIrqStateFrameStart = 4,
};

enum IspIrqCounter {
    kIspCountAeDone,
    kIspCountAwbDone,
    kIspCountAwbRowDone,
    kIspCountAfDone,
    kIspCountMloadDone,
    kIspCountFrameStart,
    kIspCountFrameDone,
    kIspCountAeWindowDone,
    kIspCountIdle,
    kIspCountAlwaysOne,
};

/* Fills a slot, or with a null function empties it. Fails for a slot past the last. The handle need not be open. */
s32 DrvIsp_RegisterCallback(IspDrvHandle* handle, u32 slot, IspCallback function, void* data);

/* Returns the interrupt line, which the upper layer requests. Any context. */
u32 DrvIsp_GetIrqNum(void);

/*
 * Serves the interrupt: acknowledges it, queues the slots' callbacks and runs those of the registry. `state` gets an
 * IspIrqState. Fails for an unknown check id, after serving it; without an open handle it fails and does nothing.
 * Interrupt context.
 */
s32 DrvIsp_CheckIrq(IspDrvHandle* handle, u32 checkId, u32* state);

/* For kIspIrqCheckFrame, unmasks or masks the idle interrupt. Fails for a null handle. Any context. */
s32 DrvIsp_EnableIrq(IspDrvHandle* handle, u32 checkId, u32 enable);

/* Masks every interrupt. */
s32 DrvIsp_IspMaskIntAll(IspDrvHandle* handle);

/* Counts since the last power-on, by IspIrqCounter and by frame-mode channel; 0 for other numbers. Any context. */
u32 DrvIsp_GetIrqsCnt(u32 counter);
u32 DrvIsp_GetFrameDoneIrqsCnt(u32 channel);

/* Returns the frame starts since the module was loaded. Any context. */
u32 DrvIsp_GetSensorFrameCount(void);

/* Paces the rotation engine by the measured 3DNR frame time. */
s32 DrvIsp_IrqRotProcFramePeriod(IspDrvHandle* handle);

/* Drops the callbacks that are queued but have not started. */
void IspDriverThreadWqFlush(void);

/* The callback thread's figures: entries pending, wake-ups, callbacks run, and 5 s waits in vain. Any context. */
u32 IspDriverThreadWqStatusNumWorks(void);
u32 IspDriverThreadWqStatusWorkCounter(void);
u32 IspDriverThreadWqStatusFuncCounter(void);
u32 IspDriverThreadWqStatusTimeoutCounter(void);

/* Command queue. `sources` are IspCmdqSource bits. */

/* Installs the writer (null: the CPU) and returns the previous one. */
IspCmdqIF* DrvIsp_ChangeCmdqIF(IspDrvHandle* handle, IspCmdqIF* cmdq);

/* Clears the sources' latches. */
s32 DrvIsp_ClrCmdqIrq(IspDrvHandle* handle, u32 sources);

/* Unmasks the sources and masks all others; with `maskAll`, masks them too. */
s32 DrvIsp_MaskCmdqIrq(IspDrvHandle* handle, u32 sources, u32 maskAll);

/* Raises the sources by software, or stops doing so. */
s32 DrvIsp_ForceCmdqIrq(IspDrvHandle* handle, u32 sources, u32 on);

/* Queues a poll for the lowest of the sources. Does nothing without a writer that can poll. */
s32 DrvIsp_PollCmdqIrq(IspDrvHandle* handle, u32 sources, u32 timeout);

/* Returns the CmdqEvent on which the sources arrive. */
s32 DrvIsp_GetIspCmdqTrigBusId(IspDrvHandle* handle, u32 sources);

/* Returns the bytes of commands that one frame's set-up can take. */
u32 DrvIsp_GetCmdqBuffSizePerFrame(void);

/* The tags of read DMAs 0 and 1, which come back in the event word. */
s32 DrvIsp_SetRdmaFenceID(IspDrvHandle* handle, u32 rdma, u16 id);
u16 DrvIsp_GetRdmaFenceID(IspDrvHandle* handle, u32 rdma);

/* The IspDebugFence registers. One that does not exist takes nothing and reads 0. */
s32 DrvIsp_SetDebugFenceID(IspDrvHandle* handle, u32 index, u16 value);
u16 DrvIsp_GetDebugFenceID(IspDrvHandle* handle, u32 index);

/* Returns the fence that the scaler's command queue has reached. */
u16 DrvIsp_GetVpeCmdqFenceId(void);

/* Input. Pipes 0 and 1 take Bayer data, pipe 2 YUV. */

/* Programs a channel's input format, size and line interrupts. Fails for null or without an open handle. */
s32 DrvIsp_InOutModeConfig(IspDrvHandle* handle, const IspInOutConfig* config);

/* Lets pipe 0 acknowledge its input asynchronously. */
s32 DrvIsp_ConfigAckTie1(IspDrvHandle* handle, u32 enable);

/* Feeds input `entry` (0 to 7) from VIF source 0 to 3, or for any other number from none. `mode` is 0 to 3. */
s32 DrvIsp_ConfigIspPipeSrcMux(IspDrvHandle* handle, u32 entry, s32 source, u32 mode);

/* Switches the fusion of pipes 0 and 1. */
s32 DrvIsp_HDREnable(IspDrvHandle* handle, u32 enable);

/* Makes register writes wait for the next frame, or take effect at once. It holds for every pipe. */
s32 DrvIspEnableHwRegShadow(IspDrvHandle* handle, u32 pipe, u32 enable);

/* Masks or unmasks the input of pipe 0 or 1. Returns 1 while the hardware reports the mask as in force. */
s32 DrvIsp_SetIspInputMask(IspDrvHandle* handle, u32 pipe, u32 masked, u32 shadowed);

/* Prints the state of both masks, and returns that of `pipe`. */
s32 DrvIsp_GetIspInputMask(IspDrvHandle* handle, u32 pipe);

/* Writes the input mask of sub-channel 0 to 3 in all VIF groups, by the CPU. Returns the last group's old value. */
s32 DrvIsp_Vif_InputMask(IspDrvHandle* handle, u32 channel, u32 value);

/* Returns a bit for each masked VIF channel. */
u32 DrvIsp_Vif_GetInputMask(IspDrvHandle* handle);

/* Returns how far the VIF channel of an HDR pair's second exposure lies from the first. */
u32 DrvIsp_Vif_GetHdrChOffset(void);

/* Returns the pipe that real-time YUV input takes. */
u32 DrvIsp_GetYuvPipeId(void);

/* Image quality */

/* Copies one IspApplyId block from `image`, or the two black-level blocks from `obc`. Other ids write nothing. */
s32 DrvIsp_ApplyShadow(IspDrvHandle* handle, const IspRegisterImage* image, const IspObcImage* obc, u32 applyId);

/* The same, but only for 3DNR, local WDR, demosaic, colour matrix, HSV, gamma, edge enhancement, BNR and GNR. */
s32 DrvIsp_ApplySimpleBayerShadow(IspDrvHandle* handle, const IspRegisterImage* image, const IspObcImage* obc,
                                  u32 applyId);

/* White balance and digital gains, 1024 = 1x. This chip has no gain before 3DNR; a zero gain after it is off. */
s32 DrvIsp_ApplyDGain(IspDrvHandle* handle, const IspWhiteBalance* whiteBalance, u32 pre3dnrGain, u32 post3dnrGain,
                      u32 pipe1Gain, u32 postGain);

/* Switches every processing block off. */
s32 DrvIsp_ApplyIspBypassMode(IspDrvHandle* handle);

/* These two have nothing to program on this chip. */
s32 DrvIsp_ApplyWdrEfRatio(void);
s32 DrvIsp_Init_Cfg_CameraOpen(IspDrvHandle* handle, u16 width, u16 height);

/* Capabilities and identity. These need no handle, and answer 1 for yes. */

u32 DrvIsp_CheckHdrCapability(void);
u32 DrvIsp_CheckRotationCapability(u32 rotation);
u32 DrvIsp_IsHwPost3DNR(void);

/* Whether lines of `width` pixels fit. `limit` gets the widest that do. */
u32 DrvIsp_CheckLineBufferCapability(u32 width, u32* limit);

/* Two-bit straps: the DRAM type and the chip's resolution class. */
u32 DrvIsp_ReadDramId(void);
u32 DrvIsp_ReadResolutionId(void);

/* Debugging */

/* Leaves a value in a scratch register, from where the noise read-out brings it back. */
s32 DrvIsp_SaveDebugValue(IspDrvHandle* handle, u16 value);

/* Return the address that the rotation engine reads, and the input line that pipe 0 has reached. */
u32 DrvIsp_GetDbgRotBaseAddr(IspDrvHandle* handle);
u32 DrvIsp_GetDbgInputLineCnt(IspDrvHandle* handle);

/* Prints the 128 registers of a bank, such as 0x1302. */
void DrvIsp_Dump_Reg(u32 bank);

/* Writes the text of isp_info into `buffer`, cut to fit and terminated. Returns its length. */
s32 DrvIsp_ShowIspInfo(IspDrvHandle* handle, char* buffer, u32 size);

VEMO_END_DECLS

#endif

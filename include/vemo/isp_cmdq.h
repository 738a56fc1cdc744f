/* The writer through which the ISP driver and MLOAD reach their registers when the CPU is not to write them at once. */
#ifndef VEMO_ISP_CMDQ_H
#define VEMO_ISP_CMDQ_H

#include <vemo/cmdq.h>
#include <vemo/types.h>

typedef struct IspCmdqIF IspCmdqIF;

/*
 * An address is bank * 256 + byte offset. Values are in place, not shifted down to bit 0. Results are 0 for success.
 * A writer that only collects writes leaves PollWait and CmdDelay null.
 */
struct IspCmdqIF {
    s32 (*RegW)(IspCmdqIF* self, u32 address, u16 value);
    s32 (*RegWM)(IspCmdqIF* self, u32 address, u16 value, u16 mask);
    s32 (*RegWMaskMulti)(IspCmdqIF* self, const CmdqMaskedWrite* entries, u32 count);
    /* Holds up the writes that follow until (register & mask) == value. */
    s32 (*PollWait)(IspCmdqIF* self, u32 address, u16 value, u16 mask, u32 timeout);
    s32 (*CmdDelay)(IspCmdqIF* self, u32 nanoseconds);
};
VEMO_ASSERT_SIZE32(IspCmdqIF, 20);

/* The ISP events that a command queue can wait for. The two levels can only be polled, and MLOAD done cannot. */
enum IspCmdqSource {
    kIspCmdqFrameEnd = 0x001,
    kIspCmdqFrameStart = 0x002,
    kIspCmdqExtWdmaDone = 0x004,
    kIspCmdqExtWdmaLineHit = 0x008,
    kIspCmdqBetweenFrames = 0x010, /* level */
    kIspCmdqMloadIdle = 0x020,     /* level */
    kIspCmdqMloadDone = 0x040,
    kIspCmdqHdrStoreDone = 0x080,
    kIspCmdqHdrFetchDone = 0x100,
    kIspCmdqFetchDone = 0x200,
};

/* Scratch registers in which the camera core follows its frames. 0 to 9 and 11 exist. */
enum IspDebugFence {
    kIspFenceFrameMode = 6,     /* not 0 while channels run from memory; read by the interrupt */
    kIspFenceOpenChannels = 7,  /* a bit for each open channel; read by the interrupt */
    kIspFenceResetRequest = 11, /* kIspFenceMark makes the next DrvIsp_CheckIrq report kIspIrqStateError */
};

enum {
    kIspFenceMark = 0x5A5A,
    kIspResetMarkAddress = 0x1302F4, /* holds kIspFenceMark except while a reset sequence runs */
};

#endif

/*
 * The command queues: eight engines that fetch register writes, polls and waits from memory and run them in step with
 * hardware events. An engine is driven through its service record, a CmdqInterface.
 *
 * Call order:
 *
 *     VEMO_CMDQ_InitCmdqMmapInfo(&memory);                      once: the memory that rings are cut from
 *     id = VEMO_CMDQ_GetFreeId();
 *     queue = VEMO_CMDQ_GetSysCmdqService(id, &ring, 0);
 *         queue->WriteRegCmdqMask(queue, address, value, mask); any number of commands ...
 *         queue->KickOffCmdq(queue);                            ... which the engine then runs
 *     VEMO_CMDQ_ReleaseSysCmdqService(id);
 *     VEMO_CMDQ_ReleaseId(id);
 *     VEMO_CMDQ_DeinitCmdqMmapInfo();
 *
 * A record works in one of three ways:
 *
 *     ring    Commands collect in the engine's ring until the kick-off.
 *     force   The CPU writes each register at once; polls, waits, delays and kick-offs do nothing.
 *     direct  The engine has no ring and the record queues nothing. It runs a command list that its holder has built,
 *             as the slave of a ring engine (VEMO_CMDQ_HostControlSlave) or early (VEMO_CMDQ_DirectModeEarlyRun).
 *
 * A register address is bank * 256 + byte offset (24 bits, even). Unless said otherwise, a function may sleep and gives
 * 0 for success and -1 for failure. The driver requests each engine's interrupt line itself, when it starts the engine.
 *
 * The first record makes /proc/cmdq. Any user may read its files; "finalcmd", "dumpcmd" (the commands of the last
 * kick-off) and "dumpall" (the whole ring of the engine written to either) decode their commands into the kernel log,
 * a line each. A reader with CAP_SYSLOG, who may read the kernel log itself, gets every line; as with /proc/kallsyms,
 * the right is that of whoever opened the file, whoever reads the descriptor. For any other reader each file's dumps
 * go through rate limits of that file's own, ten messages in 5 s each: one for the heading, one for the commands and
 * one for the line that ends a dump that a limit cut short, "[CMDQ]N of M commands left out by the rate limit; a
 * reader with CAP_SYSLOG sees them all". No file's reads use up another file's limits.
 */
#ifndef VEMO_CMDQ_H
#define VEMO_CMDQ_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    kCmdqEngineCount = 8,
    kCmdqCommandBytes = 8,
};

/* The events that CmdqAddWaitEventCmd can wait for. These are codes, not bits: a wait names exactly one. */
enum CmdqEvent {
    kCmdqEventDummy15 = 0x01,
    kCmdqEventDummy09 = 0x07,
    kCmdqEventWdma3DoneAlias = 0x11, /* taken as kCmdqEventWdma3Done */
    kCmdqEventJpeTrig = 0x15,
    kCmdqEventDmaDone = 0x16,
    kCmdqEventIspTrig = 0x19,
    kCmdqEventLdcTrig = 0x1A,
    kCmdqEventIveTrig = 0x1D,
    kCmdqEventIspVsync = 0x1E,
    kCmdqEventDisp0Int = 0x1F,
    kCmdqEventDisp1Int = 0x20,
    kCmdqEventBdmaTrig = 0x21,
    kCmdqEventCodecInt = 0x22,
    kCmdqEventWdma0Done = 0x23,
    kCmdqEventWdma1Done = 0x24,
    kCmdqEventWdma2Done = 0x25,
    kCmdqEventWdma3Done = 0x26,
    kCmdqEventIspTrigAndVsync = 0x63, /* the trigger bits of both events in one wait */
};

/* Bits of the word that ReadStatusCmdq gives. After a time-out the engine stands still until CmdqResetEngine. */
enum CmdqStatus {
    kCmdqStatusPollNotEqualTimeout = 0x0100,
    kCmdqStatusPollEqualTimeout = 0x0200,
    kCmdqStatusWaitTimeout = 0x0400,
    kCmdqStatusWriteTimeout = 0x1000,
    kCmdqStatusErrorMask = 0x1700,
};

/* Results of VEMO_CMDQ_GetEarlyRunStatus. */
enum CmdqEarlyRunStatus {
    kCmdqEarlyRunFinished = 0x9090,
    kCmdqEarlyRunRunning = 0xBC5D,
};

/* An entry of WriteRegCmdqMaskMulti. Only the bits set in the mask change. */
typedef struct CmdqMaskedWrite {
    u32 address;
    u16 value;
    u16 mask;
} CmdqMaskedWrite;
VEMO_ASSERT_SIZE(CmdqMaskedWrite, 8);

/* An entry of WriteRegCmdqMulti. The low 16 bits of the value are written. */
typedef struct CmdqWrite {
    u32 address;
    u32 value;
} CmdqWrite;
VEMO_ASSERT_SIZE(CmdqWrite, 8);

/* The ring to cut for an engine. The size is rounded up to a multiple of the alignment, and of 16. */
typedef struct CmdqRingRequest {
    u32 size;      /* bytes, not 0 */
    u16 alignment; /* bytes, not 0 */
} CmdqRingRequest;
VEMO_ASSERT_SIZE(CmdqRingRequest, 8);

/* A block of contiguous command memory, aligned to 16 bytes. */
typedef struct CmdqMmapInfo {
    u32 reserved;
    BusAddr busAddress;
    void* virtualAddress;
    u32 size; /* bytes */
} CmdqMmapInfo;
VEMO_ASSERT_SIZE32(CmdqMmapInfo, 16);

/* Told that a command of the engine has timed out. Runs in hard-interrupt context. */
typedef void (*CmdqErrorCallback)(u32 engine);

typedef struct CmdqPrivData CmdqPrivData;
typedef struct CmdqInterface CmdqInterface;

/*
 * The service record of one engine. Every operation takes the record, or a copy of it, first. Several threads may
 * queue on one record. An operation that finds the ring full waits about 1.5 s for the engine to drain it before it
 * fails. After the release, every operation fails (-1, or 0 for a count).
 */
struct CmdqInterface {
    /* The holder's own: never read or written by vemo. */
    uintptr_t holderData[3];

    /* Waits until `count` commands (rounded up to even) fit. Gives the free slots, 0 on time-out; force: `count`. */
    u32 (*CheckBufAvailable)(CmdqInterface* self, u32 count);

    /* Queues a write to the engine's dummy register, as a fence for ReadDummyRegCmdq to see. */
    s32 (*WriteDummyRegCmdq)(CmdqInterface* self, u16 value);

    /* Reads the dummy register now. */
    s32 (*ReadDummyRegCmdq)(CmdqInterface* self, u16* value);

    /* Queues a write of the bits set in `mask`. */
    s32 (*WriteRegCmdqMask)(CmdqInterface* self, u32 address, u16 value, u16 mask);

    /* Queues masked writes in array order. Gives how many were queued; force: 0, with all of them written. */
    u32 (*WriteRegCmdqMaskMulti)(CmdqInterface* self, const CmdqMaskedWrite* entries, u32 count);

    /* Queues a write of a whole register. */
    s32 (*WriteRegCmdq)(CmdqInterface* self, u32 address, u16 value);

    /* Queues whole-register writes in array order. Gives how many were queued; force: 0, with all of them written. */
    u32 (*WriteRegCmdqMulti)(CmdqInterface* self, const CmdqWrite* entries, u32 count);

    /* Queues a poll: the engine goes on once the masked bits equal `value` (or, without `equal`, differ from it). */
    s32 (*CmdqPollRegBits)(CmdqInterface* self, u32 address, u16 value, u16 mask, bool equal);

    /* Queues a wait for a CmdqEvent, and the writes that clear the event again. */
    s32 (*CmdqAddWaitEventCmd)(CmdqInterface* self, u32 event);

    /* Drops the commands queued since the last kick-off. */
    s32 (*CmdqAbortBuffer)(CmdqInterface* self);

    /* Resets the engine and empties its ring. */
    s32 (*CmdqResetEngine)(CmdqInterface* self);

    /* Reads the engine's interrupt status now; see CmdqStatus. */
    s32 (*ReadStatusCmdq)(CmdqInterface* self, u32* status);

    /* Starts the engine on the commands queued since the last kick-off. Gives their number, padding included, or -1. */
    s32 (*KickOffCmdq)(CmdqInterface* self);

    /* Queues writes that clear all events that the engine has latched. */
    s32 (*ClearTriggerEvent)(CmdqInterface* self);

    /* Tells whether the engine has run everything that was kicked off; force: always. */
    s32 (*IsCmdqEmptyIdle)(CmdqInterface* self, bool* idle);

    /* The engine behind the record; null while the record is not handed out. */
    CmdqPrivData* context;

    /* As KickOffCmdq, but flushes the ring from the data cache in place of the memory pipe. */
    s32 (*KickOffCmdqByTag)(CmdqInterface* self);

    /* Queues a pause. */
    s32 (*CmdDelay)(CmdqInterface* self, u32 nanoseconds);

    /* Gives the number of commands queued since the last kick-off. */
    u32 (*GetCurrentCmdqNumber)(CmdqInterface* self);

    /* As CmdqPollRegBits, with a time limit of the caller's. */
    s32 (*CmdqPollRegBits_ByTime)(CmdqInterface* self, u32 address, u16 value, u16 mask, bool equal, u32 nanoseconds);

    /* Gives the address of the engine's second dummy register, which applications use for events of their own. */
    u32 (*CmdqGetAppEventDummyRegAddr)(CmdqInterface* self);

    /* Adds bits to the engine's 4-bit bus-arbitration weight. Only engines 0 to 3 have one. */
    s32 (*SetWeight)(CmdqInterface* self, u32 weight);

    /* Sets the engine's one error callback. */
    s32 (*CmdqRegisterIsrCallBack)(CmdqInterface* self, CmdqErrorCallback callback);

    /* Removes the error callback. */
    s32 (*CmdqDeleteIsrCallBack)(CmdqInterface* self);
};
VEMO_ASSERT_SIZE(CmdqInterface, 27 * sizeof(void*));
VEMO_ASSERT_OFFSET(CmdqInterface, CheckBufAvailable, 3 * sizeof(void*));
VEMO_ASSERT_OFFSET(CmdqInterface, KickOffCmdq, 15 * sizeof(void*));
VEMO_ASSERT_OFFSET(CmdqInterface, context, 18 * sizeof(void*));

/* Hands in the memory that rings are cut from. Later calls keep the first block and only clear the statistics. */
s32 VEMO_CMDQ_InitCmdqMmapInfo(const CmdqMmapInfo* memory);

/* Takes the memory back. Fails while a ring is held. */
s32 VEMO_CMDQ_DeinitCmdqMmapInfo(void);

/* Gives the number of engines. Any context. */
u32 VEMO_CMDQ_GetCmdqHWNumber(void);

/* Reserves the lowest free engine id and gives it, or -1. Reservation is an agreement among users: no getter checks. */
s32 VEMO_CMDQ_GetFreeId(void);

/* Reserves `id` and gives it, or -1 when it is taken. A negative id asks for any. */
s32 VEMO_CMDQ_GetSpecificId(s32 id);

/* Gives a reserved id back. An id outside 0 to 7 is ignored. */
void VEMO_CMDQ_ReleaseId(s32 id);

/* Brings an engine up with a ring and gives its record, or null. A non-zero `force` asks for force mode. */
CmdqInterface* VEMO_CMDQ_GetSysCmdqService(u32 id, const CmdqRingRequest* ring, u32 force);

/* Stops the engine and gives its ring back. */
void VEMO_CMDQ_ReleaseSysCmdqService(u32 id);

/* Brings an engine up in direct mode and gives its record, or null. `force` is ignored. */
CmdqInterface* VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(u32 id, u32 force);

/* Stops an engine that was got in direct mode. */
void VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(u32 id);

/*
 * Queues on `host` the commands that make the direct-mode engine `slave` run a list of `count` commands. The list lies
 * at the CPU's physical address `listPhysical`, aligned to 16 bytes, and has 16 spare bytes after its last command,
 * which this call fills with padding.
 */
s32 VEMO_CMDQ_HostControlSlave(CmdqInterface* host, void* list, u32 listPhysical, u32 count, u32 slave);

/* Queues on `host` a poll that holds it until the engine `slave` is idle. */
s32 VEMO_CMDQ_HostAddWaitSlaveIdle(CmdqInterface* host, u32 slave);

/*
 * Runs a finished command list on an engine that nobody has got yet. The size is a multiple of 16, and this call
 * replaces the last command but one with an end mark. The virtual address is not used. A later getter waits up to 10 s
 * for the run to end.
 */
s32 VEMO_CMDQ_DirectModeEarlyRun(u32 id, const CmdqMmapInfo* list);

/* Abandons an early run. */
s32 VEMO_CMDQ_DirectModeEarlyRunStop(u32 id);

/* Gives a CmdqEarlyRunStatus: finished also when no early run is pending. Does not sleep. */
u32 VEMO_CMDQ_GetEarlyRunStatus(u32 id);

/*
 * Fills `command` with a write, for a direct-mode list, that switches the engine's register bridge: mode 2 selects byte
 * mode, mode 1 is not supported, any other selects word mode. Gives 1 for success and -1 for failure. Does not sleep.
 */
s32 VEMO_CMDQ_DirectModeByteModeCmd(u32 id, u32 mode, u8 command[kCmdqCommandBytes]);

VEMO_END_DECLS

#endif

/*
 * MLOAD loads the ISP's look-up tables into their SRAMs by DMA.
 *
 *   IspMLoadSetMemAllocator   optional, once, before any frame
 *   IspMLoadInit              a handle per user
 *     IspMLoadNextFrame       reserves a table buffer; up to eight frames can be in flight
 *     IspMloadCombieSet       copies the changed tables into it and starts their loads
 *     IspMLoadFreeFrame       when the frame is done
 *   IspMLoadDeInit
 *
 * Everything runs in process context. Results are 0 for success and -1 for failure unless stated.
 */
#ifndef VEMO_MLOAD_H
#define VEMO_MLOAD_H

#include <vemo/allocator.h>
#include <vemo/isp_cmdq.h>
#include <vemo/isp_shadow.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    kMloadSramIds = 18, /* 5, 7, 8 and 16 have no table */
    kMloadFrames = 8,
    kMloadAllFrames = kMloadFrames,
};

/* The SRAMs that others fill by name. */
enum MloadSramId {
    kMloadSramAlsc = 2,
    kMloadSramYuvGamma = 3,
    kMloadSramSdc = 6,
    kMloadSramWdr = 11,
    kMloadSramRgbGamma = 17,
};

/* Flags of IspMloadCombieSet. */
enum MloadFlags {
    kMloadIspTables = 0x01,
    kMloadScalerTables = 0x02, /* this chip has none */
    kMloadMarked = 0x40,
    kMloadEveryTable = 0x80, /* changed or not */
};

/* The upper layer's memory, as MLOAD and the camera core use it. Addresses are bus addresses. */
typedef MemAllocatorCallbacks IspMemAllocatorCallbacks;

typedef struct IspMloadHandle IspMloadHandle;

/* Takes table buffers from these callbacks. Fails if one is null, if some are set, or while a buffer exists. */
s32 IspMLoadSetMemAllocator(const IspMemAllocatorCallbacks* callbacks);

/* Makes a handle; `userId` goes to the allocator. Returns null when 32 exist or memory is short. */
IspMloadHandle* IspMLoadInit(u32 userId);

/* Frees the handle and its buffers. */
s32 IspMLoadDeInit(IspMloadHandle* handle);

/* Frees every handle and forgets the allocator. Calls with an old handle then fail. */
void IspMLoadReleaseModule(void);

/* Makes an empty table buffer the current one. Returns its index, 0 to 7, or -1. */
s32 IspMLoadNextFrame(IspMloadHandle* handle);

/* Keeps buffer `index` for reuse. kMloadAllFrames gives all buffers back to their allocator. */
s32 IspMLoadFreeFrame(IspMloadHandle* handle, s32 index);

/* Sets the writer that IspMLoadApply uses (null: the CPU). Returns the previous one. */
IspCmdqIF* IspMLoadChangeCmdqIF(IspMloadHandle* handle, IspCmdqIF* cmdq);

/* Copies one table of IspMLoadGetSize bytes into the current buffer, making one if there is none. */
s32 IspMLoadTableSet(IspMloadHandle* handle, u32 sramId, const void* table);

/* Returns that table in the current buffer, or null. */
void* IspMLoadTableGet(IspMloadHandle* handle, u32 sramId);

/* Starts the load of every table set since the last apply. Fails when there is none; SRAMs 0 and 1 never load. */
s32 IspMLoadApply(IspMloadHandle* handle);

/* The scaler's twin of IspMLoadApply. It always fails on this chip. */
s32 SclMLoadApply(IspMloadHandle* handle);

/*
 * One frame's load: takes the tables of `image` that MloadFlags ask for and applies them through `cmdq` (null: the
 * CPU). Returns -1 when nothing was loaded, and then no MLOAD-done event follows.
 */
s32 IspMloadCombieSet(IspMloadHandle* handle, IspMloadArea* image, IspCmdqIF* cmdq, u32 flags);

/* Returns the bytes of the WDR table. */
u32 IspMLoadGetWdrSize(void);

/* Returns the highest shadow id. */
u32 IspMLoadGetMaxShdId(void);

/* Returns the bytes of a table, or 0 for an id without one. */
u32 IspMLoadGetSize(u32 sramId);

/* Returns the SRAM id of a shadow id, or -1. */
s32 IspMLoadConvertIDs(u32 shadowId);

/* Returns where a table lies in `tables`, an MloadTableLayout or IspMloadArea; null for an id without a table. */
void* IspMLoadConvertBuffAddr(u32 sramId, void* tables);

VEMO_END_DECLS

#endif

/*
 * Some components have no start-up step: they set themselves up, nodes and all, at the upper layer's first call. This
 * makes those calls for the tests that go through every node, the kernel test and the node fuzzer. It is C, for the
 * former.
 */
#pragma once

#include <platform/memory.h>
#include <vemo/audio.h>
#include <vemo/cmdq.h>
#include <vemo/divp.h>
#include <vemo/jpd.h>
#include <vemo/ldc.h>

enum { kOnDemandEngine = 0, kOnDemandRingBytes = 4096, kOnDemandRingAlignment = 16 };

typedef struct OnDemand {
    CmdqMmapInfo commandMemory;
    JpdDevice* jpegDecoder;
    JpdContext* jpegPicture;
    LdcDevice* corrector;
    LdcInstance* correction;
    DivpInstance* conversion;
} OnDemand;

static inline bool StartCommandQueue(CmdqMmapInfo* memory) {
    const CmdqRingRequest ring = {kOnDemandRingBytes, kOnDemandRingAlignment};
    memory->size = 2 * kOnDemandRingBytes;
    return CamOsDirectMemAlloc("rings", memory->size, &memory->virtualAddress, NULL, &memory->busAddress) ==
               CAM_OS_OK &&
           VEMO_CMDQ_InitCmdqMmapInfo(memory) == 0 && VEMO_CMDQ_GetSysCmdqService(kOnDemandEngine, &ring, 0) != NULL;
}

static inline void StopCommandQueue(CmdqMmapInfo* memory) {
    VEMO_CMDQ_ReleaseSysCmdqService(kOnDemandEngine);
    VEMO_CMDQ_DeinitCmdqMmapInfo();
    CamOsDirectMemRelease(memory->virtualAddress, memory->size);
}

/* The decoder's buffers come from the contiguous memory that the platform hands the hardware, as on a board. Its
 * addresses are bus addresses, and the platform keeps each block mapped and finds it by any address inside. */
static inline void* MapDecoderMemory(u64 address, u32 size, u32 unused) {
    (void)size;
    (void)unused;
    return CamOsDirectMemPhysToVirt((u32)address + CAM_OS_DRAM_BASE);
}

static inline s32 AllocateDecoderMemory(u32 unused, u32 unusedToo, const char* name, u32 size, u64* address) {
    void* virt;
    BusAddr bus;
    (void)unused;
    (void)unusedToo;
    if (CamOsDirectMemAlloc(name, size, &virt, NULL, &bus) != CAM_OS_OK) {
        return -1;
    }
    *address = (u32)bus;
    return 0;
}

static inline s32 FreeDecoderMemory(u32 unused, u64 address) {
    (void)unused;
    return CamOsDirectMemRelease(MapDecoderMemory(address, 0, 0), 0) == CAM_OS_OK ? 0 : -1;
}

static inline void UnmapDecoderMemory(void* mapping) {
    (void)mapping;
}

static inline s32 FlushDecoderMemory(void* mapping, u32 size) {
    CamOsMemFlush(mapping, size);
    return 0;
}

static inline bool StartJpegDecoder(OnDemand* state) {
    static const JpdMemAllocatorCallbacks kContiguousMemory = {
        AllocateDecoderMemory, FreeDecoderMemory, MapDecoderMemory, UnmapDecoderMemory, FlushDecoderMemory,
    };
    return VEMO_JPD_Init() == 0 && VEMO_JPD_SetParam(NULL, JPD_PARAM_ALLOCATOR, &kContiguousMemory) == 0 &&
           VEMO_JPD_CreateDevice(0, &state->jpegDecoder) == 0 &&
           VEMO_JPD_CreateInstance(state->jpegDecoder, &state->jpegPicture) == 0;
}

/* These two have their nodes from the start, but nothing to show in them. */
static inline bool StartPictureEngines(OnDemand* state) {
    return VEMO_LDC_CreateDevice(0, &state->corrector) == 0 &&
           VEMO_LDC_CreateInstance(state->corrector, &state->correction) == 0 && VEMO_DIVP_Init(0) == 0 &&
           VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &state->conversion) == 0;
}

static inline void StopPictureEngines(OnDemand* state) {
    VEMO_DIVP_DestroyInstance(state->conversion);
    VEMO_DIVP_DeInit(0);
    VEMO_LDC_DestroyInstance(state->correction);
    VEMO_LDC_DestroyDevice(state->corrector);
}

/* Answers whether all of them came up. `state` starts zeroed. */
static inline bool StartOnDemandComponents(OnDemand* state) {
    return StartCommandQueue(&state->commandMemory) && VEMO_AUDIO_Init() == 0 && StartJpegDecoder(state) &&
           StartPictureEngines(state);
}

static inline void StopOnDemandComponents(OnDemand* state) {
    StopPictureEngines(state);
    VEMO_JPD_DestroyInstance(state->jpegPicture);
    VEMO_JPD_DestroyDevice(state->jpegDecoder);
    VEMO_AUDIO_DeInit();
    StopCommandQueue(&state->commandMemory);
}

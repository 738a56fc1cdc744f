/*
 * Some components have no start-up step: they set themselves up, nodes and all, at the upper layer's first call. This
 * makes those calls for the tests that go through every node, the kernel test and the node fuzzer. It is C, for the
 * former.
 */
#pragma once

#include <platform/memory.h>
#include <vemo/audio.h>
#include <vemo/cmdq.h>
#include <vemo/jpd.h>

enum { kOnDemandEngine = 0, kOnDemandRingBytes = 4096, kOnDemandRingAlignment = 16 };

typedef struct OnDemand {
    CmdqMmapInfo commandMemory;
    JpdDevice* jpegDecoder;
    JpdContext* jpegPicture;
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

static inline bool StartJpegDecoder(OnDemand* state) {
    return VEMO_JPD_Init() == 0 && VEMO_JPD_CreateDevice(0, &state->jpegDecoder) == 0 &&
           VEMO_JPD_CreateInstance(state->jpegDecoder, &state->jpegPicture) == 0;
}

/* Answers whether all of them came up. `state` starts zeroed. */
static inline bool StartOnDemandComponents(OnDemand* state) {
    return StartCommandQueue(&state->commandMemory) && VEMO_AUDIO_Init() == 0 && StartJpegDecoder(state);
}

static inline void StopOnDemandComponents(OnDemand* state) {
    VEMO_JPD_DestroyInstance(state->jpegPicture);
    VEMO_JPD_DestroyDevice(state->jpegDecoder);
    VEMO_AUDIO_DeInit();
    StopCommandQueue(&state->commandMemory);
}

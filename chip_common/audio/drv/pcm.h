// A DMA channel as a PCM stream. Thread context.
//
//     Closed -configure-> Configured -open-> Opened -prepare-> Prepared -start-> Running <-> Paused
//                                              ^                  ^                 |
//                                              +------ stop ------|--- Xrun <-------+
#pragma once

#include "audio/drv/card.h"

namespace vemo::audio {

struct DmaParam {
    u8* ring = nullptr;
    BusAddr ringAddress{};
    u32 ringBytes = 0;
    u16 channels = 0;
    u16 sampleBits = 0;
    u32 rateHz = 0;
    u32 periodBytes = 0;
    bool interleaved = false;
    const AudMchBind* binding = nullptr;
};

// Powers the block up and leaves all channels closed; and closes what is open.
void DrvAudInit();
void DrvAudDeInit();

// Whether DrvAudConfigDmaParam would take the parameters; it says why not. Touches no register.
bool AcceptsDmaParam(DmaChannel dma, const DmaParam& param);
bool DrvAudConfigDmaParam(DmaChannel dma, const DmaParam& param);
bool DrvAudOpenDma(DmaChannel dma);
bool DrvAudPrepareDma(DmaChannel dma);
bool DrvAudStartDma(DmaChannel dma);
bool DrvAudStopDma(DmaChannel dma);
bool DrvAudPauseDma(DmaChannel dma);
bool DrvAudResumeDma(DmaChannel dma);
bool DrvAudCloseDma(DmaChannel dma);

bool DrvAudIsXrun(DmaChannel dma);
bool DrvAudGetBufCurrDataLen(DmaChannel dma, u32& bytes);
bool DrvAudGetStartPts(DmaChannel dma, u64& microseconds);

// The bytes moved, or -EPIPE (xrun), -EBADFD (not prepared), -EAGAIN, -EINVAL or -EIO (time-out).
s32 DrvAudWritePcm(DmaChannel dma, const void* samples, u32 bytes, bool block);
s32 DrvAudReadPcm(DmaChannel dma, void* samples, u32 bytes, bool block);

}  // namespace vemo::audio

/*
 * A program of one's own on the chip model: it plays a second of a 1 kHz tone through the DAC, and checks that the
 * engine took every byte. docs/program.md walks through it.
 */
#include <platform/memory.h>
#include <platform/os.h>
#include <vemo/audio.h>

#include "tests/support/model.h"

enum {
    kDac = 0, /* output device 0, on playback channel 2 */
    kDacChannel = 2,
    kRate = 48000,
    kFrameBytes = 4, /* two 16-bit samples */
    kRingBytes = 16384,
    kPeriodBytes = 4096,
    kToneBytes = kRate * kFrameBytes,
    kDontBlock = 0,
    kBlock = 1,
};

/* A triangle of 48 samples, which is 1 kHz at 48 kHz, the same on both channels. */
static void MakeTone(s16* frames, u32 count) {
    for (u32 n = 0; n < count; ++n) {
        const s32 phase = (s32)(n % 48);
        const s16 sample = (s16)((phase < 24 ? phase - 12 : 36 - phase) * 2000);
        frames[2 * n] = sample;
        frames[2 * n + 1] = sample;
    }
}

/* There is no drain: the ring plays on until it holds nothing, then the channel stops itself. */
static int PlayToTheEnd(u32 device) {
    for (u32 waited = 0; waited < 1000; waited += 10) {
        u32 left = 0;
        if (VEMO_AUDIO_GetPcmOutCurrDataLen(device, &left) != 0) {
            return -1;
        }
        if (left == 0 || VEMO_AUDIO_IsPcmOutXrun(device) == 1) {
            return VEMO_AUDIO_StopPcmOut(device);
        }
        CamOsMsSleep(10);
    }
    return -1;
}

static int Play(const s16* tone) {
    void* ring = NULL;
    BusAddr ringAddress = 0;
    if (CamOsDirectMemAlloc("tone ring", kRingBytes, &ring, NULL, &ringAddress) != 0) {
        CamOsPrintf("no memory for the ring\n");
        return -1;
    }
    const AudPcmConfig config = {.sampleRate = kRate,
                                 .width = AUD_WIDTH_16,
                                 .channels = 2,
                                 .interleaved = 1,
                                 .ring = ring,
                                 .ringAddress = ringAddress,
                                 .ringBytes = kRingBytes,
                                 .periodBytes = kPeriodBytes};
    const u8* bytes = (const u8*)tone;
    int result = -1;
    if (VEMO_AUDIO_ConfigPcmOut(kDac, &config) == 0 && VEMO_AUDIO_OpenPcmOut(kDac) == 0 &&
        /* Filled before the start, so that it does not run empty at once; not blocking, as nothing drains it yet. */
        VEMO_AUDIO_WriteDataOut(kDac, bytes, kRingBytes, kDontBlock) == kRingBytes &&
        VEMO_AUDIO_StartPcmOut(kDac, 0) == 0 &&
        VEMO_AUDIO_WriteDataOut(kDac, bytes + kRingBytes, kToneBytes - kRingBytes, kBlock) == kToneBytes - kRingBytes) {
        result = PlayToTheEnd(kDac);
    }
    VEMO_AUDIO_ClosePcmOut(kDac);
    CamOsDirectMemRelease(ring, kRingBytes);
    return result;
}

int main(void) {
    VemoModelLoad();
    VEMO_AUDIO_Init();

    s16* tone = CamOsMemAlloc(kToneBytes);
    MakeTone(tone, kToneBytes / kFrameBytes);
    const int played = Play(tone);

    /* The model has no loudspeaker: it keeps what the engine took from the ring. */
    const u8* taken = NULL;
    const size_t takenBytes = VemoModelPlayed(kDacChannel, &taken);
    const u8* sent = (const u8*)tone;
    size_t same = 0;
    while (same < takenBytes && same < kToneBytes && taken[same] == sent[same]) {
        ++same;
    }
    CamOsPrintf("played %d, the engine took %zu bytes, the first %zu as sent\n", played, takenBytes, same);
    CamOsMemRelease(tone);

    VEMO_AUDIO_DeInit();
    VemoModelUnload();
    return played == 0 && takenBytes == kToneBytes && same == kToneBytes ? 0 : 1;
}

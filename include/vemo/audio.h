/*
 * Audio capture and playback.
 *
 * There are five output devices and eight input devices on four DMA channels. Devices that share a channel share its
 * state, so only one of them can be open at a time.
 *
 *   output  0, 2, 4 (channel 2)   DAC; 4 also feeds HDMI       input  0, 3 (channel 0)   microphone, line-in
 *           1       (channel 3)   I2S                                 1, 2 (channel 0)   digital microphone, I2S
 *           3       (channel 3)   DAC                                 4, 5 (channel 1)   second, both microphone pairs
 *                                                                     6, 7 (channel 1)   digital microphone, I2S
 *
 * Call order: Init, then for a device ConfigI2s (I2S devices only), ConfigPcm, OpenPcm, StartPcm, ReadDataIn or
 * WriteDataOut, StopPcm and ClosePcm; at last DeInit. Playback is best filled before it starts. After a stop or an
 * xrun, PrepareToRestart and StartPcm go on.
 *
 * All functions need thread context. They answer 0, or -1 for a bad device id, a refused value or a call before Init,
 * unless said otherwise. Only Init and DeInit are serialised; a device may be closed under a blocked transfer.
 *
 * The driver requests its channel's DMA interrupt, shared, at OpenPcm, and frees it at ClosePcm: the caller requests
 * no line.
 */
#ifndef VEMO_AUDIO_H
#define VEMO_AUDIO_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum { AUD_OUTPUT_DEVICE_COUNT = 5, AUD_INPUT_DEVICE_COUNT = 8 };

enum {
    AUD_RESULT_OK = 0,
    AUD_RESULT_FAILED = -1,
    AUD_RESULT_WOULD_BLOCK = -2,
    AUD_RESULT_BAD_WIDTH = 3,
    AUD_RESULT_REFUSED = 255,
};

enum { AUD_WIDTH_16 = 0, AUD_WIDTH_32 = 1 };

typedef struct AudPcmConfig {
    /*
     * Hz, exactly: capture 8000, 16000, 32000 or 48000; playback also 11000, 12000, 22000, 24000 and 44000, and not
     * 11025, 22050 or 44100. ConfigPcmIn refuses another rate for all but the I2S inputs. ConfigPcmOut and the I2S
     * inputs' ConfigPcmIn take any: their OpenPcm refuses it, with -1.
     */
    u32 sampleRate;
    /*
     * AUD_WIDTH_*; capture has 16 bits only. The playback engine has no width setting and reads 16-bit samples at the
     * rate, so 32-bit samples play for twice their length.
     */
    u32 width;
    u16 channels;
    u8 interleaved; /* 0: the caller's buffers hold one plane for each channel of the frame */
    u8 padding;
    /*
     * The caller's ring: uncached, as CamOsDirectMemAlloc's memory is, 16-byte aligned, below 1 MiB, a whole number
     * of frames and of 16-byte units.
     */
    void* ring;
    BusAddr ringAddress;
    u32 reservedAddressHigh;
    u32 ringBytes;
    u32 periodBytes; /* a blocked caller wakes when this much can be moved */
    u32 reserved[2];
} AudPcmConfig;
VEMO_ASSERT_SIZE32(AudPcmConfig, 40);
VEMO_ASSERT_OFFSET32(AudPcmConfig, ring, 12);
VEMO_ASSERT_OFFSET32(AudPcmConfig, ringBytes, 24);

enum { AUD_I2S_MASTER = 0, AUD_I2S_SLAVE = 1, AUD_TDM_MASTER = 2, AUD_TDM_SLAVE = 3 };

typedef struct AudI2sConfig {
    u32 mode;        /* AUD_I2S_* or AUD_TDM_*; a master drives the bit clock */
    u32 width;       /* AUD_WIDTH_*, of a slot */
    u32 format;      /* 0 or 1 */
    u32 sampleRate;  /* 8000, 16000, 32000 or 48000 Hz */
    u32 masterClock; /* 0 off, 1 to 4 synthesised, 5 and 6 fixed sources */
    u32 wireMode;    /* 0 or 1; 0 is refused when the two ports share their pads */
    u16 channels;    /* 2, 4 or 8; TDM has 4 or 8 */
} AudI2sConfig;
VEMO_ASSERT_SIZE(AudI2sConfig, 28);

typedef struct AudSineGenConfig {
    u8 enable;
    u8 frequency; /* a 4-bit code */
    u8 gain;      /* a 4-bit code */
    u8 padding;
} AudSineGenConfig;
VEMO_ASSERT_SIZE(AudSineGenConfig, 4);

/* Powers the block up, which takes some 150 ms, and makes /proc/audio. A second call does nothing. Always 0. */
s32 VEMO_AUDIO_Init(void);
/* Closes the channels that are open and removes /proc/audio. Always 0. */
s32 VEMO_AUDIO_DeInit(void);

/* Set up the port of an I2S device. */
s32 VEMO_AUDIO_ConfigI2sOut(u32 device, const AudI2sConfig* config);
s32 VEMO_AUDIO_ConfigI2sIn(u32 device, const AudI2sConfig* config);

/*
 * Give a closed device its ring and format. A bad output width answers AUD_RESULT_BAD_WIDTH. ConfigPcmOut does not
 * check the sample rate: OpenPcmOut does (see sampleRate).
 *
 * The I2S input devices (2 and 7) capture the 2, 4 or 8 channels asked for. All others always capture frames of twice
 * as many, and ReadDataIn moves whole frames of that size, so size the ring, period and reads by them. Devices 0, 3
 * and 4 take 1 or 2 channels, device 5 takes 4, and devices 1 and 6 take 1, 2 or 4. In a frame, in order:
 *
 *   devices 0, 3, 4   1 asked: the microphone or line-in, then the playback reference, one channel each; 2 asked:
 *                     the microphone or line-in pair, then the reference's pair
 *   device 5          4 asked: the first microphone pair, the second pair, the reference's pair, two empty channels
 *   devices 1, 6      as 0 for 1 or 2 asked; 4 asked: two empty channels, the reference's pair, microphones 0 to 3
 *
 * The playback reference is what is being played, at the capture rate, for echo cancellation. Not on the chip model,
 * which has no loop from playback to capture: there every byte of a captured frame, the reference's channels and the
 * empty ones too, comes from the same fixed pattern as the microphone's, the same in each run, whatever is played.
 *
 * Every output device plays 1 channel, with its DMA channel in mono mode, or 2, a pair in each frame. ConfigPcmOut
 * takes more, but the playback engine knows no other count: more channels play as further pairs, one after another.
 */
s32 VEMO_AUDIO_ConfigPcmOut(u32 device, const AudPcmConfig* config);
s32 VEMO_AUDIO_ConfigPcmIn(u32 device, const AudPcmConfig* config);

/*
 * Power the device's path and prepare its channel. Every step is tried and none undone: close after a failure.
 * The DAC's devices (outputs 0, 2, 3 and 4) ramp it up at open, unless it is on already, and down at close: some
 * 150 ms each. Opening an analogue input (inputs 0, 3, 4 and 5) waits 50 ms for its ADC, unless that is on already.
 */
s32 VEMO_AUDIO_OpenPcmOut(u32 device);
s32 VEMO_AUDIO_OpenPcmIn(u32 device);
/* Stop the channel, end the transfers that are blocked on it, and power the path down. */
s32 VEMO_AUDIO_ClosePcmOut(u32 device);
s32 VEMO_AUDIO_ClosePcmIn(u32 device);

/*
 * Start a prepared channel, and stop one. Stopping drops what the ring holds. There is no drain: to play a ring to its
 * end, write the last frames, wait until GetPcmOutCurrDataLen gives 0 bytes (or IsPcmOutXrun gives 1, which is then
 * the ring running empty, as expected), and stop.
 */
s32 VEMO_AUDIO_StartPcmOut(u32 device, u32 unused);
s32 VEMO_AUDIO_StartPcmIn(u32 device, u32 unused);
s32 VEMO_AUDIO_StopPcmOut(u32 device);
s32 VEMO_AUDIO_StopPcmIn(u32 device);
/*
 * Hold a running channel, and let it go on. A paused channel blocks its writer without limit; the resume turns the
 * period interrupt on again, so that a writer that filled the ring meanwhile wakes as it drains.
 */
s32 VEMO_AUDIO_PausePcmOut(u32 device);
s32 VEMO_AUDIO_ResumePcmOut(u32 device);

/*
 * Move whole frames, and answer the bytes moved: fewer than asked for when a call that must not block runs out of
 * room or data, or when a wait times out (5 s at least). With nothing moved, these give AUD_RESULT_WOULD_BLOCK and -1.
 * An xrun, a stop or a close gives -1.
 *
 * The planes of a planar buffer lie `bytes` / channels apart. The ring holds interleaved frames all the same, and so
 * does what the engine plays. A planar call that moves n frames moves the first n of each plane: the rest go in a new
 * planar buffer of their own.
 *
 * A ring holds all its ringBytes. Nothing empties it before StartPcmOut, so a blocking write of more than it can
 * take waits out the whole time-out and then answers the bytes that fitted (-1 if none did). Fill a ring before the
 * start without blocking: a write of up to ringBytes into an empty ring then moves all of it.
 */
s32 VEMO_AUDIO_WriteDataOut(u32 device, const void* samples, u32 bytes, u32 block);
s32 VEMO_AUDIO_ReadDataIn(u32 device, void* samples, u32 bytes, u32 block);

/* 1 when the ring ran empty or over and the channel stopped, 0 when not; AUD_RESULT_REFUSED for a bad device. */
s32 VEMO_AUDIO_IsPcmOutXrun(u32 device);
s32 VEMO_AUDIO_IsPcmInXrun(u32 device);
/* Stop and prepare. 0 or AUD_RESULT_REFUSED. */
s32 VEMO_AUDIO_PrepareToRestartPcmOut(u32 device);
s32 VEMO_AUDIO_PrepareToRestartPcmIn(u32 device);

/* Digital gain in dB, from -63 to 34; less is silence. `fading` is 0 for a step, or a ramp speed from 1 to 7. */
s32 VEMO_AUDIO_SetGainOut(u32 device, s8 gain, u32 channel, u8 fading);
s32 VEMO_AUDIO_SetGainIn(u32 device, s8 gain, u32 channel);
/* Analog gain of an ADC device, as a level from 0 to 21. */
s32 VEMO_AUDIO_SetAdcGain(u32 device, u32 level, u32 channel);
/* Gain of a digital microphone, from 0 to 4, for channel 0 to 3. */
s32 VEMO_AUDIO_SetDmicGain(u32 device, s8 gain, u32 channel);
/* Gain in dB of an output device's path through the sample-rate converter. */
s32 VEMO_AUDIO_SetSrcGain(u32 device, s8 gain, u32 channel);

/* The bytes in the ring of an open device. */
s32 VEMO_AUDIO_GetPcmOutCurrDataLen(u32 device, u32* bytes);
s32 VEMO_AUDIO_GetPcmInCurrDataLen(u32 device, u32* bytes);
/* When an open device was started, in microseconds of the monotonic clock; 0 while it is stopped. */
s32 VEMO_AUDIO_GetPcmOutStartPts(u32 device, u64* microseconds);

/* Set the test tone of the device's channel. */
s32 VEMO_AUDIO_DmaSineGenOut(u32 device, AudSineGenConfig config);
s32 VEMO_AUDIO_DmaSineGenIn(u32 device, AudSineGenConfig config);

/* Drives the enable pin of amplifier 0 or 1: on for 1, off for anything else. 0 or AUD_RESULT_REFUSED. */
s32 VEMO_AUDIO_AmpEnable(u32 enable, u32 amplifier);

VEMO_END_DECLS

#endif

/*
 * The JPEG decoder: two engines that turn baseline and progressive pictures into packed YUV 4:2:2.
 *
 * Call order: Init; SetParam(NULL, JPD_PARAM_ALLOCATOR, &callbacks), whose context is not read, so NULL will do;
 * CreateDevice; CreateInstance; SetParam for the two maximum sizes. For each picture: ExtractJpgInfo with the input;
 * SetParam for the output mode and the ring's lines, if any; StartDecodeOneFrame, with the same input again in
 * JpdFrameParam.input and the output; then the callback or CheckDecodeStatus. At last DestroyInstance and
 * DestroyDevice.
 *
 * All functions need thread context and answer a JPD_RESULT_*. A null argument gives JPD_RESULT_NULL_ARGUMENT, except
 * the context of SetParam(JPD_PARAM_ALLOCATOR). An engine decodes one picture at a time, and it is the caller that
 * keeps its instances from overlapping. A device also holds the coefficients of one progressive picture only, from its
 * ExtractJpgInfo until the next.
 *
 * The decoder requests its own interrupt line, so the caller requests none: CreateDevice takes the engine's line from
 * the device tree, shared, and DestroyDevice frees it. The caller only registers a completion callback, if it wants
 * one. The internal buffer and the mapping of each output buffer come from the JpdMemAllocatorCallbacks of
 * JPD_PARAM_ALLOCATOR; the MemAllocatorCallbacks of <vemo/allocator.h> and the codecs' CodecMemAllocatorCallbacks are
 * not for the decoder.
 */
#ifndef VEMO_JPD_H
#define VEMO_JPD_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/*
 * Two results share the value 3, and the call tells them apart: only CreateDevice answers
 * JPD_RESULT_NO_MEMORY_FOR_DEVICE, and only SetParam and GetParam (for a parameter that they do not take) and
 * SetDebugLvl (for a level above 4) answer JPD_RESULT_UNSUPPORTED.
 */
enum {
    JPD_RESULT_OK = 0,
    JPD_RESULT_NULL_ARGUMENT = -1,
    JPD_RESULT_FAILED = 1,
    JPD_RESULT_UNSUPPORTED = 3,
    JPD_RESULT_NO_MEMORY_FOR_DEVICE = 3,
    JPD_RESULT_NO_FREE_SLOT = 4,
    JPD_RESULT_NO_MEMORY_FOR_INSTANCE = 5,
    JPD_RESULT_BAD_HEADER = 6,
    JPD_RESULT_NOT_INITIALISED = 16,
};

/*
 * The context's error code (JpdContext.errorCode) says why the last ExtractJpgInfo or StartDecodeOneFrame failed, or
 * why CheckDecodeStatus found the decode failed, and keeps its value until the next ExtractJpgInfo. A baseline picture
 * that the engine cannot lay out gets -215 where a progressive one gets -225, -226 or -229.
 *
 *        0  no start of image in the first 4,097 bytes, no input at all, or an input piece without a kernel address
 *     -200  a Huffman table with more than 255 codes
 *     -201  a Huffman table whose class and id select no table
 *     -202  a DHT segment below 2 bytes, or a table longer than its segment
 *     -203  a DQT segment below 2 bytes
 *     -204  a quantisation table id above 3
 *     -205  samples of other than 8 bits
 *     -206  a height of 0, or above what the maximum size allows (JPD_PARAM_MAX_BASELINE_SIZE, or
 *           JPD_PARAM_MAX_PROGRESSIVE_SIZE for a progressive picture)
 *     -207  a width of 0, or above what the maximum size allows
 *     -208  more than 4 components in the frame
 *     -209  a SOF segment of the wrong length
 *     -210  a skipped segment below 2 bytes
 *     -211  a DRI segment of the wrong length
 *     -212  a SOS segment of the wrong length, or a scan of no or more than 4 components
 *     -213  a scan component that the frame does not have, or one named twice
 *     -214  a quantiser above 255, which the engine's 8 bits cannot hold
 *     -215  arithmetic coding, or a baseline layout that the engine cannot decode
 *     -216  a marker where it has no place
 *     -217  an input whose last two bytes, of both pieces together, are not FF D9, when the engine's device-tree
 *           node sets "EOI" to 1 (docs/device-tree.md); without it, or with 0, the end is not checked
 *     -218  a frame other than baseline, extended or progressive Huffman, or SOI, EOI or SOS before the frame
 *     -219  a quantisation table longer than its segment
 *     -222  a scan component's quantisation table is missing
 *     -223  a Huffman table that the scan needs is missing
 *     -225  a component count that the engine cannot decode, or 4 in a progressive picture
 *     -226  a sampling that the engine cannot decode, or RGB
 *     -227  bad entropy-coded data, or the engine reported an error
 *     -228  a bad restart marker in a progressive scan
 *     -229  a picture too wide for the engine, or a progressive block outside its plane
 *     -230  a bad spectral selection, or a progressive block that does not decode
 *     -231  a bad successive approximation
 *     -233  no room: a progressive picture too large for the internal buffer (see the maximum sizes below),
 *           entropy-coded data that does not end in the first piece (JpdInputBuffer), an output buffer too small
 *           (JpdOutputBuffer), or, at the start, an empty first piece: JpdFrameParam.input left zero
 *     -235  an APP1 segment below 2 bytes
 *     -243  an APP0 segment of 2 to 9 bytes read for parseJfif, which each header parse clears first: never given
 *   0x5566  the engine failed while a progressive picture was fed to it
 */

enum { JPD_DEVICE_COUNT = 2, JPD_INSTANCES_PER_DEVICE = 16 };

/*
 * The maximum sizes are the largest output, width and height, that the caller takes. They are 0 x 0 until they are
 * set, which refuses every picture, a valid 640 x 480 one too, with error code -206. A picture larger than its maximum
 * is scaled by 1/2, 1/4 or 1/8 to fit; one that does not fit at 1/8 is refused with -206 or -207. SetParam checks no
 * upper limit: it takes any pair, 65,535 x 65,535 too, under which no picture is scaled.
 *
 * Beside its maximum size, a progressive picture is bounded by the device's internal buffer of 2 MiB, in which it is
 * decoded: one of W x H pixels (as its frame header gives them) needs 6 x W x H + 6 x W x H / 64 + 73,856 bytes, so
 * about 332,000 pixels at most (640 x 480 fits). A larger one, or any when the device has no internal buffer, is
 * refused with -233.
 *
 * Two parameters share the value 6, and the direction tells them apart: SetParam takes it as JPD_PARAM_INPUT_BUFFER,
 * GetParam answers it as JPD_PARAM_SAMPLING. JPD_PARAM_INPUT_BUFFER only stores an input in the context, where the
 * next ExtractJpgInfo or StartDecodeOneFrame replaces it by its own before reading: a caller need not set it.
 */
enum {
    JPD_PARAM_MAX_BASELINE_SIZE = 0,    /* JpdSize; set and get */
    JPD_PARAM_MAX_PROGRESSIVE_SIZE = 1, /* JpdSize; set and get */
    JPD_PARAM_OUTPUT_SIZE = 2,          /* JpdSize; get. A scaled width can shrink when the decode starts. */
    JPD_PARAM_SOURCE_SIZE = 3,          /* JpdSize; get */
    JPD_PARAM_OUTPUT_FORMAT = 4,        /* u32; set and get. It is only kept. */
    JPD_PARAM_INPUT_BUFFER = 6,         /* JpdInputBuffer; set */
    JPD_PARAM_SAMPLING = 6,             /* u32, a JPD_SAMPLING_*; get */
    JPD_PARAM_OUTPUT_MODE_USED = 7,     /* u32, a JPD_OUTPUT_USED_*; get */
    JPD_PARAM_OUTPUT_MODE = 8,          /* u32, a JPD_OUTPUT_*; set */
    JPD_PARAM_RING_LINES = 9,           /* u8; set. Each header parse puts it back to 32. */
    JPD_PARAM_DEBUG_STOP = 10,          /* u8; set */
    JPD_PARAM_ALLOCATOR = 11,           /* JpdMemAllocatorCallbacks; set, any context. FAILED if one is null. */
};

enum { JPD_SAMPLING_GREY, JPD_SAMPLING_444, JPD_SAMPLING_422, JPD_SAMPLING_440, JPD_SAMPLING_420, JPD_SAMPLING_411 };
enum { JPD_OUTPUT_FRAME = 0, JPD_OUTPUT_PROTECTED = 9, JPD_OUTPUT_ON_CHIP_RING = 13, JPD_OUTPUT_DRAM_RING = 14 };
enum { JPD_OUTPUT_USED_FRAME = 0, JPD_OUTPUT_USED_ON_CHIP_RING = 3, JPD_OUTPUT_USED_DRAM_RING = 4 };
enum { JPD_STATE_NOT_STARTED, JPD_STATE_DONE, JPD_STATE_FAILED, JPD_STATE_RUNNING };
enum { JPD_DECODE_MAIN_PICTURE, JPD_DECODE_THUMBNAIL };

typedef struct JpdSize {
    u16 width;
    u16 height;
} JpdSize;

/*
 * The stream, which may lie in two pieces as in a ring. Both kernel addresses must be set, the second's even for an
 * empty piece: with either null, ExtractJpgInfo answers JPD_RESULT_BAD_HEADER with error code 0, before it reads
 * anything. For a stream in one piece, give the second the first's end: `second` = `first` + `firstSize`,
 * `secondAddress` = `firstAddress` + `firstSize`, `secondSize` = 0. A baseline picture's entropy-coded data has to
 * end in the first piece (else -233 at the start). A progressive decode overwrites that piece.
 */
typedef struct JpdInputBuffer {
    void* first;
    u64 firstAddress; /* on the bus */
    u32 firstSize;
    void* second;
    u64 secondAddress;
    u32 secondSize;
} JpdInputBuffer;
VEMO_ASSERT_SIZE32(JpdInputBuffer, 40);
VEMO_ASSERT_OFFSET32(JpdInputBuffer, second, 20);

/*
 * The picture, as packed YUV 4:2:2 in the byte order Y0 Cb Y1 Cr (YUYV), line after line without a gap: the pitch is
 * the output width (JPD_PARAM_OUTPUT_SIZE) x 2 bytes, and there is no stride to set. A frame needs width x height x 2
 * bytes, and 2,304 at least: the engine's tables pass through it. `planes[0]` may be any bus address: the decoder
 * checks no alignment of it and writes the tables there byte by byte (on the chip model a frame at an odd address
 * decodes as one at the start of a page does).
 */
typedef struct JpdOutputBuffer {
    void* mapping; /* not read: NULL will do. The decoder maps `planes[0]` itself, by the allocator's map. */
    u32 unusedHead[2];
    u64 planes[3]; /* on the bus; only the first is used */
    u32 unusedTail[7];
    u32 size;
} JpdOutputBuffer;
VEMO_ASSERT_SIZE32(JpdOutputBuffer, 72);
VEMO_ASSERT_OFFSET32(JpdOutputBuffer, planes, 16);

typedef struct JpdFrameParam {
    u32 unused[2];
    JpdInputBuffer input; /* the picture's input again, as ExtractJpgInfo had it: the decode reads this one */
    JpdOutputBuffer output;
    u32 outputFormat;
    u32 outputModeUsed; /* written by the decoder */
} JpdFrameParam;
VEMO_ASSERT_SIZE32(JpdFrameParam, 128);

/* The decoder passes 0 for every argument that has no name here. */
typedef struct JpdMemAllocatorCallbacks {
    s32 (*allocate)(u32, u32, const char* name, u32 size, u64* address);
    s32 (*free)(u32, u64 address);
    void* (*map)(u64 address, u32 size, u32);
    void (*unmap)(void* mapping);
    s32 (*flush)(void* mapping, u32 size); /* never called */
} JpdMemAllocatorCallbacks;

/* The leading fields of an instance, which the upper layer may read and write. More follow, so never copy one. */
typedef struct JpdContext {
    s32 slot;
    u8 bIsMjpeg;  /* skip APP1 segments; cleared when a header parse begins, as is the next */
    u8 parseJfif; /* read the APP0 segment */
    u8 parserPrivate[2];
    u8 decodeStarted;
    s32 errorCode;   /* of the last failure, until the next header parse */
    u8 JPD_DbgLevel; /* for VEMO_JPD_SetDebugLvl */
    u8 ringLines;
    u8 debugStop;
    u32 outputMode;
    u32 decodedFrames; /* only shown, in /proc/jpd */
    u32 readerPrivate[6];
    u32 u8DecodeType; /* a JPD_DECODE_*; no thumbnail is ever found */
} JpdContext;
VEMO_ASSERT_SIZE(JpdContext, 56);
VEMO_ASSERT_OFFSET(JpdContext, errorCode, 12);

typedef struct JpdDevice JpdDevice;

/* Runs in the interrupt handler when a decode ends, with JPD_STATE_DONE or JPD_STATE_FAILED and `done` 1. */
typedef void (*JpdCompletionCallback)(JpdDevice* device, u32 state, u32 done);

/* Switches the clocks on. Later calls do nothing. */
s32 VEMO_JPD_Init(void);

/*
 * For engine 0 or 1. JPD_RESULT_FAILED for another id, one that is in use or one without a device-tree node. It takes
 * 2 MiB from the allocator; without them there are no progressive pictures and no on-chip ring.
 */
s32 VEMO_JPD_CreateDevice(u32 id, JpdDevice** device);
s32 VEMO_JPD_DestroyDevice(JpdDevice* device);

/* JPD_RESULT_FAILED for a null device. */
s32 VEMO_JPD_CreateInstance(JpdDevice* device, JpdContext** context);
s32 VEMO_JPD_DestroyInstance(JpdContext* context);

/* `value` points to the type that the JPD_PARAM_* names. */
s32 VEMO_JPD_SetParam(JpdContext* context, u32 parameter, const void* value);
s32 VEMO_JPD_GetParam(JpdContext* context, u32 parameter, void* value);

/*
 * Parses the headers and gives the output size, in whole MCUs. For a progressive picture it also decodes every scan.
 * After JPD_RESULT_BAD_HEADER the context's error code says why.
 */
s32 VEMO_JPD_ExtractJpgInfo(JpdContext* context, const JpdInputBuffer* input, JpdSize* size);

/*
 * Starts the engine on the parsed picture, from `frame`'s input and output; a progressive one is fed to its end before
 * the call returns. It answers 0 even when it fails: the state is then JPD_STATE_NOT_STARTED, and the context's error
 * code says why. Until the next ExtractJpgInfo, every start then fails the same way.
 */
s32 VEMO_JPD_StartDecodeOneFrame(JpdContext* context, JpdFrameParam* frame);

/* Gives a JPD_STATE_*, and answers JPD_RESULT_FAILED when that is "not started" or "failed". */
s32 VEMO_JPD_CheckDecodeStatus(JpdContext* context, u32* state);

s32 VEMO_JPD_RegisterIsrCallback(JpdDevice* device, JpdCompletionCallback callback);
s32 VEMO_JPD_UnRegisterIsrCallback(JpdDevice* device);

/* Stops and resets the engine, and switches its ring output off. */
s32 VEMO_JPD_ResetDev(JpdDevice* device);

/* Takes the context's JPD_DbgLevel for the whole decoder: from 0, everything, to 4, errors only. 3 at first. */
s32 VEMO_JPD_SetDebugLvl(JpdContext* context);

/* Always 0. */
s32 VEMO_JPD_Decodetimes(void);

VEMO_END_DECLS

#endif

// The VPU API: what the encoder and decoder wrappers, the interrupt handler and the debug nodes drive the VPU with.
//
// Each operation checks its handle and the order of calls, and holds the core lock for its exchange with the firmware.
// It may be called in any context unless it allocates or frees. `owner` goes to the allocator callbacks.
#pragma once

#include "vcodec/drv/vpu/product.h"

namespace vemo::vcodec {

constexpr LogRow kApiLog = LogRow::Vapi;

// The core.

// Opens the device and boots the image, whose size counts 16-bit units. The device stays open when the boot fails.
RetCode VPU_InitWithBitcode(u32 core, File& image, u32 units);
// No image is kept between calls, so there is never one to start.
constexpr RetCode VPU_Init(u32) {
    return RETCODE_NOT_FOUND_BITCODE_PATH;
}
RetCode VPU_DeInit(u32 core);
s32 VPU_IsInit(u32 core);
RetCode VPU_GetVersionInfo(u32 core, u32& version, u32& revision, u32* productId);
RetCode VPU_GetProductInfo(u32 core, VpuCoreAttr& attributes);
constexpr u32 VPU_GetProductId() {
    return ProductVpuGetId(kCore);
}
s32 VPU_GetOpenInstanceNum(u32 core);
s32 VPU_GetFrameBufSize(u32 core, const FrameLayout& layout);

// The reason bits, or -1.
s32 VPU_WaitInterruptEx(const VpuCodecInstance& instance, s32 timeoutMs);
s32 VPU_WaitInterrupt(u32 core, s32 timeoutMs);
void VPU_ClearInterruptEx(const VpuCodecInstance& instance, u32 reasons);
void VPU_ClearInterrupt(u32 core);

// The reset is logged when `instance` has logging on.
RetCode VPU_SWReset(u32 core, ResetMode mode, const VpuCodecInstance* instance);
RetCode VPU_HWReset(u32 core);
RetCode VPU_SleepWake(u32 core, bool sleep);

RetCode Vpu_GetCodecInstance(VpuCodecInstance*& handle);
RetCode Vpu_ReleaseCodecInstance(VpuCodecInstance& instance);

// The argument of each give command is noted with it; `param` points to one.
enum GiveCommand : u32 {
    ENABLE_ROTATION = 0,
    DISABLE_ROTATION = 1,
    ENABLE_MIRRORING = 2,
    DISABLE_MIRRORING = 3,
    SET_MIRROR_DIRECTION = 4,    // u32
    SET_ROTATION_ANGLE = 5,      // u32
    SET_ROTATOR_OUTPUT = 6,      // VpuFrameBuffer
    SET_ROTATOR_STRIDE = 7,      // u32
    DEC_GET_SEQUENCE = 8,        // VpuDecSeqInfo
    DEC_SET_STREAM_OPTION = 11,  // u32
    ENABLE_DERINGING = 12,
    DISABLE_DERINGING = 13,
    SET_SRAM_USE = 14,      // SecAxiUse
    SET_HOST_OPTIONS = 15,  // HostOptions::options
    GET_HOST_OPTIONS = 16,  // HostOptions::options
    ENABLE_REP_DATA = 17,   // u32
    DISABLE_REP_DATA = 18,
    SET_USER_DATA_ADDRESS = 19,   // BusAddr
    SET_USER_DATA_MASK = 20,      // u32
    SET_USER_DATA_SIZE = 21,      // u32
    SET_USER_DATA_MODE = 22,      // u32
    SET_PICTURE_PARAMETERS = 23,  // HostOptions::pictureParameters
    GET_REPORT = 24,              // HostOptions::report
    DEC_SET_UNSUPPORTED_PAIR = 25,
    DEC_SET_OUTPUT_OPTION = 27,  // u32
    DEC_SET_LINEAR_FORMAT = 28,  // FrameFormat
    DEC_ALWAYS_FAILS = 29,
    DEC_GET_SAVED_OUTPUT = 30,  // VpuDecOutputInfo, whose display index picks the frame
    DEC_ENABLE_LOW_DELAY = 31,
    DEC_DISABLE_LOW_DELAY = 32,
    DEC_SET_H265_OPTION = 33,  // u32
    DEC_FREE_BUFFERS = 34,
    DEC_GET_FRAME_BUFFERS = 35,  // DecFrameBufferInfo
    DEC_FORGET_FRAME_BUFFERS = 36,
    DEC_ENABLE_SEQUENCE_SKIP = 37,
    DEC_SET_DISPLAY_FLAG = 38,   // u32 index
    DEC_GET_SCALER_INFO = 39,    // ScalerInfo
    DEC_SET_SCALER_INFO = 40,    // ScalerInfo
    DEC_SET_OUTPUT_ORDER = 41,   // u32
    DEC_SET_DECODE_OPTION = 42,  // u32
    DEC_SET_CONCEALMENT = 43,    // u32
    DEC_SET_OPTION_FLAG = 44,
    DEC_CLEAR_OPTION_FLAG = 45,
    DEC_FREE_TABLES = 46,  // u32 index, like the next four
    DEC_FREE_MOTION_VECTORS = 47,
    DEC_ALLOC_LUMA_TABLE = 48,
    DEC_ALLOC_CHROMA_TABLE = 49,
    DEC_ALLOC_MOTION_VECTORS = 50,
    DEC_GET_VLC_INFO = 51,                               // VlcInfo
    DEC_UPDATE_VLC_INFO = 52,                            // VlcInfo
    DEC_NO_OPERATION = 53,                               // anything
    ENC_REQUEST_HEADER = 55,                             // VpuEncHeaderParam
    ENC_SET_SUB_FRAME_STATE = kEncCommandSubFrameState,  // SubFrameState
    ENC_SET_PARA_CHANGE = 66,                            // VpuEncChangeParam
    ENABLE_LOGGING = 67,
    DISABLE_LOGGING = 68,
    DEC_GET_QUEUE_STATUS = 69,      // QueueStatus
    ENC_GET_QUEUE_STATUS = 70,      // QueueStatus
    GET_BANDWIDTH = 71,             // BandwidthReport
    ENC_SELECT_POINTERS = 72,       // PointerSelect
    SET_CYCLE_UNIT = 73,            // u32
    ENC_GET_RELEASED_SOURCES = 74,  // u32
    GET_DEBUG_WORD = 75,            // u32
    DEC_UPDATE_LINEAR_INFO = 76,    // VpuDecParam
};

// Decoder instances. The open parameters lie at the start of the instance's DecInfo.

// The part of the open check that does not depend on the core.
RetCode CheckDecOpenInfo(const VpuDecOpenParam* open);
// The test that most decoder operations start with.
RetCode CheckDecoder(const VpuCodecInstance* instance);

RetCode VPU_DecOpen(VpuCodecInstance& instance);
// RETCODE_VPU_STILL_RUNNING asks for another try, and frees nothing.
RetCode VPU_DecClose(void* owner, VpuCodecInstance* instance);
RetCode VPU_DecIssueSeqInit(VpuCodecInstance* instance);
RetCode VPU_DecCompleteSeqInit(VpuCodecInstance* instance, VpuDecSeqInfo* sequence);
RetCode VPU_DecSetEscSeqInit(VpuCodecInstance* instance, bool escape);
// Both of the above in one call, polling for the interrupt.
RetCode VPU_DecGetInitialInfo(VpuCodecInstance* instance, VpuDecSeqInfo* sequence);

enum class FrameSet : u32 { Decoding = 0, PostProcessing = 1 };

RetCode VPU_DecAllocateFrameBuffer(VpuCodecInstance* instance, const FrameLayout& layout, FrameSet set,
                                   std::span<VpuFrameBuffer> frames);
// `frames` holds the compressed set and then the linear set; without it the records are derived.
RetCode VPU_DecRegisterFrameBufferEx(VpuCodecInstance* instance, const VpuFrameBuffer* frames, u32 numFbsForDecoding,
                                     u32 numFbsForWTL, u32 stride, u32 height, MapType map);
RetCode VPU_DecRegisterFrameBuffer(VpuCodecInstance* instance, const VpuFrameBuffer* frames, u32 count, u32 stride,
                                   u32 height, MapType map);
RetCode VPU_DecGetFrameBuffer(VpuCodecInstance* instance, s32 index, VpuFrameBuffer* frame);

struct BitstreamState {
    BusAddr read;
    BusAddr write;
    u32 bytes;  // decoder: the free room; encoder: the data produced
};

RetCode VPU_DecGetBitstreamBuffer(VpuCodecInstance& instance, BitstreamState& state);
// `size` is a number of new bytes, or kStreamEnd, kStreamResume or kStreamDrain.
RetCode VPU_DecUpdateBitstreamBuffer(VpuCodecInstance* instance, s32 size);
RetCode VPU_DecSetRdPtr(VpuCodecInstance* instance, BusAddr address, bool alsoWritePointer);

RetCode VPU_DecStartOneFrame(VpuCodecInstance* instance, const VpuDecParam& param);
RetCode VPU_DecGetOutputInfo(VpuCodecInstance* instance, VpuDecOutputInfo* output);
// This firmware hands no frames back, so `count` becomes 0.
RetCode VPU_DecFrameBufferFlush(VpuCodecInstance* instance, u32* count = nullptr);
RetCode VPU_DecClrDispFlag(VpuCodecInstance* instance, s32 index);
RetCode VPU_GiveCmdDec(VpuCodecInstance* instance, GiveCommand command, void* param = nullptr);

// Frees the motion vectors and compression tables of every frame; and also the areas that the instance owns.
void FreeSideBuffers(void* owner, DecFrameBufferInfo& frames);
void FreeInstanceBuffers(void* owner, DecInfo& info);

// Encoder instances. The caller points the instance's EncInfo at the configuration first.

// Also marks the two line buffers of `sramUse` as lying in on-chip memory.
RetCode VPU_EncOpen(VpuCodecInstance* instance, VpuEncOpenParam* config, SecAxiUse& sramUse);
// RETCODE_VPU_STILL_RUNNING asks for another try.
RetCode VPU_EncClose(VpuCodecInstance* instance);
RetCode VPU_EncIssueSeqInit(VpuCodecInstance* instance);
RetCode VPU_EncCompleteSeqInit(VpuCodecInstance* instance, VpuEncSeqInfo* sequence);
RetCode VPU_EncInitInfoGet(VpuCodecInstance* instance, VpuEncSeqInfo* sequence);
RetCode VPU_EncAllocateFrameBuffer(VpuCodecInstance* instance, const FrameLayout& layout, FrameSet set,
                                   std::span<VpuFrameBuffer> frames);
RetCode VPU_EncRegisterFrameBuffer(VpuCodecInstance* instance, std::span<const VpuFrameBuffer> frames, s32 stride,
                                   s32 height, MapType map);
RetCode CheckEncParam(const VpuCodecInstance& instance, const VpuEncParam* param);
RetCode VPU_EncStartOneFrame(VpuCodecInstance* instance, const VpuEncParam* param);
RetCode VPU_EncGetOutputInfo(VpuCodecInstance* instance, VpuEncOutputInfo* output);
RetCode VPU_BitstreamBufGet(VpuCodecInstance* instance, BitstreamState& state);
RetCode VPU_EncUpdateNewBitstreamBuffer(VpuCodecInstance* instance, BusAddr address, s32 size);
RetCode VPU_EncSetWrPtr(VpuCodecInstance* instance, BusAddr address, bool alsoReadPointer);
RetCode VPU_EncGiveCommand(VpuCodecInstance* instance, GiveCommand command, void* param = nullptr);

}  // namespace vemo::vcodec

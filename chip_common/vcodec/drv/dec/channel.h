// A decoder channel, and the operations on it that the wrapper's files share.
#pragma once

#include <optional>

#include "vcodec/drv/codec_device.h"
#include "vcodec/drv/vpu/vpu_api.h"

namespace vemo::vcodec {

constexpr LogRow kDecoderLog = LogRow::Vdec;

enum class DecState : u32 {
    None = 0,
    Created = 1,
    Streaming = 2,
    HeaderParsed = 3,
    Decoding = 4,
    SequenceChanged = 5,
    Stopped = 6,  // the frame buffers are still held
};

// The stages of each call, and what came out.
struct DecCounts {
    u32 fireCalls = 0;
    u32 fireChecked = 0;
    u32 fireAttempts = 0;
    u32 fired = 0;
    u32 doneCalls = 0;
    u32 resultsRead = 0;
    u32 finished = 0;
    u32 headerAttempts = 0;
    u32 headersIssued = 0;
    u32 completeAttempts = 0;
    u32 headersCompleted = 0;
    u32 decoded = 0;
    u32 errors = 0;
    u32 warnings = 0;
};

struct DecChannel : CodecChannel {
    DecChannel() : CodecChannel(&FirmwareTimes::total) {}

    DecInfo& Info() const { return DecInfoOf(*pHandle); }
    VpuDecOpenParam& Open() const { return Info().openParam; }
    bool HasDisplayPool() const { return Open().displayPool != 0; }

    DecState state = DecState::None;
    CodecBuffer bitstream{};
    bool workInProtectedHeap = false;
    bool headerIssued = false;
    bool streamEndSeen = false;

    VpuDecSeqInfo sequence{};
    ScalerInfo scaler{};
    FrameFormat linearFormat = FrameFormat::Yuv420;
    u32 frameBufferHint = 0;
    u32 compressedFbCount = 0;
    u32 linearFbCount = 0;
    u32 framebufStride = 0;
    // The compressed set, then the linear set.
    std::array<VpuFrameBuffer, kMaxDecFrameBuffers> frames{};
    std::array<VpuBuffer, kMaxDecFrameBuffers> frameMemory{};

    VpuDecParam picture{};
    DecPictureType lastPictureType = DecPictureType::I;
    DecCounts counts;
};

}  // namespace vemo::vcodec

struct VdecInstance : vemo::vcodec::DecChannel {};

namespace vemo::vcodec {

constexpr CodecRect RectOf(const Edges& edges) {
    return {edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top};
}

// Reports a channel that is missing, in the name of `function`.
bool IsChannel(const DecChannel* channel, const char* function);

// The firmware's error code, and its warning bits, as callers know them.
u32 _ErrorWarnDrv2Api(u32 error);
u32 _WarnDrv2Api(u32 warnings, Standard standard);

// Takes the output request of a picture into the channel's decode parameters.
s32 CheckDecOutputParam(DecChannel& channel, const VdecPictureParam& request);
void UseAllSram(DecChannel& channel);

// Collects and drops a finished picture, and frees its VLC buffer. Answers that buffer's address, when there was one.
std::optional<BusAddr> DiscardPicture(DecChannel& channel);

// Declares new data after checking the room, with a trace of its first bytes. 0, or 1 for a failure.
s32 _UpdateEsbuffer(DecChannel& channel, u32 size);

// frame_buffers.cpp
bool CheckDecResolution(const DecChannel& channel);
// Counts and allocates the frame buffers and their side buffers, and registers them. A failure frees them all.
s32 SetUpFrameBuffers(DecChannel& channel);
void FreeDecMvFbcBuffers(DecChannel& channel);
void ReleaseDecFrameBuffer(DecChannel& channel);
// Both of the above; the instance also forgets them, so that no picture can be started on freed memory.
void DropFrameBuffers(DecChannel& channel);

}  // namespace vemo::vcodec

// The upper layer of the JPEG encoder, on the modelled engine, for any program that links the jpe component:
//
//     JpeRig jpe(board);                                       after board.Load()
//     JpeChannel channel(jpe, {.width = 640, .height = 480});  NV12 unless it says otherwise
//     channel.SetQuality(85);
//     std::vector<u8> file = channel.Encode(source.bus);       empty when it failed
#pragma once

#include <vemo/cmdq.h>
#include <vemo/jpe.h>

#include "sim/jpeg_encoder.h"
#include "tests/support/board.h"

namespace vemo::test {

// A parameter block with its header filled in.
template <typename Block>
Block Sized(Block block, u32 version = 1) {
    block.header = {sizeof block, version};
    return block;
}

// The device, and the handler of its interrupt.
class JpeRig {
public:
    explicit JpeRig(Board& onBoard) : board(onBoard), engine(onBoard.chip.Get<sim::JpegEncoder>()) {
        CodecValueParam irq = Sized(CodecValueParam{});
        if (VEMO_JPE_CreateDevice(0, &device) != 0 ||
            VEMO_JPE_GetDevConfig(device, E_VEMO_VENC_IRQ_NUMBER, &irq) != 0) {
            sim::Fatal("no JPEG encoder:\n" + board.Log());
        }
        board.OnInterrupt(
            irq.value, [handle = device, seen = _interrupts] { VEMO_JPE_GetEngStatus(handle, &seen->emplace_back()); });
    }
    JpeRig(const JpeRig&) = delete;
    ~JpeRig() { VEMO_JPE_DestroyDevice(device); }

    // What each interrupt has reported. A test may clear it.
    std::vector<JpeEngineStatus>& Interrupts() const { return *_interrupts; }

    Board& board;
    sim::JpegEncoder& engine;
    JpeDevice* device = nullptr;
    // The queues have latched the event of a picture that no barrier waited for.
    bool eventIsStale = false;

private:
    // The handler lasts until the board's interrupts are freed, which may be later.
    std::shared_ptr<std::vector<JpeEngineStatus>> _interrupts = std::make_shared<std::vector<JpeEngineStatus>>();
};

struct JpePicture {
    u32 width = 64;
    u32 height = 48;
    u32 format = VEMO_VENC_FORMAT_NV12;
    // Bytes from line to line, a multiple of 16 pixels; 0 for no gap.
    u32 stride = 0;

    bool IsPacked() const { return format >= VEMO_VENC_FORMAT_YUYV; }
    u32 Stride() const { return stride != 0 ? stride : width * (IsPacked() ? 2 : 1); }
    // Where the chroma plane of 4:2:0 lies by default: behind the luma, where the engine can address it.
    u32 ChromaOffset() const { return (Stride() * height + 255) / 256 * 256; }
    u32 Bytes() const { return ChromaOffset() + (IsPacked() ? 0 : Stride() * height / 2); }
};

// A context that is streaming, with its buffers.
class JpeChannel {
public:
    JpeChannel(JpeRig& rig, JpePicture ofPicture = {})
        : picture(ofPicture), output(rig.board.Allocate(2 * picture.ChromaOffset() + 4096)), _rig(rig) {
        VencInternalBuffers buffers = Sized(VencInternalBuffers{});
        VEMO_JPE_CreateInstance(rig.device, &context);
        VEMO_JPE_QueryBufSize(context, &buffers);
        const sim::Memory::Buffer work = _rig.board.Allocate(buffers.workSize);
        buffers.workKernelAddress = work.data();
        buffers.workAddress = Raw(work.bus);
        const VencResolutionParam size{.width = picture.width, .height = picture.height, .format = picture.format};
        if (Set(E_VEMO_VENC_STREAM_ON, buffers) != 0 || Set(E_VEMO_JPE_RESOLUTION, size) != 0) {
            sim::Fatal("no JPEG channel:\n" + _rig.board.Log());
        }
    }
    JpeChannel(const JpeChannel&) = delete;
    ~JpeChannel() {
        VEMO_JPE_SetParam(context, E_VEMO_VENC_STREAM_OFF, nullptr);
        VEMO_JPE_DestroyInstance(context);
    }

    template <typename Block>
    u32 Set(VencParamType id, Block block, u32 version = 1) const {
        block = Sized(block, version);
        return VEMO_JPE_SetParam(context, id, &block);
    }
    template <typename Block>
    Block Get(VencParamType id, u32 version = 1) const {
        Block block = Sized(Block{}, version);
        VEMO_JPE_GetParam(context, id, &block);
        return block;
    }

    JpeRcParam RateControl() const { return Get<JpeRcParam>(E_VEMO_JPE_RC, 2); }
    u32 SetQuality(u32 qFactor) const {
        JpeRcParam rc = RateControl();
        rc.mode = VEMO_JPE_RC_FIXED_QUALITY;
        rc.qFactor = qFactor;
        return Set(E_VEMO_JPE_RC, rc, 2);
    }
    u32 SetBitRate(u32 bitsPerSecond, u32 pictures, u32 perSeconds = 1) const {
        JpeRcParam rc = RateControl();
        rc.mode = VEMO_JPE_RC_CONSTANT_BIT_RATE;
        rc.bitRate = bitsPerSecond;
        rc.frameRateNumerator = pictures;
        rc.frameRateDenominator = perSeconds;
        rc.minQFactor = 1;
        rc.maxQFactor = 90;
        return Set(E_VEMO_JPE_RC, rc, 2);
    }

    VencInputFrame Frame(BusAddr source, CmdqInterface* queue = nullptr) const {
        return {
            .cmdq = queue,
            .luma = {.address = Raw(source), .stride = picture.Stride()},
            .chroma = {.address = picture.IsPacked() ? 0 : Raw(source) + picture.ChromaOffset()},
            .outputAddress = Raw(output.bus),
            .outputKernelAddress = output.data(),
            .outputSize = output.size(),
        };
    }

    // A frame with a queue also gets its barrier and its kick-off.
    u32 Fire(VencInputFrame frame) const {
        auto* queue = static_cast<CmdqInterface*>(frame.cmdq);
        if (std::exchange(_rig.eventIsStale, queue == nullptr) && queue != nullptr) {
            queue->ClearTriggerEvent(queue);
        }
        const u32 result = VEMO_JPE_EncodeOneFrame(context, &frame);
        if (result != 0 || queue == nullptr) {
            return result;
        }
        const u32 barrier = VEMO_JPE_BarrierOneFrame(context);
        queue->KickOffCmdq(queue);
        return barrier;
    }

    u32 Status() const {
        u32 status = 0;
        VEMO_JPE_CheckInstanceStatus(context, &status);
        return status;
    }

    // Waits for the oldest picture, which is in `output`, and collects it.
    std::vector<u8> Collect() {
        const auto finished = [this] {
            const u32 status = Status();
            return status == VEMO_JPE_STATUS_DONE || status == VEMO_JPE_STATUS_DROPPED;
        };
        done = {};
        if (!_rig.board.RunUntil(finished) || VEMO_JPE_EncodeFrameDone(context, &done) != 0) {
            return {};
        }
        return {output.data(), output.data() + std::min(done.size, output.size())};
    }

    std::vector<u8> Encode(const VencInputFrame& frame) { return Fire(frame) == 0 ? Collect() : std::vector<u8>(); }
    std::vector<u8> Encode(BusAddr source, CmdqInterface* queue = nullptr) { return Encode(Frame(source, queue)); }

    const JpePicture picture;
    const sim::Memory::Buffer output;
    JpeContext* context = nullptr;
    // Of the picture that was collected last.
    VencOutputFrame done{};

private:
    JpeRig& _rig;
};

}  // namespace vemo::test

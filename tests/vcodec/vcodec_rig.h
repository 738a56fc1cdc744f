// The upper layer of the video codec, as far as tests, benchmarks and fuzzers need one.
#pragma once

#include <vemo/vdec.h>
#include <vemo/venc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sim/core/fault.h"
#include "sim/vpu.h"
#include "tests/support/board.h"

namespace vemo::test {

using Bytes = std::vector<u8>;

// The rig's constructor puts the model's image here before it loads the module.
inline constexpr const char* kFirmwarePath = "/config/venc_fw/brisolt.bin";

// The size in the header is that of the type passed in, so the block must have exactly the type
// the call expects. Callers that need another layout give its version, as SetRate does with 2.
template <typename Block>
Block Headed(Block block, u32 version = 1) {
    block.header = {sizeof block, version};
    return block;
}

// An NV12 picture without padding.
struct Picture {
    u32 width = 0;
    u32 height = 0;
    Bytes pixels;

    // The same seed gives the same samples, so a picture can be made again for comparison. A
    // picture of 256 x 128 has 256 * 128 * 3 / 2 = 49,152 bytes.
    static Picture Pattern(u32 width, u32 height, u32 seed) {
        Picture picture{width, height, Bytes(width * height * 3 / 2)};
        for (u8& sample : picture.pixels) {
            // The unsigned state wraps on overflow. The sample is its top byte, because the low
            // bits of such a generator repeat after short periods.
            seed = seed * 1664525 + 1013904223;
            sample = seed >> 24;
        }
        return picture;
    }

    static Picture Read(const u8* luma, const u8* chroma, u32 stride, u32 width, u32 height) {
        Picture picture{width, height};
        for (u32 line = 0; line < height * 3 / 2; ++line) {
            const u8* from = line < height ? luma + line * stride : chroma + (line - height) * stride;
            picture.pixels.insert(picture.pixels.end(), from, from + width);
        }
        return picture;
    }

    // Chroma has half the lines but the same bytes per line, so y is halved and x is not. In a 256
    // x 128 picture, a rectangle at (16, 32) starts at luma byte 32 * 256 + 16 = 8,208 and at
    // chroma byte (128 + 16) * 256 + 16 = 36,880. An odd x would start on the second sample of a
    // chroma pair.
    Picture Crop(CodecRect rect) const {
        const u8* left = pixels.data() + rect.x;
        return Read(left + rect.y * width, left + (height + rect.y / 2) * width, width, rect.width, rect.height);
    }

    bool operator==(const Picture&) const = default;
    // GoogleTest finds this by its name, so a failed comparison prints the size and not the
    // thousands of bytes.
    friend void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.width << "x" << picture.height; }
};

// One picture of the model's stream.
struct Coded {
    Bytes userData;
    sim::VpuPictureHeader header;
    Picture picture;

    static Coded Of(const Picture& picture) {
        return {{}, {.width = picture.width, .height = picture.height}, picture};
    }

    // Undoes Stream. What precedes the first magic is user data, and what follows the header is
    // pixels. Without a magic the whole stream becomes user data and the picture stays empty.
    static Coded Parse(const Bytes& stream) {
        const auto magic = std::bit_cast<std::array<u8, 4>>(sim::VpuPictureHeader::kMagic);
        const auto start = std::ranges::search(stream, magic).begin();
        Coded coded{{stream.begin(), start}};
        // A stream that ends inside the header leaves the header at its defaults, and nothing is
        // read past the end.
        if (stream.end() - start >= static_cast<long>(sizeof coded.header)) {
            std::memcpy(&coded.header, &*start, sizeof coded.header);
            // The pixels are whatever remains, however many bytes the header's size calls for, so
            // a picture that was cut short compares unequal to its source.
            coded.picture = {coded.header.width, coded.header.height, {start + sizeof coded.header, stream.end()}};
        }
        return coded;
    }

    Bytes Stream() const {
        Bytes stream = userData;
        const auto* bytes = reinterpret_cast<const u8*>(&header);
        stream.insert(stream.end(), bytes, bytes + sizeof header);
        stream.insert(stream.end(), picture.pixels.begin(), picture.pixels.end());
        return stream;
    }
};

// Loads the module on a board with a VPU and its firmware, and serves the callbacks of both devices.
class CodecRig {
public:
    // The VPU and the firmware file are in place before the module is loaded. With load false, the
    // caller loads the board itself, after any further preparation.
    explicit CodecRig(Board& theBoard, bool load = true) : board(theBoard), vpu(board.chip.Add<sim::Vpu>()) {
        // The callbacks capture nothing and reach the rig through this pointer, so they serve the
        // rig constructed last.
        _the = this;
        board.PutFile(kFirmwarePath, sim::Vpu::FirmwareImage());
        if (load) {
            board.Load();
        }
    }
    CodecRig(const CodecRig&) = delete;
    // The devices go first, because the check reads what their allocator callbacks have recorded
    // up to then. Channels still use the device handles, so they have to be destroyed before the
    // rig; declaring them after it does that.
    ~CodecRig() {
        DestroyEncoder();
        DestroyDecoder();
        if (heapBytes != 0 || protectionOn) {
            sim::Fault("the protected heap is left");
        }
    }

    // The allocator is set with a null device, since it has to be known before there is one; the
    // interrupt callback needs the new handle and follows. Only the result of the creation is
    // returned.
    s32 CreateEncoder() {
        CodecMemAllocatorCallbacks allocator = Allocator();
        VEMO_KFE_SetDevConfig(nullptr, E_VEMO_VENC_ALLOCATOR, &allocator);
        const s32 result = VEMO_KFE_CreateDevice(0, &encoder);
        auto irq = Headed(CodecIrqCallbackParam{.callback = OnInterrupt});
        VEMO_KFE_SetDevConfig(encoder, E_VEMO_VENC_IRQ_CALLBACK, &irq);
        return result;
    }

    s32 CreateDecoder() {
        VdecAllocatorParam allocator{.callbacks = Allocator()};
        VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_ALLOCATOR, &allocator);
        const s32 result = VEMO_VDEC_CreateDevice(0, &decoder);
        auto irq = Headed(CodecIrqCallbackParam{.callback = OnInterrupt});
        VEMO_VDEC_SetDevConfig(decoder, E_VEMO_VDEC_IRQ_CALLBACK, &irq);
        return result;
    }

    // The handle is cleared before the call, so a second call, such as the destructor's after a
    // test's own, does nothing and answers 0.
    s32 DestroyEncoder() { return encoder != nullptr ? VEMO_KHE_DestroyDevice(std::exchange(encoder, nullptr)) : 0; }
    s32 DestroyDecoder() { return decoder != nullptr ? VEMO_VDEC_DestroyDevice(std::exchange(decoder, nullptr)) : 0; }

    // The answer to a pre-reset or recover command.
    u32 AskEncoder(VencParamType command) {
        // If the call writes no answer, the 99 comes back and cannot pass for an answer of 0.
        auto answer = Headed(CodecValueParam{.value = 99});
        VEMO_KFE_SetDevConfig(encoder, command, &answer);
        return answer.value;
    }
    u32 AskDecoder(VdecParamType command) {
        auto answer = Headed(CodecValueParam{.value = 99});
        VEMO_VDEC_SetDevConfig(decoder, command, &answer);
        return answer.value;
    }

    // Runs the board for up to 100 ms until the channel has an interrupt, then takes the oldest.
    // Later ones stay queued for the next call, and nothing is returned on a timeout.
    std::optional<CodecIrqStatus> AwaitInterrupt(const void* channel) {
        // The reference stays good while the board runs, since a std::map does not move its
        // entries when callbacks add other channels.
        std::deque<CodecIrqStatus>& pending = interrupts[channel];
        if (!board.RunUntil([&] { return !pending.empty(); }, 100ms)) {
            return std::nullopt;
        }
        const CodecIrqStatus status = pending.front();
        pending.pop_front();
        return status;
    }

    u8* At(u64 address, u32 size = 1) { return board.chip.memory.Dma(address, size, "the test").data(); }

    // Offsets count from the start of the VPU's window: 0x104 is physical address 0x1F345304.
    static u32 VpuRegister(u32 offset) {
        constexpr u32 kVpuWindow = 0x1F345200;
        return sim::RegisterAtPhysical(kVpuWindow + offset);
    }

    // The values the host wrote to a VPU register from now on.
    std::function<std::vector<u32>()> Watch(u32 offset) {
        // Earlier writes are cleared here. The returned function reads the live trace, so it can
        // be called repeatedly and sees what has been written since, but it must not outlive the
        // board.
        const u32 address = VpuRegister(offset);
        std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace(address, address);
        writes.clear();
        return [&writes] {
            std::vector<u32> values;
            for (const sim::RegisterWrite& write : writes) {
                values.push_back(write.value);
            }
            return values;
        };
    }

    // What the host gives a VPU register among the words of the first command with option 0 from now on: the sequence
    // of an encoder. The words follow the option, up to the next command's.
    std::function<std::optional<u32>()> WatchSequence(u32 offset) {
        const u32 option = VpuRegister(0x104);
        const u32 address = VpuRegister(offset);
        const std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace(option, VpuRegister(0x1FC));
        return [&writes, option, address]() -> std::optional<u32> {
            const auto first = std::ranges::find_if(writes, [option](const sim::RegisterWrite& write) {
                return write.address == option && write.value == 0;
            });
            std::optional<u32> word;
            // The first test lets the loop pass the option write that opens the command; the next
            // write to the option register ends it. For option 1, word 5, option 0, word 0x26,
            // option 0, the answer is 0x26. A word written twice within the command counts with
            // its last value, and without a command of option 0 there is none.
            for (auto write = first; write != writes.end() && (write == first || write->address != option); ++write) {
                if (write->address == address) {
                    word = write->value;
                }
            }
            return word;
        };
    }

    // Encoder frames and decoder requests name this same area, which ends before 0x26800 + 0x1D000
    // = 0x43800.
    static CodecSramArea Sram() { return {{.address = 0x26800, .size = 0x1D000}, VEMO_CODEC_IMI_PER_PICTURE}; }

    Board& board;
    sim::Vpu& vpu;
    VencDevice* encoder = nullptr;
    VdecDevice* decoder = nullptr;
    // Keyed by the instance handle. Channels erase their entry when they are destroyed, so that a
    // later instance at the same address does not inherit old interrupts.
    std::map<const void*, std::deque<CodecIrqStatus>> interrupts;
    std::map<std::string, u32> allocatedSizes;  // by name, of the latest
    std::string refusedName;                    // the allocator refuses a buffer of this name
    s32 heapBytes = 0;
    bool protectionOn = false;

private:
    static CodecMemAllocatorCallbacks Allocator() {
        constexpr u32 kMostBytes = 64 << 20;
        return {[](void*, const char*, const char* name, u32 size, u64* address) -> s32 {
                    // Requests above 64 MiB, or 67,108,864 bytes, fail like a refused name,
                    // without touching the board's heap.
                    const bool refused = size > kMostBytes || _the->refusedName == name;
                    const auto bus = refused ? std::nullopt : _the->board.heap.Allocate(size);
                    // The size is recorded for refused requests too.
                    _the->allocatedSizes[name] = size;
                    *address = Raw(bus.value_or(BusAddr{}));
                    return bus ? 0 : -1;
                },
                [](void*, u64 address) -> s32 {
                    _the->board.heap.Free(BusAddr(address));
                    return 0;
                },
                [](u64 address, u32 size, u8) { return _the->board.heap.Map(BusAddr(address), size); },
                [](void* mapping) { _the->board.heap.Unmap(mapping); },
                [](void*, u32) -> s32 { return 0; },
                [](char* name, u32, u32, s32 size) -> s32 {
                    std::strcpy(name, "codec");
                    // A negative size counts as no heap. The destructor expects the last call to
                    // have left 0 here.
                    _the->heapBytes = std::max(size, 0);
                    return 0;
                },
                [](const char*, const u16*, u32, u8 on) -> s32 {
                    _the->protectionOn = on != 0;
                    return 0;
                }};
    }

    // The status is copied, so the queue does not depend on the caller's block after the callback
    // returns.
    static void OnInterrupt(s32, CodecIrqStatus* status) { _the->interrupts[status->channel].push_back(*status); }

    static inline CodecRig* _the = nullptr;
};

class EncoderChannel {
public:
    static constexpr u32 kPadding = 48;  // of each source line

    EncoderChannel(CodecRig& rig, bool isH265) : h265(isH265), _rig(rig) {}
    EncoderChannel(const EncoderChannel&) = delete;
    ~EncoderChannel() { Destroy(); }

    // The KHE calls serve H.265 and the KFE calls H.264. Destroying an instance and switching its
    // stream go through the KFE calls for both.
    s32 Create() { return (h265 ? VEMO_KHE_CreateInstance : VEMO_KFE_CreateInstance)(_rig.encoder, &handle); }
    s32 Destroy() {
        const s32 result = handle != nullptr ? VEMO_KFE_DestroyInstance(handle) : 0;
        // After a failure the handle and its interrupts are kept, so the call can be repeated, and
        // the destructor tries again. After a success the handle is null and a further call does
        // nothing.
        if (result == 0) {
            _rig.interrupts.erase(std::exchange(handle, nullptr));
        }
        return result;
    }

    VencParamType Id(VencParamType h264Id, VencParamType h265Id) const { return h265 ? h265Id : h264Id; }

    template <typename Block>
    s32 Set(VencParamType id, Block block, u32 version = 1) {
        block = Headed(block, version);
        return (h265 ? VEMO_KHE_SetParam : VEMO_KFE_SetParam)(handle, id, &block);
    }
    // The block passed in carries any input fields as well as receiving the answer. The result of
    // the call itself is not reported.
    template <typename Block>
    Block Get(VencParamType id, Block block = {}, u32 version = 1) {
        block = Headed(block, version);
        (h265 ? VEMO_KHE_GetParam : VEMO_KFE_GetParam)(handle, id, &block);
        return block;
    }

    s32 SetSize(u32 width, u32 height, u32 format = VEMO_VENC_FORMAT_NV12) {
        // Frame lays out its source by this format, so the driver and the source buffer agree.
        _format = format;
        return Set(Id(E_VEMO_KFE_RESOLUTION, E_VEMO_KHE_RESOLUTION), VencResolutionParam{{}, width, height, format});
    }
    // The mode is given as H.264's.
    s32 SetRate(u32 mode, VencRcBitRate rate) {
        // The five H.264 modes are taken to be followed by H.265's in the same order, so adding 5
        // gives the counterpart.
        return Set(Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC), VencRcParam{.mode = mode + (h265 ? 5 : 0), .rate = rate}, 2);
    }
    s32 StreamOn() { return VEMO_KFE_SetParam(handle, E_VEMO_VENC_STREAM_ON, nullptr); }
    s32 StreamOff() { return VEMO_KFE_SetParam(handle, E_VEMO_VENC_STREAM_OFF, nullptr); }

    // Creates a constant-bit-rate channel and sets it up, but for stream on.
    s32 Prepare(u32 width = 256, u32 height = 128, u32 format = VEMO_VENC_FORMAT_NV12) {
        if (const s32 failed = Create()) {
            return failed;
        }
        // Both settings are made even if one fails, and C++ leaves open which comes first. The
        // combined result tells success from failure but is no particular error code.
        return SetSize(width, height, format) | SetRate(VEMO_VENC_RC_H264_CBR, {4, 0, 30, 1, 2'000'000});
    }

    // Lays the picture out in the channel's source format, with padded lines.
    VencInputFrame Frame(const Picture& picture, u32 outputBytes = 0) {
        // This and the next line rest on the numbering of the formats: the packed ones start at
        // YUYV, and the odd ones put Cr before Cb.
        const bool packed = _format >= VEMO_VENC_FORMAT_YUYV;
        const u32 crFirst = _format % 2;
        // The padding makes the stride differ from the width: 256 pixels take 304 bytes in a
        // semi-planar format and 560 in a packed one.
        const u32 stride = picture.width * (packed ? 2 : 1) + kPadding;
        const u8* chroma = &picture.pixels[picture.width * picture.height];
        Renew(_source, stride * picture.height * 3 / 2);
        for (u32 y = 0; y < picture.height; ++y) {
            for (u32 x = 0; x < picture.width; ++x) {
                const u32 chromaAt = packed ? y * stride + 2 * x + 1 : (picture.height + y / 2) * stride + x;
                _source.bytes[y * stride + x * (packed ? 2 : 1)] = picture.pixels[y * picture.width + x];
                _source.bytes[chromaAt] = chroma[y / 2 * picture.width + (x ^ crFirst)];
            }
        }
        // By default there is room for the raw picture and 2,048 bytes more, rounded down to a
        // multiple of 16: 51,200 bytes for 256 x 128. A smaller size given by the caller makes the
        // buffer run full, which Collect handles.
        Renew(_output, outputBytes != 0 ? outputBytes : (picture.pixels.size() + 2048) / 16 * 16);
        return {.luma = {.address = Raw(_source.bus), .stride = stride},
                .chroma = {.address = Raw(_source.bus) + stride * picture.height},
                .outputAddress = Raw(_output.bus),
                .outputSize = _output.size(),
                .sram = CodecRig::Sram()};
    }

    s32 Start(VencInputFrame& frame) {
        return (h265 ? VEMO_KHE_EncodeOneFrame : VEMO_KFE_EncodeOneFrame)(handle, &frame);
    }

    // Waits for the picture, lending the output buffer again whenever it runs full.
    std::optional<Coded> Collect() {
        Bytes stream;
        const auto keep = [&](u64 address, u32 size) {
            const u8* bytes = size != 0 ? _rig.At(address, size) : nullptr;
            stream.insert(stream.end(), bytes, bytes + size);
        };
        std::optional<CodecIrqStatus> status;
        // Each full buffer must be copied before it is lent again, because the encoder then writes
        // over it. Any other event, or a timeout, ends the loop.
        while ((status = _rig.AwaitInterrupt(handle)) && status->event == VEMO_CODEC_IRQ_BITSTREAM) {
            keep(status->dataAddress, status->dataSize);
            const VencOutBuffer again{Raw(_output.bus), 0, _output.size()};
            VEMO_KFE_EncodeAddOutBuff(_rig.encoder, &again);
        }
        if (!status || (h265 ? VEMO_KHE_EncodeFrameDone : VEMO_KFE_EncodeFrameDone)(handle, &output) != 0) {
            return std::nullopt;
        }
        // The last piece comes with the finished frame and not with an interrupt.
        keep(output.address, output.size);
        return Coded::Parse(stream);
    }

    std::optional<Coded> Encode(VencInputFrame frame) { return Start(frame) == 0 ? Collect() : std::nullopt; }
    std::optional<Coded> Encode(const Picture& picture) { return Encode(Frame(picture)); }

    const bool h265;
    VencInstance* handle = nullptr;
    VencOutputFrame output{};

private:
    void Renew(sim::Memory::Buffer& buffer, u32 size) {
        // A buffer of the right size is kept and written over by the next picture, so a frame
        // should be collected before another is laid out.
        if (buffer.size() != size) {
            buffer = _rig.board.Allocate(size);
        }
    }

    CodecRig& _rig;
    u32 _format = VEMO_VENC_FORMAT_NV12;
    sim::Memory::Buffer _source;
    sim::Memory::Buffer _output;
};

class DecoderChannel {
public:
    struct Options {
        bool h265 = false;
        bool ring = false;
        bool pool = false;
        u32 frameBufferHint = 0;
    };

    // Two pictures of 256 x 128 do not fit, and one is no divisor of it.
    static constexpr u32 kBufferBytes = 90 * 1024;
    // The planes hold pictures of up to 512 x 256. Luma takes 512 * 256 = 131,072 bytes, and
    // chroma follows with half as many.
    static constexpr u32 kStride = 512;
    static constexpr u32 kMostLines = 256;

    // The buffer is declared before _rig and so initialised first, which is why it is allocated
    // through the parameter.
    DecoderChannel(CodecRig& rig, Options options)
        : buffer(rig.board.Allocate(kBufferBytes)),
          _rig(rig),
          _options(options),
          _planes(rig.board.Allocate(kStride * kMostLines * 3 / 2)) {}
    DecoderChannel(const DecoderChannel&) = delete;
    ~DecoderChannel() { Destroy(); }

    s32 Create() {
        if (const s32 failed = VEMO_VDEC_CreateInstance(_rig.decoder, _options.h265, &handle)) {
            return failed;
        }
        auto mode = Headed(CodecValueParam{.value = _options.ring ? VEMO_VDEC_INPUT_RING : VEMO_VDEC_INPUT_PICTURE});
        return VEMO_VDEC_SetParam(handle, E_VEMO_VDEC_INPUT_MODE, &mode);
    }
    s32 Destroy() {
        const s32 result = handle != nullptr ? VEMO_VDEC_DestroyInstance(handle) : 0;
        if (result == 0) {
            _rig.interrupts.erase(std::exchange(handle, nullptr));
        }
        return result;
    }
    s32 StreamOn() {
        // Interrupts left from an earlier stream would otherwise be taken for the answer to the
        // next header.
        _rig.interrupts.erase(handle);
        const auto param = Headed(VdecStreamOnParam{.bitstream = {Raw(buffer.bus), buffer.data(), buffer.size()},
                                                    .displayPool = _options.pool,
                                                    .frameBufferHint = _options.frameBufferHint});
        return VEMO_VDEC_StreamOn(handle, &param);
    }

    s32 Feed(std::span<const u8> data) {
        VdecBsBufferInfo info{.address = Raw(buffer.bus), .writePointer = Raw(buffer.bus)};
        // In ring mode the driver says where to write. In picture mode the read pointer goes back
        // to the start of the buffer, and the write pointer preset above is the start too.
        const s32 placed =
            _options.ring ? VEMO_VDEC_GetBSBuffer(handle, &info) : VEMO_VDEC_SetBSRdPtr(handle, Raw(buffer.bus), 1);
        for (size_t index = 0; index < data.size(); ++index) {
            // The modulo wraps data round the end of the 92,160 bytes: with the write pointer at
            // offset 92,000, byte 200 lands at offset 40.
            buffer.bytes[(info.writePointer - Raw(buffer.bus) + index) % buffer.size()] = data[index];
        }
        return placed != 0 ? placed : VEMO_VDEC_UpdateBSBuffer(handle, data.size());
    }

    s32 ParseHeader() {
        if (const s32 failed = VEMO_VDEC_SeqInit(handle, &sequence)) {
            return failed;
        }
        // Taking the interrupt here also keeps Finish from meeting it later. A timeout is not
        // reported by itself; the completing call gives the result.
        _rig.AwaitInterrupt(handle);
        return VEMO_VDEC_CompletSeqInit(handle, &sequence);
    }

    // From creation to the point where the first picture, already fed, can be decoded.
    s32 Open(const Coded& first) {
        s32 result = Create();
        // The first failure is kept and the steps after it are skipped.
        result = result != 0 ? result : StreamOn();
        result = result != 0 ? result : Feed(first.Stream());
        return result != 0 ? result : ParseHeader();
    }

    // Needs a parsed header, since the output size is the sequence's own and is zero before that.
    // Only cb is given, because the chroma samples are interleaved.
    VdecPictureParam Request() const {
        return {.luma = {.address = Raw(_planes.bus), .stride = kStride},
                .cb = {.address = Raw(_planes.bus) + kStride * kMostLines, .stride = kStride},
                .scaledWidth = sequence.width,
                .scaledHeight = sequence.height,
                .sram = CodecRig::Sram()};
    }

    // Sees a started picture through to its end, across VLC requests and a new sequence.
    bool Finish() {
        while (const std::optional<CodecIrqStatus> status = _rig.AwaitInterrupt(handle)) {
            if (status->event == VEMO_CODEC_IRQ_DECODER_VLC_FULL) {
                VEMO_VDEC_AddVlcBuffer(handle);
            } else if (status->event == VEMO_CODEC_IRQ_PICTURE_DONE) {
                if (VEMO_VDEC_DecodeFrameDone(handle, &done) != 0) {
                    return false;
                }
                if (done.sequenceChanged == 0) {
                    // A negative index means that the decoder has no picture to show.
                    return done.displayIndex >= 0;
                }
                // This call refreshes the sequence, so the request must be built after it to carry
                // the new size. The loop then waits for the picture itself.
                VEMO_VDEC_SeqChange(handle, &sequence);
                const VdecPictureParam request = Request();
                VEMO_VDEC_UpdateSeqChange(handle, &request);
            }
        }
        return false;
    }

    std::optional<Picture> Collect() {
        if (!Finish()) {
            return std::nullopt;
        }
        // Pool pictures have their width rounded up to a multiple of 32 as stride, so 250 gives
        // 256. Others lie in the channel's own planes.
        const u32 stride = _options.pool ? (done.outputWidth + 31) / 32 * 32 : kStride;
        const Picture picture = Picture::Read(_rig.At(done.luma.address), _rig.At(done.cb.address), stride,
                                              done.outputWidth, done.outputHeight);
        // The picture has been copied by now. Giving the buffer back earlier would let the decoder
        // reuse it during the copy.
        if (_options.pool) {
            VEMO_VDEC_ClearDispFlag(handle, done.displayIndex);
        }
        return picture;
    }

    s32 Start(const VdecPictureParam& request) { return VEMO_VDEC_DecodeOneFrame(handle, &request); }
    std::optional<Picture> Decode(const VdecPictureParam& request) {
        return Start(request) == 0 ? Collect() : std::nullopt;
    }
    std::optional<Picture> Decode() { return Decode(Request()); }

    VdecInstance* handle = nullptr;
    sim::Memory::Buffer buffer;
    VdecSeqInfo sequence{};
    VdecFrameDoneInfo done{};

private:
    CodecRig& _rig;
    Options _options;
    sim::Memory::Buffer _planes;
};

}  // namespace vemo::test

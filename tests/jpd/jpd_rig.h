// An upper layer's JPEG decoder: one device with one instance, on the chip model.
#pragma once

#include <vemo/jpd.h>

#include "sim/jpeg_decoder.h"
#include "tests/support/board.h"

namespace vemo::test {

using Bytes = std::vector<u8>;

// The lambdas capture nothing, so they convert to plain function pointers and reach the heap
// through Board::The(). A board must therefore exist for as long as the module may allocate or
// free.
inline constexpr JpdMemAllocatorCallbacks kJpdAllocator{
    .allocate = [](u32, u32, const char*, u32 size, u64* address) -> s32 {
        // When the heap has no room, the address becomes that of a default BusAddr and the result
        // is -1.
        const std::optional<BusAddr> bus = Board::The().heap.Allocate(size);
        *address = Raw(bus.value_or(BusAddr{}));
        return bus ? 0 : -1;
    },
    .free = [](u32, u64 address) -> s32 { return Board::The().heap.Free(static_cast<BusAddr>(address)), 0; },
    .map = [](u64 address, u32 size, u32) { return Board::The().heap.Map(static_cast<BusAddr>(address), size); },
    .unmap = [](void* mapping) { Board::The().heap.Unmap(mapping); },
    .flush = [](void*, u32) -> s32 { return 0; },
};

class JpdRig {
public:
    // The module must be loaded.
    explicit JpdRig(Board& board, u32 engine = 0, JpdSize largest = {1920, 1080})
        : _board(board), _model(board.chip.Get<sim::JpegDecoders>()), _engine(engine) {
        VEMO_JPD_Init();
        // The allocator is set with a null context and before the device and instance are created,
        // so that it is in place for whatever they allocate.
        VEMO_JPD_SetParam(nullptr, JPD_PARAM_ALLOCATOR, &kJpdAllocator);
        VEMO_JPD_CreateDevice(engine, &device);
        VEMO_JPD_CreateInstance(device, &context);
        VEMO_JPD_SetParam(context, JPD_PARAM_MAX_BASELINE_SIZE, &largest);
        VEMO_JPD_SetParam(context, JPD_PARAM_MAX_PROGRESSIVE_SIZE, &largest);
    }
    // A copy would destroy the same instance and device a second time.
    JpdRig(const JpdRig&) = delete;
    ~JpdRig() {
        VEMO_JPD_DestroyInstance(context);
        VEMO_JPD_DestroyDevice(device);
    }

    // Each piece gets a guarded buffer of just its size.
    void SetInput(std::span<const u8> stream, size_t firstSize = SIZE_MAX) {
        // The default SIZE_MAX is cut to the stream's length, which leaves the second piece empty.
        // The cut also keeps subspan() in range. A stream of 1000 bytes with a firstSize of 300 is
        // split into 300 and 700.
        firstSize = std::min(firstSize, stream.size());
        const sim::Memory::Buffer first = Place(stream.first(firstSize));
        const sim::Memory::Buffer second = Place(stream.subspan(firstSize));
        frame.input = {first.data(), Raw(first.bus), first.size(), second.data(), Raw(second.bus), second.size()};
    }
    // This fills size, from which SetOutput() works out the buffer, so parse before calling
    // Decode() without a byte count.
    s32 Parse() { return VEMO_JPD_ExtractJpgInfo(context, &frame.input, &size); }
    s32 Parse(std::span<const u8> stream, size_t firstSize = SIZE_MAX) {
        SetInput(stream, firstSize);
        return Parse();
    }

    // Just large enough for the parsed picture, unless a size is given.
    void SetOutput(std::optional<u32> bytes = std::nullopt) {
        // Two bytes a pixel, but at least 2304: 64x48 gets 6144 bytes, while 16x16 needs 512 and
        // gets 2304.
        output = _board.Allocate(bytes.value_or(std::max(2304u, 2u * size.width * size.height)));
        frame.output = {.planes = {Raw(output.bus)}, .size = output.size()};
    }
    void Start() { VEMO_JPD_StartDecodeOneFrame(context, &frame); }
    u32 State() const {
        u32 state = JPD_STATE_NOT_STARTED;
        VEMO_JPD_CheckDecodeStatus(context, &state);
        return state;
    }
    // Answers the JPD_STATE_* that it ends in.
    u32 Decode(std::optional<u32> outputBytes = std::nullopt) {
        SetOutput(outputBytes);
        Start();
        (void)_board.RunUntil([this] { return State() != JPD_STATE_RUNNING; }, 10ms);
        // The wait's own result is dropped. A decode that is still going after 10 ms shows up here
        // as JPD_STATE_RUNNING.
        return State();
    }
    const sim::JpegDecoders::Picture& Decoded() const { return _model.Decoded(_engine); }

    JpdDevice* device = nullptr;
    JpdContext* context = nullptr;
    JpdFrameParam frame{};
    JpdSize size{};
    sim::Memory::Buffer output;

private:
    sim::Memory::Buffer Place(std::span<const u8> bytes) {
        const sim::Memory::Buffer buffer = _board.Allocate(static_cast<u32>(bytes.size()));
        std::ranges::copy(bytes, buffer.data());
        return buffer;
    }

    Board& _board;
    sim::JpegDecoders& _model;
    u32 _engine;
};

}  // namespace vemo::test

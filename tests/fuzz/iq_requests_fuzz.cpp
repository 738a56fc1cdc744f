// Any sequence of user requests, each followed by a frame under any conditions.
// Build: COMPONENTS control ae awb af RUNS 1500 MAX_LEN 1024
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/iq/algorithms_rig.h"
#include "tests/support/board.h"

using namespace vemo::test;

namespace {

constexpr int kMaxRequests = 8;
constexpr int kMaxEdits = 6;

// The input is far shorter than the structures, so it edits what a get gives: runs of one byte, anywhere.
void Request(Algorithms& algo, FuzzedDataProvider& input) {
    // Built once and kept for the life of the process, so the references bound below stay valid.
    // It must not be empty: the range is inclusive, and size() - 1 would wrap.
    static const auto kIds = ControlIds();
    const auto& [id, row] = *std::next(kIds.begin(), input.ConsumeIntegralInRange<size_t>(0, kIds.size() - 1));
    std::vector<u8> structure(row.size);
    algo.Get(id, row.size, structure.data());
    if (input.ConsumeBool()) {
        structure[0] = 1;
    }
    for (int edits = input.ConsumeIntegralInRange(0, kMaxEdits); edits > 0; --edits) {
        const size_t first = input.ConsumeIntegralInRange<size_t>(0, row.size - 1);
        // The run stays inside the structure: with a size of 12 and first at 9, count is 1 to 3.
        // This needs a size of at least 1.
        const size_t count = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<size_t>(1, row.size - first);
        std::fill_n(&structure[first], count, input.ConsumeIntegral<u8>());
    }
    algo.Set(id, row.size, structure.data());
}

// Edits the channel's input in place, so a value set here stays for later frames until a later
// call draws it again.
void ChangeConditions(IqChannel& iq, FuzzedDataProvider& input) {
    IqInputParam& frame = iq.input;
    // One of these words changes per call. The shift by 0 to 31 bits spreads the values over all
    // magnitudes: 0x80000000 shifted by 31 gives 1.
    u32* const words[] = {&frame.ispGain,   &frame.totalGain, &frame.shutterUs, &frame.sensorTemperature,
                          &frame.colorTemp, &frame.awbGainR,  &frame.width,     &frame.height};
    *input.PickValueInArray(words) = input.ConsumeIntegral<u32>() >> input.ConsumeIntegralInRange(0, 31);
    frame.pipeMode = input.ConsumeIntegralInRange<u32>(IQ_PIPE_LINEAR, IQ_PIPE_YUV);
    frame.brightness = input.ConsumeIntegral<s32>();
    frame.gammaPosition = input.ConsumeIntegral<u16>();
    // A size of 0 leaves the matrix as it was.
    input.ConsumeData(frame.awbMatrix, input.ConsumeBool() ? sizeof frame.awbMatrix : 0);
    // The 0 also clears what an earlier call has left.
    iq.noise.debugValue = input.ConsumeBool() ? input.ConsumeIntegralInRange(0x400, 0x7FF) : 0;
    const u32 orientation = input.ConsumeIntegralInRange(0, 8);
    DrvAlgo_IF_IQ_SetMirrorFlip(iq.ctx, &orientation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    board.Load();
    Algorithms algo;
    FuzzedDataProvider input(data, size);
    // The algorithms are kept across the requests of one input, so a frame can depend on all
    // requests before it. An empty input runs no frame.
    for (int request = 0; request < kMaxRequests && input.remaining_bytes() > 0; ++request) {
        Request(algo, input);
        // The conditions change between the request and the frame, so that one frame meets both.
        if (input.ConsumeBool()) {
            ChangeConditions(algo.iq, input);
        }
        algo.Frame();
    }
    return 0;
}

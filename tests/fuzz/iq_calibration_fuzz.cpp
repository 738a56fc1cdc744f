// Any calibration blob, followed by a frame. It starts from a good one, so that the fuzzer gets past the sizes.
// Build: COMPONENTS control ae awb af RUNS 1500 MAX_LEN 256
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/iq/algorithms_rig.h"
#include "tests/iq/blobs.h"
#include "tests/support/board.h"

using namespace vemo::test;

namespace {

Blob GoodBlob(u32 id, FuzzedDataProvider& input) {
    const u16 level = input.ConsumeIntegral<u16>();
    const auto gain = [=](int, int plane, int index) { return level >> plane ^ index; };
    const std::vector<u8> flags(input.ConsumeIntegralInRange(1, 3), 7);
    const int across = input.ConsumeIntegralInRange(1, 33);
    const int down = input.ConsumeIntegralInRange(0, 18);
    switch (id) {
    case ALGO_ID_CALI_AWB:
        return Blob(input.ConsumeIntegralInRange(3, 4), 72);
    case ALGO_ID_CALI_OBC:
        return Blob(3, 180);
    case ALGO_ID_CALI_SDC:
        return DefectBlob(down, 2);
    case ALGO_ID_CALI_ALSC:
        return GridBlob(across, down, flags, gain);
    default:
        return RadialBlob(across, down % 3, flags, gain);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    board.Load();
    Algorithms algo;
    FuzzedDataProvider input(data, size);
    const u32 id = input.PickValueInArray(
        {ALGO_ID_CALI_AWB, ALGO_ID_CALI_OBC, ALGO_ID_CALI_SDC, ALGO_ID_CALI_ALSC, ALGO_ID_CALI_LSC});
    const u32 orientation = input.ConsumeIntegralInRange(0, 7);

    Blob blob = GoodBlob(id, input);
    const size_t length = input.ConsumeBool() ? blob.size() : input.ConsumeIntegralInRange<size_t>(0, blob.size());
    while (input.remaining_bytes() > 0) {
        const size_t at = input.ConsumeIntegral<u8>() % blob.size();
        blob[at] = input.ConsumeIntegral<u8>();
    }

    // At an odd address, and with nothing behind it.
    std::vector<u8> exact(1 + length);
    std::copy_n(blob.begin(), length, exact.begin() + 1);
    algo.Set(id, length, exact.data() + 1);

    DrvAlgo_IF_IQ_SetMirrorFlip(algo.iq.ctx, &orientation);
    algo.iq.Enable<IqShadingControl>(ALGO_ID_IQ_ALSC_CTRL, [](IqShadingControl&) {});
    algo.Frame();
    return 0;
}

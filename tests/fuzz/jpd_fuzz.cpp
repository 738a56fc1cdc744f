// Damaged pictures through the parser, the progressive decoder and the feeder. An input is a list of edits to one of a
// few sound pictures, which gets far deeper than bytes from nowhere would.
// Build: COMPONENTS jpd SOURCES tests/jpd/reference.cpp LIBRARIES jpeg RUNS 3000 MAX_LEN 128
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/jpd/reference.h"

using namespace vemo::test;

namespace {

using Scans = JpegRecipe::Scans;

constexpr u32 kLargestOutputBytes = 4 << 20;

Bytes DamagedPicture(FuzzedDataProvider& input) {
    static const Bytes kPictures[] = {
        MakeJpeg({.width = 24, .height = 16, .restartInterval = 1, .optimised = true}),
        MakeJpeg({.width = 9, .height = 9, .sampling = JPD_SAMPLING_GREY, .scans = Scans::Progressive}),
        MakeJpeg({.width = 40, .height = 20, .scans = Scans::Progressive, .restartInterval = 2}),
        MakeJpeg({.width = 70, .height = 8, .sampling = JPD_SAMPLING_411, .scans = Scans::ManyRefinements}),
    };
    Bytes stream = input.PickValueInArray(kPictures);
    while (input.remaining_bytes() > 0 && !stream.empty()) {
        const auto place = stream.begin() + input.ConsumeIntegralInRange<size_t>(0, stream.size() - 1);
        const u8 byte = input.ConsumeIntegral<u8>();
        switch (input.ConsumeIntegralInRange(0, 15)) {
        case 0:
            stream.erase(place, stream.end());
            break;
        case 1:
            stream.insert(place, {0xFF, byte});
            break;
        default:
            *place = byte;
        }
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Board board;
    board.Load();
    const JpdSize largest = input.PickValueInArray<JpdSize>({{1920, 1080}, {16, 16}, {65535, 65535}});
    const size_t split = input.ConsumeBool() ? input.ConsumeIntegral<u16>() % 1024 : SIZE_MAX;

    JpdRig rig(board, 0, largest);
    if (rig.Parse(DamagedPicture(input), split) == 0) {
        rig.Decode(std::clamp<u64>(u64{rig.size.width} * rig.size.height * 2, 2304, kLargestOutputBytes));
    }
    return 0;
}

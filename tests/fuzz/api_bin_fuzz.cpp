// Any tuning API bin, followed by a frame.
// Build: COMPONENTS ispmid SOURCES examples/demo_sensor/demo_sensor.c RUNS 300 MAX_LEN 2048
#include <fuzzer/FuzzedDataProvider.h>

#include "ispmid/drv/request/loaders.h"
#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_ids.h"
#include "tests/isp_requests/request_rig.h"

using namespace vemo::test;

namespace {

constexpr int kMaxRecords = 6;
constexpr int kMaxEdits = 3;

// Random bytes would not get past the header, so the input fills the structures of a sound file and then damages it.
Bytes MakeImage(FuzzedDataProvider& input) {
    ApiBin bin;
    for (int records = input.ConsumeIntegralInRange(1, kMaxRecords); records > 0; --records) {
        const RequestId item = input.PickValueInArray(kRequestIds);
        Bytes structure = input.ConsumeBytes<u8>(input.ConsumeIntegral<u8>());
        structure.resize(item.size, input.ConsumeIntegral<u8>());
        structure[0] |= input.ConsumeBool() ? 0 : 1;  // most open with their switch
        bin.Add(Packed(item.id, structure));
    }
    for (int edits = input.ConsumeIntegralInRange(0, kMaxEdits); edits > 0 && !bin.records.empty(); --edits) {
        bin.records[input.ConsumeIntegral<u8>() % bin.records.size()] = input.ConsumeIntegral<u8>();
    }
    const Bytes image = bin.Image();
    const size_t size = input.ConsumeBool() ? input.ConsumeIntegralInRange<size_t>(0, image.size()) : image.size();
    return {image.data(), image.data() + size};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    RequestRig rig(board, RequestRig::SmallFrames{});
    FuzzedDataProvider input(data, size);
    vemo::ispmid::KI_ISP_ALGO_API_CmdLoadBinFile(0, rig.kChannel, {data, size}, 0);
    vemo::ispmid::KI_ISP_ALGO_API_CmdLoadBinFile(0, rig.kChannel, MakeImage(input), 0);
    rig.RunFrames(2);
    return 0;
}

// Any sequence of requests to a running channel, each followed by a frame.
// Build: COMPONENTS ispmid SOURCES examples/demo_sensor/demo_sensor.c RUNS 150 MAX_LEN 512
#include <fuzzer/FuzzedDataProvider.h>
#include <vemo/camera_requests.h>

#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_ids.h"
#include "tests/isp_requests/request_rig.h"

using namespace vemo::test;

namespace {

constexpr int kMaxRequests = 6;
constexpr int kMaxEdits = 6;

// The algorithms' own requests have a fuzzer to themselves, so every other one here is the camera core's.
RequestId PickRequest(FuzzedDataProvider& input) {
    const auto firstOfCore = std::ranges::find(kRequestIds, u32{kRequestAeStatistics}, &RequestId::id) - kRequestIds;
    const size_t first = input.ConsumeBool() ? firstOfCore : 0;
    const size_t index = input.ConsumeIntegralInRange(first, std::size(kRequestIds));
    if (index == std::size(kRequestIds)) {
        return {input.ConsumeIntegralInRange<u32>(kRequestAeDebug, kRequestUserWord), 4, kBoth};
    }
    return kRequestIds[index];
}

// A capture writes wherever its caller says, so it is given memory that holds any of the channel's images.
void PointCaptureAt(u32 id, Bytes& payload, BusAddr memory) {
    if (id == kRequestOutputImage || id == kRequestHdrRawImage) {
        Put32(payload, offsetof(CameraOutputImage, width), RequestRig::kWidth);
        Put32(payload, offsetof(CameraOutputImage, height), RequestRig::kHeight);
        Put32(payload, offsetof(CameraOutputImage, address), static_cast<u32>(memory));
    } else if (id == kRequestRawImage) {
        Put32(payload, offsetof(CameraRawImage, address), static_cast<u32>(memory));
    }
}

void Request(FuzzedDataProvider& input, BusAddr memory) {
    const auto [id, size, directions] = PickRequest(input);
    Bytes payload(size);
    RequestRig::Get(id, payload);
    for (int edits = input.ConsumeIntegralInRange(0, kMaxEdits); edits > 0; --edits) {
        const size_t first = input.ConsumeIntegralInRange<size_t>(0, size - 1);
        const size_t count = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<size_t>(1, size - first);
        std::fill_n(&payload[first], count, input.ConsumeIntegral<u8>());
    }
    PointCaptureAt(id, payload, memory);
    RequestRig::Set(id, payload);
    RequestRig::Get(id, payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Board board;
    RequestRig rig(board, input.ConsumeBool());
    const BusAddr memory = board.Allocate(4 * rig.kWidth * rig.kHeight).bus;
    CameraCus3AEnable custom{input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool()};
    VemoIspApiSet(0, rig.kChannel, kRequestCustom3A, sizeof custom, &custom);

    rig.RunFrames(3);
    for (int request = 0; request < kMaxRequests && input.remaining_bytes() > 0; ++request) {
        Request(input, memory);
        rig.RunFrames(1);
    }
    return 0;
}

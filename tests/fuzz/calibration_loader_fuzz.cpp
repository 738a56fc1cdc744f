// Any calibration blob as any item, with its own header and with one that passes, followed by a frame.
// Build: COMPONENTS ispmid SOURCES examples/demo_sensor/demo_sensor.c RUNS 300 MAX_LEN 4096
#include "ispmid/drv/request/loaders.h"
#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_rig.h"

using namespace vemo::test;

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    constexpr size_t kHeaderBytes = 20;
    constexpr size_t kLargestBlobBytes = 16384;
    constexpr u8 kVersions[] = {4, 3, 4, 5, 5, 0};  // by item; the last is none

    Board board;
    RequestRig rig(board, RequestRig::SmallFrames{});
    for (u32 item = 0; item < std::size(kVersions); ++item) {
        vemo::ispmid::KI_ISP_ALGO_API_CmdLoadCaliData(0, rig.kChannel, {data, size}, item);
        if (size >= kHeaderBytes) {
            // An input of odd length is padded, so that its tables are whole.
            Bytes blob(data, data + size);
            blob.resize(size % 2 != 0 ? kLargestBlobBytes : size, blob.back());
            blob = Sealed(blob);
            blob[0] = kVersions[item];
            vemo::ispmid::KI_ISP_ALGO_API_CmdLoadCaliData(0, rig.kChannel, blob, item);
        }
    }
    rig.RunFrames(2);
    return 0;
}

// Any sequence of encoder parameters, between stream on, stream off and pictures. The model catches every buffer that
// the firmware is given wrongly.
// Build: COMPONENTS vcodec RUNS 150 MAX_LEN 1024
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/support/user_space.h"
#include "tests/vcodec/vcodec_rig.h"

using namespace vemo::test;

namespace {

constexpr u32 kEdgeWords[] = {0, 1, 2, 3, 4, 5, 16, 30, 32, 48, 64, 66, 128, 256, 65535, 65536, 0x80000000, 0xFFFFFFFF};

// One row per parameter, with the id to use for each codec. A row that repeats one id sends that
// id whichever codec the channel has.
struct Parameter {
    VencParamType h264Id;
    VencParamType h265Id;
    // In bytes, with the two header words counted. It must be a multiple of 4 and at least 8,
    // since the block is made of size / 4 words and the first two are always written.
    u32 size;
    u32 version;
};

// All that carry no pointer, and leave the source's size alone.
constexpr Parameter kParameters[] = {
    {E_VEMO_KFE_CROP, E_VEMO_KHE_CROP, 28, 1},
    {E_VEMO_KFE_REFERENCE, E_VEMO_KHE_REFERENCE, 24, 1},
    {E_VEMO_KFE_VUI, E_VEMO_KHE_VUI, 288, 1},
    {E_VEMO_KFE_DEBLOCKING, E_VEMO_KHE_DEBLOCKING, 20, 1},
    {E_VEMO_KFE_ENTROPY, E_VEMO_KFE_ENTROPY, 16, 1},
    {E_VEMO_KFE_CHROMA_QP, E_VEMO_KFE_CHROMA_QP, 20, 1},
    {E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE, 20, 2},
    {E_VEMO_KFE_PROFILE, E_VEMO_KFE_PROFILE, 12, 1},
    {E_VEMO_KFE_ROI, E_VEMO_KHE_ROI, 40, 2},
    {E_VEMO_KFE_RC, E_VEMO_KHE_RC, 176, 2},
    {E_VEMO_KFE_RC_ADVANCED, E_VEMO_KHE_RC_ADVANCED, 52, 1},
    {E_VEMO_KFE_SEI, E_VEMO_KFE_SEI, 44, 1},
    {E_VEMO_KHE_SEI, E_VEMO_KHE_SEI, 96, 1},
    {E_VEMO_VENC_REENCODE, E_VEMO_VENC_REENCODE, 20, 1},
    {E_VEMO_VENC_INPLACE, E_VEMO_VENC_INPLACE, 12, 1},
    {E_VEMO_VENC_INTRA_REFRESH, E_VEMO_VENC_INTRA_REFRESH, 20, 1},
    {E_VEMO_VENC_SUB_FRAME_SYNC, E_VEMO_VENC_SUB_FRAME_SYNC, 16, 1},
    {E_VEMO_VENC_MOTION_INFO, E_VEMO_VENC_MOTION_INFO, 40, 2},
    {E_VEMO_VENC_NEXT_REFERENCE, E_VEMO_VENC_NEXT_REFERENCE, 20, 1},
    {E_VEMO_VENC_TIMEOUT_FPS, E_VEMO_VENC_TIMEOUT_FPS, 12, 1},
    {E_VEMO_VENC_STREAM_ON, E_VEMO_VENC_STREAM_ON, 8, 1},
    {E_VEMO_VENC_STREAM_OFF, E_VEMO_VENC_STREAM_OFF, 8, 1},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    constexpr u32 kMostWords = 12;
    FuzzedDataProvider input(data, size);
    Board board;
    CodecRig rig(board);
    rig.CreateEncoder();
    EncoderChannel channel(rig, input.ConsumeBool());
    channel.Prepare(288, 160);
    // One byte for each 16 by 16 block of the 288 by 160 picture: 18 across and 10 down.
    const auto map = board.Allocate(18 * 10);
    // This parameter carries a buffer, so it is set once here with a sound one and stays out of
    // the table that the loop draws from.
    channel.Set(E_VEMO_VENC_CUSTOMER_MAP, VencCustomerMapParam{.buffer = {Raw(map.bus), map.data(), map.size()}});
    static const Picture picture = Picture::Pattern(288, 160, 1);
    const VencInputFrame frame = channel.Frame(picture);

    while (input.remaining_bytes() > 0) {
        const Parameter parameter = input.PickValueInArray(kParameters);
        const VencParamType id = channel.Id(parameter.h264Id, parameter.h265Id);
        // The firmware is not told of a crop that changes under a running stream.
        if (parameter.h264Id == E_VEMO_KFE_CROP) {
            // The test looks at the row's first id and not at the chosen one, so it holds for both
            // codecs.
            channel.StreamOff();
        }
        std::vector<u32> block(parameter.size / 4);
        block[0] = parameter.size;
        block[1] = parameter.version;
        // Words 0 and 1 are the header. A size of 20 gives 5 words, so 3 are drawn; 288 gives 72,
        // of which 10 are drawn and the rest stay zero; 8 gives none to draw.
        for (u32 index = 2; index < std::min<size_t>(block.size(), kMostWords); ++index) {
            block[index] = input.PickValueInArray(kEdgeWords);
        }
        VEMO_KFE_SetParam(channel.handle, id, block.data());
        VEMO_KFE_GetParam(channel.handle, id, block.data());
        // Without a picture the parameters pile up, and the next encode meets them together.
        if (input.ConsumeBool()) {
            channel.Encode(frame);
        }
    }
    // Read while the channel still exists, so that there is something to show.
    ReadNode("/proc/khe/dev_info");
    ReadNode("/proc/khe/ctx_info");
    return 0;
}

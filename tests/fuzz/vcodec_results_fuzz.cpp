// The firmware's result registers, which follow from streams that nobody has checked, with any values in them. The
// driver must neither leave its own memory nor keep any of the caller's.
// Build: COMPONENTS vcodec RUNS 150 MAX_LEN 512
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/support/user_space.h"
#include "tests/vcodec/vcodec_rig.h"

using namespace vemo;
using namespace vemo::test;

namespace {

constexpr u32 kEdgeWords[] = {0,          1,          2,          5,          27,         30,        31,
                              32,         62,         0x88,       0x100,      0x700,      0x10000,   0x00100010,
                              0x0000FFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};

void RunDecoder(CodecRig& rig, DecoderChannel::Options options, const Picture& picture) {
    Coded coded = Coded::Of(picture);
    coded.header.vlcBytes = 5000;
    DecoderChannel decoder(rig, options);
    decoder.Open(coded);
    for (u32 index = 0; index < 3; ++index) {
        if (decoder.Start(decoder.Request()) == 0 && decoder.Finish()) {
            VEMO_VDEC_ClearDispFlag(decoder.handle, decoder.done.displayIndex);
        }
        decoder.Feed(coded.Stream());
    }
    ReadNode("/proc/khe/ctx_info");
}

void RunEncoder(CodecRig& rig, bool h265, const Picture& picture) {
    EncoderChannel encoder(rig, h265);
    encoder.Prepare();
    encoder.StreamOn();
    VencInputFrame frame = encoder.Frame(picture);
    for (u32 index = 0; index < 2 && encoder.Start(frame) == 0; ++index) {
        rig.AwaitInterrupt(encoder.handle);
        VEMO_KFE_EncodeFrameDone(encoder.handle, &encoder.output);
    }
    ReadNode("/proc/khe/ctx_info");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Board board;
    CodecRig rig(board);
    CodecMaxResolutionParam limit{{}, 512, 256};
    VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_MAX_DECODE_RESOLUTION, &limit);
    rig.CreateEncoder();
    rig.CreateDecoder();
    rig.vpu.tamper = [&](sim::Vpu::Registers& result) {
        for (u32 count = input.ConsumeIntegralInRange<u32>(0, 2); count > 0; --count) {
            const u32 offset = 4 * input.ConsumeIntegralInRange<u32>(0x114 / 4, 0x1DC / 4);
            result[offset] = input.ConsumeBool() ? input.ConsumeIntegral<u32>() : input.PickValueInArray(kEdgeWords);
        }
    };

    static const Picture picture = Picture::Pattern(256, 128, 1);
    const DecoderChannel::Options options{input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool()};
    // A firmware that has lied about its picture may well miss the buffers that it got for it.
    FaultsOf([&] { input.ConsumeBool() ? RunEncoder(rig, options.h265, picture) : RunDecoder(rig, options, picture); });
    return 0;
}

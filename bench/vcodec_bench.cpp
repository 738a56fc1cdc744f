// Build: COMPONENTS vcodec
#include "bench/harness/bench.h"
#include "tests/vcodec/vcodec_rig.h"

using namespace vemo;
using namespace vemo::test;

// The interrupt runs inside each measured picture too.
VEMO_BENCHMARK(Pictures) {
    Board board;
    CodecRig rig(board);
    rig.CreateEncoder();
    rig.CreateDecoder();
    const Picture picture = Picture::Pattern(256, 128, 1);

    EncoderChannel encoder(rig, true);
    encoder.Prepare();
    encoder.StreamOn();
    // This encode goes unmeasured and yields the stream that the decoder is opened with and fed
    // below.
    const Coded coded = encoder.Encode(picture).value();
    VencInputFrame frame = encoder.Frame(picture);
    bench::Measure({.name = "vcodec: encode, start to frame done", .budget = 30'000}, [&] { encoder.Encode(frame); });

    encoder.Start(frame);
    // The picture was started outside the measurement, so the 3 ms hold only its completion.
    bench::Measure({.name = "vcodec: codec_isr, picture done", .budget = 1'500}, [&] { board.Run(3ms); });
    encoder.Collect();

    DecoderChannel decoder(rig, {.h265 = true});
    decoder.Open(coded);
    decoder.Decode().value();
    // The decode above has used up its input, so the stream is fed again for the measured one.
    decoder.Feed(coded.Stream());
    bench::Measure({.name = "vcodec: decode, start to frame done", .budget = 30'000}, [&] { decoder.Decode(); });
}

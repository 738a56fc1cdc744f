// Build: COMPONENTS audio
#include "bench/harness/bench.h"
#include "tests/audio/audio_rig.h"

using namespace vemo;

namespace {

// Sizes both the device's period and each write, so one write fills exactly one period of a ring
// that holds four.
constexpr u32 kPeriodBytes = 4096;

void MeasureWrite(bool interleaved, const bench::HotPath& path) {
    test::Board board;
    test::StartAudio(board);
    test::OpenAudioOutput(0, {.interleaved = interleaved, .ringBytes = 4 * kPeriodBytes, .periodBytes = kPeriodBytes});
    const std::vector<u8> period = test::AudioPattern(0, kPeriodBytes);
    VEMO_AUDIO_WriteDataOut(0, period.data(), kPeriodBytes, 1);
    bench::Measure(path, [&] { VEMO_AUDIO_WriteDataOut(0, period.data(), kPeriodBytes, 1); });
}

}  // namespace

VEMO_BENCHMARK(Playback) {
    MeasureWrite(true, {.name = "audio: a 4 KB period, interleaved, beside its memcpy", .budget = 1000});
    // The 4096 bytes are 2048 samples of two bytes, and the row is per sample: a budget of 6
    // allows 12,288 instructions for the whole write.
    MeasureWrite(false,
                 {.name = "audio: a sample of a 4 KB period, planar", .operations = kPeriodBytes / 2, .budget = 6});
}

// Build: COMPONENTS vif
#include "bench/harness/bench.h"
#include "tests/vif/decoder_rig.h"

using namespace vemo;
using namespace std::chrono_literals;
using test::DecoderRig;

namespace {

// There are only eight pipes, so each is handed on to a lower channel; the upper eight interrupt but feed no port.
void StartChannels(test::Board& board, u32 channels, u32 portsPerPipe) {
    for (u32 group = 0; group * kVifDevicesPerGroup < channels; ++group) {
        DecoderRig::ConfigureGroup(group, kVifMultiplexFour);
    }
    for (u32 channel = channels; channel-- > 0;) {
        const u32 pipe = channel % kVifPipeCount;
        DecoderRig::ConfigureDevice(channel, pipe);
        Vemo_VIF_InputMask(channel, 0);
        for (u32 port = 0; port < (channel == pipe ? portsPerPipe : 1); ++port) {
            const VifPortAttr& attr = port == 0 ? DecoderRig::kYuvPort : DecoderRig::kScaledPort;
            VEMO_REQUIRE_OK(Vemo_VIF_PortSetConfig(pipe, port, &attr));
            test::FrameQueue(board, channel, port, DecoderRig::kLayout).QueueNew(kVifRingSlotCount);
        }
    }
    for (u32 group = 0; group * kVifDevicesPerGroup < channels; ++group) {
        DecoderRig::StartSending(board, group, std::min<u32>(channels, kVifDevicesPerGroup), false);
    }
}

// The channels run in step, so one interrupt serves them all.
void MeasureInterrupts(const std::string& name, u32 channels, u32 portsPerPipe, u32 budget) {
    test::Board board;
    board.chip.Get<sim::Vif>();
    board.Load();
    Vemo_VIF_Init();
    StartChannels(board, channels, portsPerPipe);

    // A frame's line interrupt comes 1.1 ms after its start, and its DMAs finish after 1.5 ms.
    const sim::Time frameStart = board.Now() + 4 * DecoderRig::kPeriod;
    const auto runTo = [&](sim::Time offset) { board.Run(frameStart + offset - board.Now()); };
    runTo(-500us);
    bench::Measure({.name = "vif: frame start, " + name, .budget = budget}, [&] { runTo(500us); });
    bench::Measure({.name = "vif: line count, " + name, .budget = budget}, [&] { runTo(1400us); });
}

}  // namespace

VEMO_BENCHMARK(Interrupt) {
    MeasureInterrupts("one channel", 1, 1, 1'500);
    MeasureInterrupts("sixteen channels and ports", kVifDeviceCount, kVifPortCount, 12'000);
}

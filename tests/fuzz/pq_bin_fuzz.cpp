// A good PQ bin that the input damages, or the input itself as a bin. One that is refused must leave the earlier one.
// Build: COMPONENTS disp RUNS 1000 MAX_LEN 1024
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/disp/disp_rig.h"
#include "tests/disp/pq_bin_writer.h"

using namespace vemo;
using namespace vemo::test;

namespace {

// The sections, the rules and the small tables lie at the start.
constexpr size_t kStructuredBytes = 512;

Bytes Damaged(Bytes bin, FuzzedDataProvider& input) {
    if (input.ConsumeIntegral<u8>() % 8 == 0) {
        bin.resize(input.ConsumeIntegralInRange<size_t>(kStructuredBytes, bin.size()));
    }
    for (int count = input.ConsumeIntegralInRange(1, 8); count > 0; --count) {
        const size_t at = input.ConsumeIntegralInRange<size_t>(0, kStructuredBytes - 1);
        bin[at] = input.ConsumeIntegral<u8>();
    }
    bin.shrink_to_fit();
    return bin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static const Bytes kGood = SamplePqBin().Build();
    FuzzedDataProvider input(data, size);
    const auto source = input.ConsumeIntegralInRange<u16>(0, 7);
    const Bytes bin = input.ConsumeIntegral<u8>() == 0xFF ? input.ConsumeRemainingBytes<u8>() : Damaged(kGood, input);

    // No model: a bin may write any register of the display, and so unmask interrupts that nobody serves.
    Board board;
    board.Load();
    VemoDispHandle device = MakeCpuDevice(1);
    MustSucceed(LoadPqBin(kGood));
    const bool accepted = LoadPqBin(bin) == 1;

    StartOutput(device, VEMO_DISP_INTF_TTL);
    if (!accepted && board.chip.registers.Peek(0x116E02) != 0x2000) {
        sim::Fatal("a refused bin has displaced the earlier one");
    }
    MustSucceed(SelectPqSource(source, 1));
    MustSucceed(ProcessPq(device));
    const VemoDispPictureParam strongest{{VEMO_DISP_CSC_BYPASS, 100, 100, 100, 100}, 100};
    MustSucceed(VEMO_DISP_DeviceSetLcdParam(device, &strongest));
    return 0;
}

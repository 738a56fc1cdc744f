// An upper layer that calls the VIF in any order while frames arrive on every channel.
// Build: COMPONENTS vif RUNS 1000 MAX_LEN 1024
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/vif/decoder_rig.h"

using namespace vemo;
using namespace vemo::test;

namespace {

class UpperLayer {
public:
    UpperLayer(Board& board, FuzzedDataProvider& input) : _board(board), _input(input) {}

    // Draws the arguments first and then picks one call, whether or not that call uses them all.
    // If the input runs out midway, the remaining draws give their lowest value, so the pick
    // becomes 0, which configures and enables a group.
    void Call() {
        // The bound is inclusive, so the count itself can come up here and in the next two lines:
        // an index one past the last.
        const u32 device = UpTo(kVifDeviceCount);
        const u32 pipe = UpTo(kVifPipeCount);
        const u32 port = UpTo(kVifPortCount);
        const u32 group = device / kVifDevicesPerGroup;
        const VifGroupAttr groupAttr{UpTo(kVifIntfNone), UpTo(3), UpTo(5), UpTo(2)};
        const VifDevAttr deviceAttr{.crop = Crop(), .pixelFormat = Format(), .precision = UpTo(5)};
        const VifPipeAttr pipeAttr{UpTo(2), UpTo(1)};
        const VifPortAttr portAttr{UpTo(1), UpTo(1), Crop(), UpTo(32), UpTo(64), UpTo(2), Format(), UpTo(6), UpTo(1)};
        VifRingBufElm buffer{.address = _buffer, .pitch = 256, .crop = Crop(), .scanMode = UpTo(3)};
        VifPortStat stat{};

        // The bodies that draw again, such as the reset, do so only if they are the one picked.
        const std::function<void()> calls[] = {
            [&] { Vemo_VIF_GroupSetConfig(group, &groupAttr, nullptr), Vemo_VIF_GroupEnable(group); },
            [&] { Vemo_VIF_GroupDisable(group); },
            [&] { Vemo_VIF_DevSetConfig(device, &deviceAttr); },
            [&] { Vemo_VIF_DevReset(device, UpTo(3)); },
            [&] { Vemo_VIF_PipeSetConfig(device, pipe, &pipeAttr); },
            [&] { Vemo_VIF_PortSetConfig(pipe, port, &portAttr); },
            [&] { Vemo_VIF_PortStatQuery(pipe, port, &stat); },
            [&] { Vemo_VIF_QueueFrameBuffer(device, port, &buffer); },
            [&] { Vemo_VIF_DequeueFrameBuffer(device, port, &buffer); },
            [&] { Vemo_VIF_InputMask(device, UpTo(1)); },
            [&] { _board.Run(UpTo(40) * 1ms); },
        };
        // The bound follows the list, so a call can be added above without a change here.
        calls[UpTo(std::size(calls) - 1)]();
    }

private:
    u32 UpTo(u32 most) { return _input.ConsumeIntegralInRange<u32>(0, most); }
    // Widths go from 0 to 4096 in steps of 512 and heights from 0 to 32: draws of 3 and 20 give
    // 1536 by 20. Empty rectangles are included.
    VifRect Crop() { return {0, 0, static_cast<u16>(UpTo(8) * 512), static_cast<u16>(UpTo(32))}; }
    VifPixelFormat Format() { return _input.PickValueInArray({0, 15, 42, 45, 99}); }

    // _buffer is allocated from this board during construction, so this member must stay declared
    // before it.
    Board& _board;
    // This has to be a reference: the loop in the entry function ends when this same provider is
    // empty, and a copy would leave that one full.
    FuzzedDataProvider& _input;
    // Large enough for whatever the calls can ask.
    BusAddr _buffer = _board.Allocate(64 * 1024).bus;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    board.chip.Get<sim::Vif>();
    board.Load();
    // The handler passes over a disabled device, whose port would then never stop interrupting.
    for (u32 device = 0; device < kVifDeviceCount; ++device) {
        Vemo_VIF_DevEnable(device);
    }
    // The senders start before the first call, so even that one can meet a frame on its way.
    for (u32 group = 0; group < kVifGroupCount; ++group) {
        DecoderRig::StartSending(board, group, kVifDevicesPerGroup, true);
    }
    FuzzedDataProvider input(data, size);
    UpperLayer upperLayer(board, input);
    // Each call draws at least its indices, so the loop ends with the input and needs no cap of
    // its own.
    while (input.remaining_bytes() > 0) {
        upperLayer.Call();
    }
    return 0;
}

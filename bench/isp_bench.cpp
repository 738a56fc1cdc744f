// Build: COMPONENTS isp mload
#include <vemo/mload.h>

#include <memory>

#include "bench/harness/bench.h"
#include "tests/isp/isp_rig.h"

using namespace vemo;
using Status = sim::IspInterrupts;

namespace {

constexpr u32 kFrames = 20;

// Serves the bits in one pass, kFrames times. The callbacks wait in their ring, since this thread never sleeps.
void MeasurePass(const char* name, const std::vector<Status::Status>& pending) {
    test::Board board;
    test::IspRig isp(board);
    // From here on the measured loop serves the status bits itself, by calling DrvIsp_CheckIrq.
    board.FreeInterrupts();
    for (u32 slot = 0; slot < ISP_IRQ_WQ_SLOT_COUNT; ++slot) {
        // Every slot gets a callback that does nothing, so each event finds one to hand on and
        // none adds work of its own.
        DrvIsp_RegisterCallback(
            isp, slot, [](void*, u32) {}, nullptr);
    }
    DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, 1);

    bench::Measure({.name = name, .operations = kFrames, .budget = 2'000}, [&] {
        for (u32 frame = 0; frame < kFrames; ++frame) {
            // All bits are raised before the one check, so a single pass meets them together:
            // seven of them in the whole-frame case.
            for (const Status::Status status : pending) {
                isp.model.Interrupts().Raise(status);
            }
            u32 state = 0;
            DrvIsp_CheckIrq(isp, kIspIrqCheckFrame, &state);
        }
    });
}

}  // namespace

VEMO_BENCHMARK(Interrupt) {
    MeasurePass("isp: interrupt, frame done", {Status::kFrameDone});
    MeasurePass("isp: interrupt, a whole frame in one pass",
                {Status::kFrameStart, Status::kAeDone, Status::kAwbDone, Status::kReadDone[0], Status::kOutputDone,
                 Status::kFrameDone, Status::kIdle});
}

VEMO_BENCHMARK(ImageAndTables) {
    test::Board board;
    test::IspRig isp(board);
    const auto shadow = std::make_unique<IspShadow>();
    const auto applyEveryBlock = [&] {
        for (u32 id = 0; id < ISP_APPLY_COUNT; ++id) {
            DrvIsp_ApplyShadow(isp, &shadow->registers, &shadow->obc, id);
        }
    };
    test::BufferWriter writer;
    DrvIsp_ChangeCmdqIF(isp, &writer);
    // This unmeasured pass fills the writer, whose count goes into the row's name. The name is
    // built before Measure runs the second pass, so it gives the writes of one pass only.
    applyEveryBlock();
    bench::Measure({.name = "isp: a register image, " + std::to_string(writer.writes.size()) + " of 4096 commands"},
                   applyEveryBlock);
    // The writer is declared after the rig and so destroyed before it; the handle must let go of
    // it first. The table load below is handed the writer directly.
    DrvIsp_ChangeCmdqIF(isp, nullptr);

    IspMloadHandle* tables = IspMLoadInit(0);
    // One frame is taken and given back in advance, to keep first-use costs out of the row.
    IspMLoadFreeFrame(tables, IspMLoadNextFrame(tables));
    bench::Measure({.name = "mload: a frame with every table"}, [&] {
        const s32 frame = IspMLoadNextFrame(tables);
        IspMloadCombieSet(tables, &shadow->mload, &writer, kMloadIspTables | kMloadEveryTable);
        IspMLoadFreeFrame(tables, frame);
    });
}

// The lives of the display's objects, and what the interface refuses.
#include <bit>
#include <cstring>

#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

// Makes, links and destroys the display's devices, layers, ports and write-back engines through
// the exported calls, and judges them by the result (1 accepted, 0 refused), the simulated clocks,
// the kernel log and the trace of register writes. Objects build on one another: a layer is bound
// to a device, a port is made on a layer, and a write-back engine is bound to devices, so set-up
// follows that order and the tests then break it on purpose. Where writes are forbidden, the trace
// is taken after the set-up, so that only the calls under test can add to it. The last tests turn
// to the task and time helpers beneath the display code.
constexpr VemoDispInputPortAttr kWindow{{0, 0, 64, 64}, 64, 64};
constexpr VemoDispVideoFrame kFrame = Nv12Frame(0x1000, 0x2000, 64);

// The fixture adds two probes to DisplayTest: one looks at the chip's clocks, the other asks the
// interface which device holds an id.
class Objects : public DisplayTest {
protected:
    // True only with both clocks on, so an EXPECT_FALSE of it is already met when one of the two
    // has stopped.
    bool ClocksRun() { return board.chip.clocks.At("mop1").IsOn() && board.chip.clocks.At("disp216").IsOn(); }

    // An id in range but without a device is no error: the call still succeeds and the result is
    // null. An id out of range is refused instead, as BadArgumentsAreRefusedAndWriteNothing shows
    // with id 2.
    static VemoDispHandle Instance(u32 deviceId) {
        VemoDispHandle device = nullptr;
        MustSucceed(VEMO_DISP_DeviceGetInstance(deviceId, &device));
        return device;
    }
};

TEST_F(Objects, DevicesAreFoundByIdAndTheLastOneStopsTheClocks) {
    // Made in the order 1, 0, so that a lookup by order of creation instead of by id would return
    // the wrong handle.
    VemoDispHandle second = MakeCpuDevice(1);
    VemoDispHandle first = MakeCpuDevice(0);
    EXPECT_EQ(Instance(0), first);
    EXPECT_EQ(Instance(1), second);
    EXPECT_EQ(board.chip.clocks.At("mop0").Rate(), 384'000'000);

    MustSucceed(VEMO_DISP_DeviceDestroyInstance(second));
    EXPECT_EQ(Instance(1), nullptr);
    // Device 0 still needs the clocks: destroying one of two devices must not stop them.
    EXPECT_TRUE(ClocksRun());
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(first));
    EXPECT_FALSE(ClocksRun());

    // The stop is not final. The first device made after it has to start the clocks again.
    MakeCpuDevice(0);
    EXPECT_TRUE(ClocksRun());
}

// Layers 0 and 2 are the multi-window ones.
TEST_F(Objects, TheHardwareIsCounted) {
    // The order is devices, layers, then the ports of layers 0 to 3, which land in elements 2 to
    // 5.
    std::array<u32, 6> counts{};
    MustSucceed(VEMO_DISP_DeviceGetHwCount(&counts[0]));
    MustSucceed(VEMO_DISP_VideoLayerGetHwCount(&counts[1]));
    for (u32 layer = 0; layer < 4; ++layer) {
        MustSucceed(VEMO_DISP_InputPortGetHwCount(layer, &counts[2 + layer]));
    }
    EXPECT_THAT(counts, testing::ElementsAre(2, 4, 16, 1, 16, 1));
}

// The 40 rounds are more than the 2 devices, 4 layers and 16 ports that exist, so a refusal that
// kept its slot would use them up and make the creations after the loop fail.
TEST_F(Objects, AFailedCreationLeavesItsSlotFree) {
    VemoDispHandle layer = MakeLayer(0, nullptr);
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Starts as a valid handle, so the null asserted at the end of the round has to come from
        // the refused calls.
        VemoDispHandle handle = layer;
        EXPECT_EQ(VEMO_DISP_DeviceCreateInstance(&kDispAllocator, 2, &handle), 0);
        EXPECT_EQ(VEMO_DISP_VideoLayerCreateInstance(&kDispAllocator, 4, &handle), 0);
        // The id has to be compared in full: cut to 16 bits, 0x10001 would be 1, which is a valid
        // port of layer 0.
        EXPECT_EQ(VEMO_DISP_InputPortCreateInstance(&kDispAllocator, layer, 0x10001, &handle), 0);
        EXPECT_EQ(VEMO_DISP_DmaCreateInstance(nullptr, 1, &handle), 0);
        ASSERT_EQ(handle, nullptr);
    }
    // The refused device creations must not have left the clocks running either.
    EXPECT_FALSE(ClocksRun());
    // Takes both device slots and the write-back engine, which works only if the rounds above left
    // them free.
    MakeDma(MakeDevice(0), MakeDevice(1));
    MakePort(layer, 0, kWindow);

    VemoDispHandle third = nullptr;
    // Both devices exist by now, so this creation fails for want of a slot although its id is in
    // range.
    EXPECT_EQ(VEMO_DISP_DeviceCreateInstance(&kDispAllocator, 0, &third), 0);
    EXPECT_TRUE(board.Logged("Alloc Dev Contain Fail"));
}

TEST_F(Objects, BadArgumentsAreRefusedAndWriteNothing) {
    VemoDispHandle device = MakeCpuDevice(0);
    VemoDispHandle other = MakeCpuDevice(1);
    VemoDispHandle layer = MakeLayer(0, device);
    VemoDispHandle farLayer = MakeLayer(2, nullptr);
    MakePort(layer, 0, kWindow);
    MakePort(layer, 1, kWindow);
    VemoDispHandle port = MakePort(layer, 2, kWindow);  // in a slot that the devices do not have
    VemoDispHandle dma = MakeDma(nullptr, device);
    SetAccess(dma, VEMO_DISP_ACCESS_CPU);

    VemoDispDeviceConfig config{};
    VemoDispHandle handle = nullptr;
    u32 number = 0;
    // Handles of the wrong kind are as much under test as null ones: a port stands here where a
    // device belongs.
    const VemoDispDmaBindConfig notDevices{port, device};
    const VemoDispDmaBindConfig sameDevice{device, device};
    const VemoDispDmaAttr attr{.inputWidth = 16, .inputHeight = 16};
    const VemoDispRingBuffAttr emptyRing{.enable = 1};
    // Filled with ones, like the display info below, so that the zeros expected at the end prove
    // that a refused query clears its output instead of leaving the caller's old bytes.
    u32 zone = 0xFF;
    VemoDispDisplayInfo info;
    std::memset(&info, 0xFF, sizeof info);
    // Taken after the set-up, whose own writes are legitimate. The reference stays live and shows
    // what the calls below add.
    const auto& writes = board.chip.registers.Trace();
    // A braced list is evaluated from first to last, so the calls run in the order written and
    // each one sees the state that the ones before it left. An entry that is wrongly accepted can
    // therefore change the result of later entries.
    const s32 results[] = {
        VEMO_DISP_DeviceEnable(port, 1),
        VEMO_DISP_DeviceAttach(device, port),
        VEMO_DISP_DeviceDetach(device, device),
        VEMO_DISP_DeviceDestroyInstance(port),
        VEMO_DISP_DeviceGetTimeZone(device, nullptr),
        VEMO_DISP_DeviceGetTimeZone(port, &zone),
        VEMO_DISP_DeviceGetDisplayInfo(port, &info),
        VEMO_DISP_DeviceGetInstance(2, &handle),
        VEMO_DISP_DeviceSetConfig(2, &config),
        VEMO_DISP_DeviceGetConfig(2, &config),
        VEMO_DISP_DeviceSetPqConfig(device, nullptr),
        ProcessPq(nullptr),
        ProcessPq(port),
        SelectPqSource(0, 2),
        VEMO_DISP_VideoLayerBind(layer, device),
        VEMO_DISP_VideoLayerBind(farLayer, device),
        VEMO_DISP_VideoLayerBind(farLayer, port),
        VEMO_DISP_VideoLayerUnBind(farLayer, device),
        VEMO_DISP_VideoLayerUnBind(layer, other),
        VEMO_DISP_VideoLayerDestoryInstance(device),
        VEMO_DISP_InputPortCreateInstance(&kDispAllocator, device, 0, &handle),
        VEMO_DISP_InputPortCreateInstance(&kDispAllocator, layer, 17, &handle),
        VEMO_DISP_InputPortFlip(layer, &kFrame),
        VEMO_DISP_InputPortRotate(port, nullptr),
        VEMO_DISP_InputPortSetRingBuffAttr(port, &emptyRing),
        VEMO_DISP_InputPortShow(port),
        VEMO_DISP_VideoLayerCheckBufferFired(layer),
        VEMO_DISP_InputPortGetHwCount(4, &number),
        VEMO_DISP_DmaBind(dma, &notDevices),
        VEMO_DISP_DmaBind(dma, &sameDevice),
        VEMO_DISP_DmaSetAttr(dma, &attr),
        VEMO_DISP_DmaDestoryInstance(port),
        VEMO_DISP_GetDmaIrq(dma, &number),
        VEMO_DISP_GetDevIrq(layer, &number),
        VEMO_DISP_GetDevIrqById(2, &number),
        VEMO_DISP_SetRegFlipConfig(device, nullptr),
        VEMO_DISP_SetCmdqInterface(3, nullptr),
    };
    EXPECT_THAT(results, testing::Each(0));
    EXPECT_TRUE(board.Logged("Query:INPUTPORT_SHOW, Ret:RET_NOT_SUPPORT"));
    EXPECT_EQ(board.CountInLog("Query:UNKNOWN, Ret:RET_CFGERR"), 5u) << "the refused queries that have no name";
    EXPECT_EQ(VEMO_DISP_VideoLayerEnable(layer, 1), 1) << "accepted, and nothing to keep";
    // Checked after the accepted call above, so that one too must leave the registers alone.
    EXPECT_THAT(writes, testing::IsEmpty());
    EXPECT_EQ(zone, 0u);
    // Compared byte by byte, which covers the whole structure without naming its fields.
    EXPECT_THAT((std::bit_cast<std::array<u8, sizeof info>>(info)), testing::Each(0));
}

// Covers null in both places: as the object itself, and as the parameter of an object that is
// otherwise valid. The second kind needs the real device, layer, port and engine made here, or the
// call could be refused for its handle instead.
TEST_F(Objects, MissingPointersAreRefusedAndWriteNothing) {
    VemoDispHandle device = MakeCpuDevice(0);
    VemoDispHandle layer = MakeLayer(0, device);
    VemoDispHandle port = MakePort(layer, 0, kWindow);
    VemoDispHandle dma = MakeDma(nullptr, device);
    SetAccess(dma, VEMO_DISP_ACCESS_CPU);

    const auto& writes = board.chip.registers.Trace();
    // Creations are given a null result pointer, also together with a valid allocator, so the
    // refusal has to come before the new handle would be stored.
    const s32 results[] = {
        VEMO_DISP_InitPanelConfig(nullptr, 1),
        VEMO_DISP_DeviceCreateInstance(nullptr, 1, nullptr),
        VEMO_DISP_DeviceCreateInstance(&kDispAllocator, 1, nullptr),
        VEMO_DISP_DeviceDestroyInstance(nullptr),
        VEMO_DISP_DeviceEnable(nullptr, 1),
        VEMO_DISP_DeviceSetBackGroundColor(nullptr, 0),
        VEMO_DISP_DeviceAddOutInterface(nullptr, VEMO_DISP_INTF_HDMI),
        VEMO_DISP_DeviceSetOutputTiming(device, 0, nullptr),
        VEMO_DISP_DeviceSetColorTempeture(device, nullptr),
        VEMO_DISP_DeviceSetCvbsParam(device, nullptr),
        VEMO_DISP_DeviceSetHdmiParam(device, nullptr),
        VEMO_DISP_DeviceGetHdmiParam(device, nullptr),
        VEMO_DISP_DeviceSetLcdParam(device, nullptr),
        VEMO_DISP_DeviceGetLcdParam(device, nullptr),
        VEMO_DISP_DeviceSetVgaParam(device, nullptr),
        VEMO_DISP_DeviceGetVgaParam(device, nullptr),
        VEMO_DISP_DeviceSetGammaParam(device, nullptr),
        VEMO_DISP_DeviceAttach(device, nullptr),
        VEMO_DISP_DeviceDetach(nullptr, device),
        VEMO_DISP_DeviceSetTimeZoneConfig(device, nullptr),
        VEMO_DISP_DeviceGetDisplayInfo(device, nullptr),
        VEMO_DISP_DeviceGetInstance(0, nullptr),
        VEMO_DISP_DeviceGetHwCount(nullptr),
        VEMO_DISP_DeviceSetConfig(0, nullptr),
        VEMO_DISP_DeviceGetConfig(0, nullptr),
        VEMO_DISP_VideoLayerCreateInstance(nullptr, 1, nullptr),
        VEMO_DISP_VideoLayerDestoryInstance(nullptr),
        VEMO_DISP_VideoLayerEnable(nullptr, 1),
        VEMO_DISP_VideoLayerBind(layer, nullptr),
        VEMO_DISP_VideoLayerUnBind(nullptr, device),
        VEMO_DISP_VideoLayerSetAttr(layer, nullptr),
        VEMO_DISP_VideoLayerCheckBufferFired(nullptr),
        VEMO_DISP_VideoLayerGetHwCount(nullptr),
        VEMO_DISP_InputPortCreateInstance(&kDispAllocator, nullptr, 1, nullptr),
        VEMO_DISP_InputPortDestroyInstance(nullptr),
        VEMO_DISP_InputPortFlip(port, nullptr),
        VEMO_DISP_InputPortEnable(nullptr, 1),
        VEMO_DISP_InputPortSetAttr(port, nullptr),
        VEMO_DISP_InputPortHide(nullptr),
        VEMO_DISP_InputPortAttrBegin(nullptr),
        VEMO_DISP_InputPortAttrEnd(nullptr),
        VEMO_DISP_InputPortSetCropAttr(port, nullptr),
        VEMO_DISP_InputPortSetRingBuffAttr(port, nullptr),
        VEMO_DISP_InputPortGetHwCount(0, nullptr),
        VEMO_DISP_InputPortSetImiAddr(nullptr, 0),
        VEMO_DISP_DmaCreateInstance(nullptr, 0, nullptr),
        VEMO_DISP_DmaDestoryInstance(nullptr),
        VEMO_DISP_DmaBind(dma, nullptr),
        VEMO_DISP_DmaUnBind(dma, nullptr),
        VEMO_DISP_DmaSetAttr(dma, nullptr),
        VEMO_DISP_DmaSetBufferAttr(dma, nullptr),
        VEMO_DISP_EnableDmaIrq(nullptr, 0, 1),
        VEMO_DISP_ClearDevInterrupt(device, nullptr),
        VEMO_DISP_GetDmaIrqFlag(dma, nullptr),
        VEMO_DISP_GetDevIrq(device, nullptr),
        VEMO_DISP_GetDevIrqById(0, nullptr),
        VEMO_DISP_SetRegAccessConfig(device, nullptr),
        VEMO_DISP_SetRegWaitDoneConfig(device, nullptr),
        VEMO_DISP_SetRegFlipConfig(nullptr, nullptr),
        VEMO_DISP_DbgLevel(nullptr),
    };
    EXPECT_THAT(results, testing::Each(0));
    EXPECT_THAT(writes, testing::IsEmpty());
}

// The slots of destroyed devices go to their successors, which inherit no layer and no write-back; nor does a
// write-back engine made again in its slot inherit its devices.
TEST_F(Objects, ThatHaveLostTheirLinksWriteNothing) {
    VemoDispHandle gone = MakeCpuDevice(0);
    VemoDispHandle goneToo = MakeCpuDevice(1);
    VemoDispHandle goneLayer = MakeLayer(0, gone);
    // Loses its layer, whereas the port made below keeps its layer and loses only the device
    // behind it. The two cases break the chain at different links.
    VemoDispHandle orphan = MakePort(goneLayer, 0, kWindow);
    VemoDispHandle layer = MakeLayer(1, gone);
    VemoDispHandle port = MakePort(layer, 0, kWindow);
    VemoDispHandle dma = MakeDma(gone, goneToo);
    SetAccess(dma, VEMO_DISP_ACCESS_CPU);
    MustSucceed(VEMO_DISP_VideoLayerDestoryInstance(goneLayer));
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(gone));
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(goneToo));
    // The ids come in the opposite order to the originals', 1 and then 0. Both ids are in use
    // again, so a link kept from before would find a live device and show up as a write.
    VemoDispHandle successor = MakeCpuDevice(1);
    VemoDispHandle successorToo = MakeCpuDevice(0);
    MakeLayer(2, successor);

    const auto& writes = board.chip.registers.Trace();
    const VemoDispVideoLayerAttr size{.width = 64, .height = 64};
    const VemoDispDmaBindConfig nothing{};
    // A lost link is no error: the calls from here to the trace check are accepted and simply
    // reach no hardware.
    EXPECT_EQ(VEMO_DISP_InputPortFlip(orphan, &kFrame), 1);
    EXPECT_EQ(VEMO_DISP_InputPortFlip(port, &kFrame), 1);
    EXPECT_EQ(VEMO_DISP_VideoLayerSetAttr(layer, &size), 1);
    // Unbinding with two null devices is accepted, while a null configuration is refused, as the
    // test above shows.
    EXPECT_EQ(VEMO_DISP_DmaUnBind(dma, &nothing), 1);
    EXPECT_THAT(writes, testing::IsEmpty());
    // Accepted only because the layer no longer counts as bound: binding a layer that still has
    // its device is refused.
    EXPECT_EQ(VEMO_DISP_VideoLayerBind(layer, successor), 1);
    const VemoDispDmaBindConfig successors{successor, successorToo};
    EXPECT_EQ(VEMO_DISP_DmaBind(dma, &successors), 1);
    MustSucceed(VEMO_DISP_DmaDestoryInstance(dma));
    MakeDma(successor, successorToo);
}

// Runs the scenario again and again through ForEachFailedAllocation, so that its allocations fail
// in turn. After a failure the same call, simply repeated, has to succeed.
TEST(ObjectsWithoutMemory, FailCleanlyAndWorkAtTheNextTry) {
    const auto scenario = [](Board&) {
        // The second call is made only when the first did not return 1, because || stops at the
        // first success. An object is thus not created twice in a run where nothing failed.
        const auto twice = [](auto call) { EXPECT_TRUE(call() == 1 || call() == 1); };
        const std::array<u8, VEMO_DISP_GAMMA_POINTS> curve{};
        // The curve's content does not matter, but its pointers do: a gamma table without one of
        // its channels is refused.
        const VemoDispGammaParam gamma{1, curve.size(), curve.data(), curve.data(), curve.data()};
        VemoDispHandle device = nullptr;
        VemoDispHandle dma = nullptr;
        twice([&] { return VEMO_DISP_InitPanelConfig(&k1080p60, 1); });
        twice([&] { return VEMO_DISP_DeviceCreateInstance(&kDispAllocator, 0, &device); });
        twice([&] { return VEMO_DISP_DmaCreateInstance(nullptr, 0, &dma); });
        twice([&] { return VEMO_DISP_DeviceSetGammaParam(device, &gamma); });
        // Not wrapped in the retry, like the two destructions below: these must succeed at the
        // first attempt in every run.
        EXPECT_EQ(SetTiming(device, VEMO_DISP_TIMING_1080P60), 1);
        FlipRegisters(device);
        EXPECT_EQ(VEMO_DISP_DeviceDestroyInstance(device), 1);
        EXPECT_EQ(VEMO_DISP_DmaDestoryInstance(dma), 1);
    };
    // Guards against an empty pass: if the scenario hardly allocated, it would prove nothing.
    EXPECT_GT(ForEachFailedAllocation(scenario, StartDisplay), 50);
}

TEST(ObjectsWithoutANode, FallBackOnTheClockRegistersAndDoWithoutInterrupts) {
    Board board;
    // Has to come before Load, since the driver looks for its node while it is loading.
    board.chip.tree.Remove("velq,disp");
    board.Load();
    EXPECT_TRUE(board.Logged("[DISP INIT] Get Device mode Fail!!"));
    EXPECT_EQ(board.CountInLog("Can't Get SCL_IRQ"), 5);

    // Both bytes get the gate (bit 0) and a source (bit 2). Creating the device must clear the
    // two, giving 0x0000, and destroying it must set the gates alone, giving 0x0101: a set gate
    // bit means a stopped clock.
    board.chip.registers.Poke(0x10388E, 0x0505);
    VemoDispHandle device = MakeDevice(0);
    EXPECT_EQ(board.chip.registers.Peek(0x10388E), 0x0000);
    MustSucceed(VEMO_DISP_DeviceDestroyInstance(device));
    EXPECT_EQ(board.chip.registers.Peek(0x10388E), 0x0101);
}

TEST_F(Objects, ATaskRunsOnlyOnceItIsWoken) {
    int runs = 0;
    // Counts a run and returns null, joined by the comma operator. It captures nothing, so it
    // converts to the plain function pointer that the call takes.
    const auto entry = [](void* count) -> void* { return ++*static_cast<int*>(count), nullptr; };
    // The 7 is a marker: it must still be there at the end, which shows that creating a task
    // without waking it does not touch the state.
    DrvDispOsTask asleep{7, nullptr};
    DrvDispOsTask awake{};
    EXPECT_EQ(DrvDispOsCreateTask(&asleep, entry, &runs, "asleep", 0), 1);
    EXPECT_EQ(DrvDispOsCreateTask(&awake, entry, &runs, "awake", 3), 3);
    // Gives the woken task its turn. Both tasks share the counter, so a count of 1 means that the
    // sleeping one did not run.
    DrvDispOsMsSleep(1);
    EXPECT_THAT((std::array{runs, asleep.state, awake.state}), testing::ElementsAre(1, 7, 1));
    EXPECT_EQ(DrvDispOsDestroyTask(&asleep), 1);
    EXPECT_EQ(DrvDispOsDestroyTask(&awake), 1);
    EXPECT_EQ(awake.state, -1);
}

// Milliseconds of the wall clock, which wrap, and microseconds of the monotonic one, both cut down: at 12.3456786 s
// the monotonic clock tells 12'345'678.
TEST_F(Objects, TheTimeIsToldInItsUnits) {
    CamOsTimespec monotonic{};
    CamOsGetMonotonicTime(&monotonic);
    // Runs only the remainder up to 12.3456786 s, because loading the board has already used up
    // some time. Loading must therefore take less than that.
    board.Run(12s + 345'678'600ns - std::chrono::seconds(monotonic.seconds) -
              std::chrono::nanoseconds(monotonic.nanoseconds));
    CamOsTimespec wall{};
    CamOsGetTimeOfDay(&wall);
    // The slack of 300 ns keeps the clock between 678.6 and 678.9 us within its millisecond, so
    // neither the millisecond 345 nor the microsecond can tip over.
    ASSERT_LT(wall.nanoseconds - 345'678'600u, 300u) << "the wall clock is in the same place of its second";
    // Seconds are widened to 64 bits before the multiplication and the product is cut to 32 bits,
    // the same wrap that the function makes. Beyond 4'294'967 seconds the product no longer fits
    // in 32 bits.
    EXPECT_EQ(DrvDispOsGetSystemTime(), static_cast<u32>(u64{wall.seconds} * 1000 + 345));
    // 12'345'678.6 us, so rounding to the nearest would give 679 at the end instead of 678.
    EXPECT_EQ(DrvDispOsGetSystemTimeStamp(), 12'345'678u);
}

}  // namespace
}  // namespace vemo::test

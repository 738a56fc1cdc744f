// Instances, refusals, and frames that go wrong.
#include <functional>

#include "tests/vpe/fixture.h"
#include "vpe/drv/contexts.h"
#include "vpe/hal/vantor6/access.h"

namespace vemo::test {
namespace {

using Interface = ScalerTest;

TEST(ScalerLife, AFailedInitialisationCanBeRepeatedAndNothingOutlivesTheModule) {
    const auto scenario = [](Board&) {
        // The second call runs only when the first has failed, so the scenario tolerates one
        // failed initialisation but not two in a row. The creation of the instance below follows
        // the same pattern.
        EXPECT_TRUE(VemoVpeSclInit(nullptr) || VemoVpeSclInit(nullptr));
        SclInstCtx* leftOver = nullptr;
        EXPECT_TRUE(VemoVpeCreateSclInstance(&leftOver) || VemoVpeCreateSclInstance(&leftOver));
    };
    EXPECT_GE(ForEachFailedAllocation(scenario, [](Board& board) { board.Load(); }), 2u);
}

TEST_F(Interface, HasFiftyInstances) {
    SclInstCtx* instance = nullptr;
    // The one pointer is overwritten in each round, and the instances are not destroyed here, so
    // all fifty are alive when the next one is asked for.
    for (u32 count = 0; count < 50; ++count) {
        ASSERT_TRUE(VemoVpeCreateSclInstance(&instance));
    }
    EXPECT_FALSE(VemoVpeCreateSclInstance(&instance));
    // Before the refused call the pointer still held the fiftieth instance, so null here shows
    // that a refusal clears the caller's pointer.
    EXPECT_EQ(instance, nullptr);
    // A sysfs read is served from a single page, so the listing has to stay below 4096 bytes even
    // with all fifty instances alive.
    EXPECT_LT(Read("inst").size(), 4096u);
}

TEST_F(Interface, RefusesNullPointersAndDestroyedInstances) {
    SclInstCtx* gone = nullptr;
    // The local pointer keeps its old value after the destruction. The loop below passes that
    // stale value, then null, through the same calls.
    ASSERT_TRUE(VemoVpeCreateSclInstance(&gone) && VemoVpeDestroySclInstance(gone));
    const SclAttachConfig input = FromIsp(64, 64);
    const SclPortSizeConfig size{.width = 16, .height = 16};
    const SclProcessConfig frame{};
    for (SclInstCtx* instance : {gone, static_cast<SclInstCtx*>(nullptr)}) {
        EXPECT_FALSE(VemoVpeSclInstanceAttach(instance, &input));
        EXPECT_FALSE(VemoVpeSclPortSizeConfig(instance, &size));
        EXPECT_FALSE(VemoVpeSclProcess(instance, nullptr, &frame));
        EXPECT_FALSE(VemoVpeSclSetWaitDone(instance, nullptr, 0));
        EXPECT_FALSE(VemoVpeSclReset(instance));
        EXPECT_FALSE(VemoVpeSclInstanceDetach(instance));
    }
    // The chain goes on only while each call returns false, so all four are reached and one
    // acceptance among them fails the test.
    EXPECT_FALSE(VemoVpeSclDbgLevel(nullptr) || VemoVpeSclEnableIrq(nullptr) || VemoVpeSclCheckIrq(nullptr) ||
                 VemoVpeSclGetIrqNum(nullptr, nullptr));
}

TEST_F(Interface, RefusesWhatThePortsCannotDo) {
    // The mask 0b100001 binds ports 0 and 5, the two whose limits are compared below.
    ScalerInstance instance(FromIsp(640, 480, 0b100001));
    // A refusal counts only together with its reason in the log. The log is taken just when the
    // call has failed, so an accepted call leaves its messages for a later check.
    const auto refused = [&](bool accepted, const char* message) {
        return !accepted && board.TakeLog().find(message) != std::string::npos;
    };
    EXPECT_TRUE(refused(instance.SetSize(0, 321, 240), "PostCropW [321]"));
    EXPECT_TRUE(refused(instance.SetSize(0, 321, 240), "PostCropW [321]")) << "also the second time";
    EXPECT_TRUE(refused(instance.SetSize(0, 320, 241), "PostCropH [241] must be [2]"));
    // The 241 lines that were refused just before are taken once port 0 is YUYV: the height's step
    // depends on the port's format, so the format has to be set first.
    EXPECT_TRUE(instance.SetFormat(0, kSclFormatYuyv) && instance.SetSize(0, 320, 241));
    EXPECT_TRUE(refused(instance.SetSize(0, 0, 240), "Dma size is 0"));
    EXPECT_TRUE(refused(instance.SetCrop(0, 0, 0, 0, 240), "PreCrop size is 0"));
    EXPECT_TRUE(refused(instance.SetCrop(kSclPortInput, 0, 0, 16, 16), "PreCrop Config Fail"));
    EXPECT_TRUE(refused(instance.SetFormat(0, 5), "Not Support This Color Format: 5"));
    EXPECT_TRUE(refused(instance.SetFormat(0, kSclFormatTile420), "Format [420TILE] Not Support"));
    // The tiled format that port 0 has just refused is valid on port 5, so support is decided per
    // port and not per instance.
    EXPECT_TRUE(instance.SetFormat(5, kSclFormatTile420));
    EXPECT_TRUE(instance.SetSize(7, 16, 16)) << "no such port, but no failure";
    EXPECT_FALSE(instance.SetMirrorFlip(6, true, false) || instance.SetFormat(6, kSclFormatNv12));
    EXPECT_TRUE(refused(instance.SetCrop(6, 0, 0, 16, 16), "PreCrop Config Fail"));
    u32 histogram = 0;
    EXPECT_FALSE(VemoVpeSclGetQpHistogram(instance, kSclPortInput, &histogram));

    // Each port's limits: a size at the limit is taken, the one past it refused.
    {
        // This instance binds port 1 and reads from memory, which gives the table both an input
        // port and an output port that the ISP instance does not have.
        ScalerInstance memory(FromMemory(640, 64, 1 << 1));
        ScalerInstance turning({640, 64, kSclInputRotation});
        struct Limit {
            ScalerInstance& owner;
            u32 port;
            // An empty format leaves the port's format as it is; the loop then skips SetFormat.
            std::optional<SclColorFormat> format;
            std::pair<u16, u16> taken, past;
            const char* message;
        };
        // Most refused sizes are two past the taken one, as 4608 and 4610, so that an odd number
        // cannot be the cause. Two rows test the step instead: 4227 is odd, and 96 lines are not a
        // multiple of 64 while 128 are.
        const Limit limits[] = {
            {instance, 0, kSclFormatNv12, {4608, 240}, {4610, 240}, "small than [4608]"},
            {instance, 5, kSclFormatNv12, {4096, 240}, {4098, 240}, "small than [4096]"},
            {memory, kSclPortInput, {}, {4224, 64}, {4226, 64}, "small than [4224]"},
            {memory, 1, kSclFormatNv12, {4608, 64}, {4610, 64}, "small than [4608]"},
            {turning, kSclPortInput, kSclFormatNv12, {4226, 64}, {4227, 64}, "PostCropW [4227]"},
            {instance, 0, kSclFormatYuyv, {320, 8192}, {320, 8194}, "PostCropH [8194]"},
            {instance, 5, kSclFormatTile420, {640, 128}, {640, 96}, "PostCropH [96] must be [64]"},
        };
        // The rows run in order on shared instances, so a format set by one row stays on its port
        // until another row for that port sets it anew.
        for (const Limit& limit : limits) {
            SCOPED_TRACE(limit.message);
            ASSERT_TRUE(!limit.format || limit.owner.SetFormat(limit.port, *limit.format));
            EXPECT_TRUE(limit.owner.SetSize(limit.port, limit.taken.first, limit.taken.second));
            EXPECT_TRUE(refused(limit.owner.SetSize(limit.port, limit.past.first, limit.past.second), limit.message));
        }

        // Only the rotation engine turns; the read DMA keeps the turn and leaves the engine alone.
        const auto& turns = board.chip.registers.Trace(0x122602, 0x122602);
        // The call succeeds and merely logs that the turn is not supported, so a caller cannot
        // tell from the result that nothing will be turned.
        EXPECT_TRUE(memory.SetRotation(kSclRotate90) && board.TakeLog().find("Not Support Rot") != std::string::npos);
        ASSERT_TRUE(memory.Use(kSclPortInput, Nowhere(640, 64)) && memory.Use(1, Nowhere(640, 64)));
        // The frame's buffers come from Nowhere and do not exist. The hook pokes 0 into 0x121202
        // whenever something is written there.
        board.chip.registers.OnWrite(0x121202, [&](const auto&) { board.chip.registers.Poke(0x121202, 0); });
        ASSERT_TRUE(memory.Process());
        EXPECT_TRUE(turns.empty());
    }

    ASSERT_TRUE(instance.Use(0, Nowhere(320, 240)));
    // 328 is wide enough for 320 pixels but is 20 * 16 + 8, so it is the alignment that fails and
    // not the width.
    instance.frame.ports[0].Stride[0] = 328;
    EXPECT_TRUE(refused(instance.Process(), "Stride [328] must be [16] align"));
    // The bad stride stays in the frame. Process now succeeds, which shows that strides are
    // checked just for ports that are enabled.
    instance.frame.ports[0].En = false;
    EXPECT_TRUE(instance.Process()) << "a port that is not in the frame";
    ASSERT_TRUE(instance.Use(5, Nowhere(640, 128, kSclFormatTile420)));
    // 656 is 41 * 16, which would satisfy the step of 16 asked of port 0, but it lies between 5 *
    // 128 and 6 * 128, so the tiled format refuses it.
    instance.frame.ports[5].Stride[0] = 656;
    EXPECT_TRUE(refused(instance.Process(), "Stride [656] must be [128] align"));
    const SclDmaPortConfig compressed{.port = 0, .format = kSclFormatNv12, .compression = 1};
    EXPECT_TRUE(refused(VemoVpeSclDmaPortConfig(instance, &compressed), "Not Support"));
}

TEST_F(Interface, ARealTimeInputKeepsItsPortsUntilItsLastUserGoes) {
    // The probing instance is a temporary that is gone when the lambda returns, so one probe holds
    // no ports against the next.
    const auto canAttach = [](u32 mode, u32 ports) { return ScalerInstance({64, 64, mode, 0, ports}).IsAttached(); };
    // Port 2 stays with the ISP through the whole test, which is why the last check still finds it
    // taken.
    const ScalerInstance other(FromIsp(64, 64, 0b100));
    {
        const ScalerInstance first(FromIsp(64, 64, 0b011));
        // With both instances the ISP holds ports 0 to 2. A further ISP user that asks for just
        // port 0 is refused, while one that asks for all of 0b111 is taken below. Other inputs are
        // refused on any of these ports that they ask for.
        EXPECT_FALSE(canAttach(kSclInputIsp, 0b001));
        EXPECT_FALSE(canAttach(kSclInputVif, 0b010));
        EXPECT_FALSE(canAttach(kSclInputMap, 0b010));
        EXPECT_TRUE(canAttach(kSclInputIsp, 0b111));
        EXPECT_FALSE(canAttach(kSclInputMemory, 0b001));
        const ScalerInstance camera({64, 64, kSclInputVif, 0, 0b1000});
        ASSERT_TRUE(camera.IsAttached());
        EXPECT_FALSE(canAttach(kSclInputMemory, 0b1000)) << "a port that the VIF input holds";
    }
    // Ports 0 and 1 became free when the first instance left the block, although another ISP user
    // is still attached on port 2.
    EXPECT_TRUE(canAttach(kSclInputMemory, 0b011));
    EXPECT_FALSE(canAttach(kSclInputMemory, 0b100));
}

// The last user of an input closes its ports, though another input still runs; a user that
// leaves another on its own input leaves the hardware alone, for that one's frames go on.
TEST_F(Interface, TheLastUserOfAnInputClosesItsPorts) {
    // With a memory peer the ISP instance is the last user of its input; with an ISP peer it is
    // not. The same destruction must therefore write the gating register in the first round and
    // leave it alone in the second.
    for (const u32 peerInput : {kSclInputMemory, kSclInputIsp}) {
        SCOPED_TRACE(peerInput);
        const ScalerInstance peer({64, 64, peerInput, 0, 0b001});
        // The pointer is declared outside the block because the writes of interest are made by the
        // destructor at the block's end and are read after it.
        const std::vector<sim::RegisterWrite>* gating = nullptr;
        {
            const ScalerInstance isp(FromIsp(64, 64, 0b010));
            ASSERT_TRUE(peer.IsAttached() && isp.IsAttached());
            // A trace holds the writes made from this call on, so what the two attachments wrote
            // is not counted.
            gating = &board.chip.registers.Trace(0x121504, 0x121504);
        }
        if (peerInput == kSclInputIsp) {
            EXPECT_TRUE(gating->empty());
        } else {
            ASSERT_FALSE(gating->empty());
            EXPECT_EQ(board.chip.registers.Peek(0x121504) & 1, 1u);
        }
    }
}

TEST_F(Interface, DetachingReleasesAQueueThatWaitsAndResetsTheScaler) {
    const CmdqRig queue(board);
    // The references are bound before anything is reset and read after the instance is gone; the
    // records behind them keep growing meanwhile.
    const auto& resets = board.chip.registers.Trace(0x121002, 0x121002);
    const auto& clears = board.chip.registers.Trace(0x12104E, 0x12104E);
    {
        ScalerInstance instance({64, 64, kSclInputVif, 0, 1});
        ASSERT_TRUE(instance.Use(0, Nowhere(64, 64)) && instance.Run(queue));
        // The flush has to time out, since no VIF frame arrives to fulfil the queue's wait.
        // Without a waiting queue the reset below would have nothing to release.
        ASSERT_FALSE(queue.Flush(5ms));
        // With resets switched off the call still returns true, but it writes nothing to the reset
        // register and logs that it was aborted.
        Write("func", "reset 0");
        ASSERT_TRUE(VemoVpeSclReset(instance));
        EXPECT_TRUE(resets.empty() && board.Logged("Reset Abort, Totally [0] InputMode:[2]"));
        Write("func", "reset 1");
        ASSERT_TRUE(VemoVpeSclReset(instance));
    }
    EXPECT_TRUE(std::ranges::any_of(clears, [](const auto& write) { return write.value == 0xFFFF; }))
        << "the forced events are cleared";
    // The engine must be idle because its wait was released, not because it ran into its own
    // limit, hence the check for the timeout message as well.
    EXPECT_TRUE(queue.Engine().IsIdle());
    EXPECT_FALSE(board.Logged("idle timeout"));
    EXPECT_EQ(Register(0x122002) & 0x8000, 0u);
    // Two pulses of two writes each: the explicit reset begins with 4, the bit of the VIF input,
    // and the detachment at the block's end begins with 1.
    ASSERT_EQ(resets.size(), 4u);
    EXPECT_EQ(std::pair(resets[0].value, resets[2].value), std::pair(4u, 1u));
}

TEST_F(Interface, AResetIsEachInputsOwn) {
    // Each pulse sets the input's bit and then writes 0. Memory has one bit per device, 8 for
    // device 0 and 16 for device 1. The rotation input sets no bit here and writes just the 0.
    const std::pair<SclAttachConfig, std::vector<u32>> cases[] = {
        {FromIsp(64, 64), {2, 0}},          {{64, 64, kSclInputVif, 0, 1}, {4, 0}},
        {FromMemory(64, 64), {8, 0}},       {{64, 64, kSclInputMemory, 1, 1}, {16, 0}},
        {{64, 64, kSclInputRotation}, {0}},
    };
    for (const auto& [input, pulse] : cases) {
        ScalerInstance instance(input);
        // The trace starts after the attachment and is compared before the instance is destroyed,
        // so it holds the writes of the one reset.
        const auto& resets = board.chip.registers.Trace(0x121002, 0x121002);
        ASSERT_TRUE(VemoVpeSclReset(instance));
        std::vector<u32> written;
        std::ranges::transform(resets, std::back_inserter(written), [](const auto& write) { return write.value; });
        EXPECT_EQ(written, pulse) << "input " << input.inputMode << ", device " << input.inputDevice;
    }
}

// Every port of an instance, bound or not, takes the way in of the instance's input. Nothing but the port records
// holds it, so they are what is read here.
TEST_F(Interface, EachInputHasItsOwnWayIntoThePorts) {
    enum Mux : u32 { kIsp = 0, kReadDma = 3, kDip = 4, kVif = 5, kRotation = 7 };
    // The way in depends on the input and, for memory, on the device: device 0 comes through the
    // read DMA, device 1 through kDip. The map input shares the way of the ISP.
    const std::pair<SclAttachConfig, Mux> cases[] = {
        {FromIsp(64, 64), kIsp},
        {FromMemory(64, 64), kReadDma},
        {{64, 64, kSclInputVif, 0, 1}, kVif},
        {{64, 64, kSclInputMemory, 1, 1}, kDip},
        {{64, 64, kSclInputRotation}, kRotation},
        {{64, 64, kSclInputMap, 0, 1}, kIsp},
    };
    for (const auto& [input, mux] : cases) {
        SCOPED_TRACE(testing::Message() << "input " << input.inputMode << ", device " << input.inputDevice);
        const ScalerInstance instance(input);
        ASSERT_TRUE(instance.IsAttached());
        const vpe::SclHalCtx& ctx = *static_cast<SclInstCtx*>(instance)->hal;
        std::vector<u32> muxes;
        std::ranges::transform(ctx.hw.ports, std::back_inserter(muxes),
                               [](const vpe::PortRecord& port) { return static_cast<u32>(port.mux); });
        // The expected list repeats one mux for each port record, so a single port left at another
        // value fails the comparison.
        EXPECT_EQ(muxes, std::vector<u32>(ctx.hw.ports.size(), mux));
    }
}

TEST_F(Interface, AnInstanceThatComesWhileAnotherGoesIsLeftAlone) {
    // The optional lets the other thread destroy the instance at a chosen moment while this thread
    // goes on.
    std::optional<ScalerInstance> leaving(FromIsp(64, 64));
    const auto& resets = board.chip.registers.Trace(0x121002, 0x121002);
    UpperThread closer([&] { leaving.reset(); });
    // Running the board for a moment lets the closing thread get under way before the new instance
    // attaches to the same input and port.
    board.Run(1ms);
    const ScalerInstance coming(FromIsp(64, 64));
    closer.Join();

    EXPECT_TRUE(resets.empty());
    // Memory asks for port 0 and is refused, so the newcomer still holds it: the departure has not
    // freed a port that has a new user.
    EXPECT_FALSE(ScalerInstance(FromMemory(64, 64)).IsAttached());
}

TEST_F(Interface, PassesMessagesThroughTheMailbox) {
    const CmdqRig queue(board);
    const ScalerInstance instance(FromIsp(64, 64));
    u16 value = 0x1234;
    u16 mask = 0x0FF0;
    SclSwMessage message{.cmdq = queue, .count = 1, .values = &value, .masks = &mask};
    ASSERT_TRUE(VemoVpeSclSendSwMessage(instance, &message));
    // The message is so far only in the queue's list. The register changes when the queue is
    // flushed, not when the message is sent.
    EXPECT_EQ(Register(0x1A29F6), 0u);
    ASSERT_TRUE(queue.Flush() && VemoVpeSclReceiveSwMessage(instance, &message));
    // The mask 0x0FF0 keeps the two middle digits of 0x1234, so the mailbox returns 0x0230.
    EXPECT_EQ(value, 0x0230);

    mask = 0;
    value = 0xABCD;
    ASSERT_TRUE(VemoVpeSclSendSwMessage(instance, &message) && queue.Flush());
    EXPECT_EQ(Register(0x1A29F6), 0xABCDu) << "no mask is the whole register";

    message.count = 2;
    EXPECT_FALSE(VemoVpeSclSendSwMessage(instance, &message));
    message.path = 1;
    message.count = 1;
    EXPECT_FALSE(VemoVpeSclSendSwMessage(instance, &message)) << "only the mailbox takes a value";
    // On this path receiving succeeds but brings nothing, and says so by setting the count to 0. A
    // caller has to look at the count and not just at the result.
    ASSERT_TRUE(VemoVpeSclReceiveSwMessage(instance, &message));
    EXPECT_EQ(message.count, 0u);
    // The fresh message has neither a queue nor arrays, yet claims one value, so both directions
    // must refuse it.
    message = {.count = 1};
    EXPECT_FALSE(VemoVpeSclSendSwMessage(instance, &message) || VemoVpeSclReceiveSwMessage(instance, &message));
}

// A queue that lets the driver down at one of its lists.
struct FaultyQueue : CmdqInterface {
    // The number is the count of lists taken whole before the failing one: 0 fails the first list,
    // 3 the fourth. A number such as 100 is larger than the tests reach and so means that no list
    // fails.
    explicit FaultyQueue(u32 failingList) : CmdqInterface{}, listsLeft(failingList) {
        // The callbacks are plain functions without captures, so they reach the queue's state
        // through the self pointer.
        CheckBufAvailable = [](CmdqInterface* self, u32 count) {
            Of(self).asked = count;
            return Of(self).isFull ? 0 : count;
        };
        // The comma stores the status first and then returns 0 for success; the reset below does
        // the same.
        ReadStatusCmdq = [](CmdqInterface* self, u32* status) { return *status = Of(self).status, 0; };
        CmdqResetEngine = [](CmdqInterface* self) { return Of(self).status = 0, 0; };
        CmdqAddWaitEventCmd = [](CmdqInterface*, u32) { return -1; };
        WriteRegCmdqMaskMulti = [](CmdqInterface* self, const CmdqMaskedWrite* writes, u32 count) {
            Of(self).lastList = count;
            // The failing list has just its first write taken, and the smaller return value tells
            // the driver of the loss. The unsigned counter then wraps round to its maximum, so the
            // lists after it are taken whole again.
            const u32 taken = Of(self).listsLeft-- == 0 ? 1 : count;
            for (const CmdqMaskedWrite& write : std::span(writes, taken)) {
                // The writes reach the registers at once, without a flush, so a test sees exactly
                // what was taken before the loss.
                Board::The().chip.registers.Write(write.address, write.value, write.mask);
            }
            return taken;
        };
    }
    // The cast holds because these callbacks are installed only by this struct's constructor, so
    // self is the base of a FaultyQueue.
    static FaultyQueue& Of(CmdqInterface* self) { return *static_cast<FaultyQueue*>(self); }

    u32 listsLeft;
    bool isFull = false;
    u32 status = 0;
    u32 asked = 0;
    u32 lastList = 0;
};

TEST_F(Interface, NoPortStartsAfterALostWrite) {
    const Canvas out(kSclFormatNv12, 32, 4);
    ScalerInstance instance(FromMemory(64, 4));
    ASSERT_TRUE(instance.Use(kSclPortInput, Canvas(kSclFormatNv12, 64, 4)) && instance.Use(0, out));

    // The marks, the shadow, a filter and the starts.
    for (u32 list = 0; list < 4; ++list) {
        // Each round loses one list further on, and each must fail the frame. The check for zero
        // frames further down covers all these rounds together.
        FaultyQueue queue(list);
        EXPECT_FALSE(instance.Process(&queue)) << list;
    }
    FaultyQueue full(100);
    full.isFull = true;
    full.status = kCmdqStatusWriteTimeout;
    const Time start = board.Now();
    EXPECT_FALSE(instance.Process(&full));
    EXPECT_NEAR((board.Now() - start) / 1.0s, 1.1, 0.05) << "a timed-out engine gets its second";
    EXPECT_TRUE(board.Logged("CmdQ Status Error 1000"));
    // Only the engine's reset callback clears the status, so 0 shows that the driver called it.
    EXPECT_EQ(full.status, 0u);

    // An engine stuck at a wait has the input reset instead, unless an event that it would see is pending.
    for (const bool pending : {false, true}) {
        FaultyQueue waiting(100);
        waiting.isFull = true;
        waiting.status = kCmdqStatusWaitTimeout;
        board.chip.registers.Poke(0x121050, 0x0001);  // the read DMA's events, one of them masked
        // Bit 0 is masked in 0x121050, so a pending 0x0001 is an event that the engine would not
        // see. 0x0003 adds the unmasked bit 1, and then the input must not be reset.
        board.chip.registers.Poke(0x121054, pending ? 0x0003 : 0x0001);
        const auto& resets = board.chip.registers.Trace(0x121002, 0x121002);
        EXPECT_FALSE(instance.Process(&waiting));
        EXPECT_EQ(waiting.status, kCmdqStatusWaitTimeout) << "the engine is left as it is";
        EXPECT_EQ(board.Logged("Force Going"), !pending);
        // The value 8 is the reset bit of memory device 0, this instance's input. It has to be
        // written exactly when no visible event is pending.
        EXPECT_EQ(std::ranges::count(resets, 8u, &sim::RegisterWrite::value) != 0, !pending);
        board.TakeLog();
    }
    // The events poked for the loop are taken back, so that they do not influence the timed-out
    // poll or the real frame below.
    board.chip.registers.Poke(0x121050, 0);
    board.chip.registers.Poke(0x121054, 0);
    FaultyQueue polling(100);
    polling.isFull = true;
    polling.status = kCmdqStatusPollEqualTimeout;
    EXPECT_FALSE(instance.Process(&polling));
    EXPECT_EQ(polling.status, 0u) << "a timed-out poll resets the engine, as a write does";
    board.Run(10ms);
    EXPECT_EQ(scaler.model.FramesOf(0), 0u);

    FaultyQueue refusesTheWait(100);
    EXPECT_FALSE(VemoVpeSclSetWaitDone(instance, &refusesTheWait, 0));
    // After all the lost frames the same instance runs one without a queue, so no failure has left
    // it unusable.
    EXPECT_TRUE(instance.Run());
    EXPECT_EQ(scaler.model.FramesOf(0), 1u);
    // The filter list was among those lost above, so the table must have been sent again for this
    // frame to find it in the SRAM.
    EXPECT_EQ(scaler.model.FilterSram(0)[64], 0x8083B1183Au);
}

TEST_F(Interface, WhatALostFrameCarriedIsSentAgain) {
    ScalerInstance instance(FromIsp(64, 4));
    ASSERT_TRUE(instance.Use(0, Nowhere(64, 4)) && instance.Process());
    ASSERT_TRUE(instance.Use(0, Nowhere(32, 4, kSclFormatPlanar420)));

    // The queue loses the starts, and the caller throws away the lists before them.
    FaultyQueue queue(3);
    // The first three lists were written and only the starts were cut short. The driver must still
    // treat everything in the frame as not delivered.
    EXPECT_FALSE(instance.Process(&queue));

    // The traces begin after the lost frame, so the writes that the faulty queue did pass on are
    // not counted.
    const auto& filterWrites = board.chip.registers.Trace(0x121A84, 0x121A84);
    const auto& dmaControl = board.chip.registers.Trace(0x122002, 0x122002);
    // Two frames follow the loss: the first has to repeat the filter and the port's settings, the
    // second must not. That is why the counts below are those of one sending and not of two.
    ASSERT_TRUE(instance.Process() && instance.Process());
    EXPECT_EQ(filterWrites.size(), 64u);
    EXPECT_EQ(std::ranges::count_if(dmaControl, [](const auto& write) { return (write.value & 0x8000) == 0; }), 1);
}

TEST_F(Interface, AFullShadowFailsTheFrame) {
    ScalerInstance instance(FromIsp(64, 64, 0b111111));
    // Each slot of a ring takes six more entries.
    for (u32 port = 0; port < kSclOutputPorts; ++port) {
        ASSERT_TRUE(instance.Use(port, Nowhere(64, 64), kSclWdmaVencRing));
        for (const u16 slot : {1, 2, 3}) {
            instance.frame.ports[port].FrameIdx = slot;
            // The trace starts anew for each frame, so it tells whether this frame wrote to the
            // port's control register, whatever earlier frames did.
            const auto& start = board.chip.registers.Trace(0x122002, 0x122002);
            const bool done = instance.Process();
            // Nothing empties the log between the frames, so once the overflow has been logged
            // each later frame is expected to fail too.
            EXPECT_EQ(done, !board.Logged("InquireBuf Full"));
            EXPECT_EQ(done, !start.empty());
        }
        ASSERT_TRUE(instance.SetFormat(port, kSclFormatNv12));
    }
    EXPECT_TRUE(board.Logged("InquireBuf Full"));
}

// The shadow holds 384 registers, an SRAM table 336 writes and the direct list 50; the next is dropped.
TEST_F(Interface, EachWriteListHoldsItsNumberOfEntries) {
    ScalerInstance instance(FromIsp(64, 64));
    vpe::SclHalCtx* ctx = static_cast<SclInstCtx*>(instance)->hal;
    vpe::DefaultBuffers* defaults = vpe::TheDefaultBuffers();
    ASSERT_NE(defaults, nullptr);
    // The default buffers are shared and outlive the instance. They are copied here and put back
    // at the end, so that the entries made below do not reach another frame.
    const vpe::DefaultBuffers kept = *defaults;
    struct List {
        // The three lists have different write functions and containers, so each row wraps its own
        // in a pair of functions and one loop can fill them all.
        std::function<void(u32)> write;
        std::function<u32()> size;
        u32 holds;
        const char* refusal;
    };
    const List lists[] = {
        {[&](u32 address) { vpe::HalUtilityW2BYTEMSK(address, 1, 0xFFFF, ctx); }, [&] { return ctx->inquire.size(); },
         384, "InquireBuf Full"},
        {[](u32 address) { vpe::HalUtilityW2BYTETbl(address, 1, 0xFFFF, 8); },
         [&] { return defaults->sramTables[8].size(); }, 336, "SramTblBuf Full"},
        {[](u32 address) { vpe::HalUtilityW2BYTEMSKDirectCmdq(address, 1, 0xFFFF); },
         [&] { return defaults->direct.size(); }, 50, "Cnt [50] over max [50] "},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.refusal);
        board.TakeLog();
        // The loop goes by the list's size and not by a count of writes, since a list may hold
        // entries beforehand and a repeated shadow address adds none. Registers are two bytes
        // apart, so the range offers 1024 addresses, more than the 384 of the largest list.
        for (u32 address = 0x121000; list.size() < list.holds && address < 0x121800; address += 2) {
            list.write(address);
            ASSERT_FALSE(board.Logged(list.refusal)) << "at " << list.size();
        }
        // This address lies outside the range filled above, so it needs an entry of its own and
        // cannot be merged into an existing one.
        list.write(0x1225F0);
        EXPECT_TRUE(board.Logged(list.refusal));
        EXPECT_EQ(list.size(), list.holds);
    }
    // A full shadow still takes writes to the registers that it holds.
    board.TakeLog();
    vpe::HalUtilityW2BYTEMSK(0x121000, 0x5A, 0x00FF, ctx);
    EXPECT_FALSE(board.Logged("InquireBuf Full"));
    const auto held = std::ranges::find(ctx->inquire.Writes(), 0x121000u, &CmdqMaskedWrite::address);
    ASSERT_NE(held, ctx->inquire.Writes().end());
    EXPECT_EQ(held->value & 0xFF, 0x5Au);
    *defaults = kept;
}

TEST_F(Interface, TheShadowTakesOnlyTheMaskedBitsOfAWrite) {
    constexpr u32 kSpare = 0x1225F0;
    ScalerInstance instance(FromIsp(64, 64));
    vpe::SclHalCtx* ctx = static_cast<SclInstCtx*>(instance)->hal;
    // The first write sets bits 4 to 11 to 0x012, the second just the lowest four bits to 3,
    // although its value is 0xFFF3. Together they are 0x123 under the mask 0x0FFF.
    vpe::HalUtilityW2BYTEMSK(kSpare, 0x0120, 0x0FF0, ctx);
    vpe::HalUtilityW2BYTEMSK(kSpare, 0xFFF3, 0x000F, ctx);
    // The register changes after the shadow was written. Its top digit must survive the frame, so
    // the unmasked bits come from the register as it is then: 0x4000 and 0x0123 make 0x4123.
    board.chip.registers.Poke(kSpare, 0x4000);
    ASSERT_TRUE(instance.Process());
    EXPECT_EQ(Register(kSpare), 0x4123u);
}

TEST_F(Interface, TheCpuStandsInForAnOperationThatAQueueLacks) {
    // It has the kin of the masked write and of the timed poll, but not those two.
    FaultyQueue queue(100);
    // The substitutes report failure, so a driver that fell back on them instead of on the CPU
    // would fail the checks below.
    queue.WriteRegCmdq = [](auto...) { return -1; };
    queue.CmdqPollRegBits = [](auto...) { return -1; };

    ScalerInstance turning({32, 32, kSclInputRotation});
    u16 value = 0x1234;
    const SclSwMessage message{.cmdq = &queue, .count = 1, .values = &value};
    EXPECT_TRUE(VemoVpeSclSendSwMessage(turning, &message));
    // The value is in the register without any flush, because the CPU wrote it. No masks are
    // given, so the whole register is written.
    EXPECT_EQ(Register(0x1A29F6), value);

    const Canvas picture(kSclFormatNv12, 32, 32);
    ASSERT_TRUE(turning.Use(kSclPortInput, picture) && turning.Use(kSclPortRotationOutput, picture));
    EXPECT_TRUE(turning.Process(&queue));
    EXPECT_EQ(queue.asked, queue.lastList + 10) << "room for the list and ten more";
    board.Run(10ms);
    EXPECT_EQ(scaler.model.Rotations(), 1u);
}

TEST_F(Interface, ARotationRunsOnlyWhenItsOutputIsInTheFrame) {
    ScalerInstance turning({32, 32, kSclInputRotation});
    const Canvas picture(kSclFormatNv12, 32, 32);
    ASSERT_TRUE(turning.Use(kSclPortInput, picture) && turning.Use(kSclPortRotationOutput, picture));
    const auto& starts = board.chip.registers.Trace(0x122600, 0x122600);
    // Without its output the frame still succeeds, but the start bit of the rotation engine is
    // never set.
    turning.frame.ports[kSclPortRotationOutput].En = false;
    EXPECT_TRUE(turning.Process());
    EXPECT_TRUE(std::ranges::none_of(starts, [](const auto& write) { return (write.value & 1) != 0; }));
    EXPECT_EQ(scaler.model.Rotations(), 0u);

    const auto& resets = board.chip.registers.Trace(0x121002, 0x121002);
    turning.frame.ports[kSclPortRotationOutput].En = true;
    ASSERT_TRUE(turning.Run());
    EXPECT_EQ(scaler.model.Rotations(), 1u);
    std::vector<u32> pulse;
    for (const auto& write : resets) {
        // The reset register is shared with the inputs' own resets, so only writes whose mask
        // touches the two upper bits belong to this pulse.
        if ((write.mask & 0xC000) != 0) {
            pulse.push_back(write.value & 0xC000);
        }
    }
    EXPECT_THAT(pulse, ::testing::ElementsAre(0xC000, 0)) << "the engine is reset before it starts";
    EXPECT_EQ(Register(0x12100C) & 0x8000, 0u) << "unbound at its end";
    EXPECT_EQ(Register(0x121EB4) & 0xFF, 0x80u) << "the rotation output finished";

    // A queue waits up to two seconds for the engine to be free.
    static u32 waitNs = 0;
    FaultyQueue queue(100);
    // The callback cannot capture, so the wait goes into a static variable. Two seconds in
    // nanoseconds still fit into 32 bits, whose limit is about 4.29 seconds.
    queue.CmdqPollRegBits_ByTime = [](CmdqInterface*, u32, u16, u16, bool, u32 ns) { return waitNs = ns, 0; };
    EXPECT_TRUE(turning.Process(&queue));
    EXPECT_EQ(waitNs, 2'000'000'000u);
}

TEST_F(Interface, TheCpuGivesUpWaitingAfterTwoSeconds) {
    // The time is the board's own clock, so a wait of two seconds is measured in simulated time.
    // Dividing by 1.0s turns the duration into a plain number of seconds.
    const auto secondsToFail = [&](auto action) {
        const Time start = board.Now();
        EXPECT_FALSE(action());
        return (board.Now() - start) / 1.0s;
    };
    ScalerInstance silent(FromIsp(32, 32));
    EXPECT_NEAR(secondsToFail([&] { return silent.Run(); }), 2, 0.1);

    // Nobody serves the first rotation's interrupt.
    ScalerInstance turning({32, 32, kSclInputRotation});
    const Canvas picture(kSclFormatNv12, 32, 32);
    const auto& clears = board.chip.registers.Trace(0x12263C, 0x12263C);
    ASSERT_TRUE(turning.Use(kSclPortInput, picture) && turning.Use(kSclPortRotationOutput, picture) && turning.Run());
    // The CPU's wait acknowledges the rotation, and so does the end of the frame.
    EXPECT_EQ(std::ranges::count_if(clears, [](const auto& write) { return (write.value & 0x300) == 0x300; }), 2);
    // The second rotation finds the engine still taken by the first, so Process itself waits and
    // gives up.
    EXPECT_NEAR(secondsToFail([&] { return turning.Process(); }), 2, 0.1);
    board.Run(10ms);
    // The count stays at the first rotation even after more time has passed: the frame that gave
    // up did not start the engine late.
    EXPECT_EQ(scaler.model.Rotations(), 1u);
}

}  // namespace
}  // namespace vemo::test

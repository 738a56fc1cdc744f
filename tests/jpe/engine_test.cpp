// Jobs, interrupts and the sharing of the engine.
#include <deque>

#include "tests/jpe/scene.h"

// This is a variable of the driver, declared with C linkage so that its name matches. Setting it
// to 0 makes a context wait with its next picture until the one before is collected.
extern "C" u16 g_parallel_chn_inq;

namespace vemo::test {
namespace {

using JpeEngine = JpeTest;

// The file from an ordinary encode is the measure. The same picture then goes out with a buffer
// that holds the header and 16 bytes more, so the engine stops on a full buffer again and again,
// and the pieces taken at each stop must join to that file, both with direct register writes and
// through the queue.
TEST_F(JpeEngine, PiecesJoinToTheSameFile) {
    const Bytes whole = channel.Encode(source);
    const sim::Memory::Buffer spare = board.Allocate(64);
    const VencOutBuffer added{.address = Raw(spare.bus), .size = spare.size()};
    // Nothing has been fired yet, so there is no full buffer to replace and the call is refused.
    EXPECT_EQ(VEMO_JPE_EncodeAddOutBuff(channel.context, &added), 6u);

    // The cast gives both elements one type, without which the braced list could not be deduced.
    for (CmdqInterface* through : {static_cast<CmdqInterface*>(nullptr), queue.Get()}) {
        VencInputFrame frame = channel.Frame(source, through);
        // The header size is that of the picture collected last, which had the same settings.
        frame.outputSize = channel.done.info.headerSize + 16;
        rig.Interrupts().clear();
        ASSERT_EQ(channel.Fire(frame), 0u);
        Bytes joined;
        // RunUntil gives false when no interrupt comes, and the && then keeps back() from being
        // called on an empty list. Any state but a full buffer ends the loop.
        while (board.RunUntil([&] { return !rig.Interrupts().empty(); }) &&
               rig.Interrupts().back().state == VEMO_JPE_ENGINE_BUFFER_FULL) {
            // The list is emptied before the engine goes on. Otherwise the next RunUntil would
            // return at once with the old interrupt.
            const JpeEngineStatus full = std::exchange(rig.Interrupts(), {}).back();
            EXPECT_EQ(std::pair(full.context, full.lumaAddress), std::pair(channel.context, frame.luma.address));
            // The piece has to be copied before the next buffer is added, because the same 64
            // spare bytes are given each time and the engine writes over them.
            const std::span<u8> piece = board.chip.memory.Dma(static_cast<u32>(full.outputAddress), full.outputSize);
            joined.insert(joined.end(), piece.begin(), piece.end());
            ASSERT_EQ(VEMO_JPE_EncodeAddOutBuff(channel.context, &added), 0u);
        }
        ASSERT_EQ(channel.Collect().size(), whole.size());
        // This also guards the copy below. Were too much joined, the unsigned difference would
        // wrap to a huge number and fail here.
        ASSERT_LE(whole.size() - joined.size(), spare.size());
        // No interrupt hands over the last piece, since the buffer did not fill. What is still
        // missing from the whole lies at the start of the spare buffer: with 40 bytes missing, its
        // first 40.
        joined.insert(joined.end(), spare.data(), spare.data() + whole.size() - joined.size());
        EXPECT_EQ(joined, whole);
    }
}

TEST_F(JpeEngine, QueuedDirectAndForcedJobsWriteTheSameRegisters) {
    CmdqRig forced(board, {.force = true});
    // The trace spans the engine's registers, which lie two bytes apart, so 0x1620FE is index 0xFE
    // / 2 = 0x7F.
    auto& trace = board.chip.registers.Trace(0x162000, 0x1620FE);
    const auto startSequence = [&](CmdqInterface* through) {
        VencInputFrame frame = channel.Frame(source, through);
        trace.clear();
        EXPECT_EQ(VEMO_JPE_EncodeOneFrame(channel.context, &frame), 0u);
        // Queued writes reach the registers when the queue runs, so it is flushed before the trace
        // is read.
        EXPECT_TRUE(queue.Flush());
        std::vector<std::pair<u32, u32>> writes;
        // All but the table port, where the CPU also reads back, and the job's number.
        for (const sim::RegisterWrite& write : trace) {
            const u32 index = write.address % 256 / 2;
            if ((index < 0x48 || index > 0x4A) && index != 0x7F) {
                writes.emplace_back(index, write.value);
            }
        }
        board.Run(1ms);
        // EncodeOneFrame was called without its barrier, so nothing tells the driver that the
        // picture has ended. This write to the register of the job's number does it instead;
        // without it, the collect below would have no finished picture.
        board.chip.registers.Write(0x1620FE, 0, 0x100);
        EXPECT_FALSE(channel.Collect().empty());
        return writes;
    };
    // One encode goes first, so that none of the three sequences compared is the channel's first.
    channel.Encode(source);
    const auto direct = startSequence(nullptr);
    // The count keeps the comparisons below from passing on empty lists. It has to be changed
    // together with the start sequence.
    EXPECT_EQ(direct.size(), 54u);
    EXPECT_EQ(startSequence(queue), direct);
    EXPECT_EQ(startSequence(forced), direct);
}

TEST_F(JpeEngine, ProgramsRingsAndOnChipInput) {
    // The map goes from register index to expected value and names just the registers that matter
    // for a case; the others are not checked.
    struct Case {
        u32 format;
        u32 mode;
        std::map<u32, u32> registers;
        JpeRestartParam restart{};
        u16 sourceIndex = 5;
    };
    const Case cases[] = {
        // An interval as long as the picture means none, and its flag goes with it.
        {VEMO_VENC_FORMAT_NV12,
         VEMO_JPE_INPUT_FRAME,
         {{0x00, 0x02},
          {0x11, 0},
          {0x18, 0x80FC},
          {0x19, 1},
          {0x1A, 1},
          {0x22, 0x7FE},
          {0x23, 0x7FF},
          {0x26, 0},
          {0x37, 0},
          {0x38, 0},
          {0x5F, 0x0104},
          {0x61, 0x8001},
          {0x6A, 0x3F00},
          {0x7D, 0}},
         {.rows = 8, .flag = 1}},
        {VEMO_VENC_FORMAT_NV21,
         VEMO_JPE_INPUT_FRAME,
         {{0x37, 0x21}, {0x38, 0x800}, {0x5F, 0x8104}},
         {.rows = 2, .flag = 1}},
        {VEMO_VENC_FORMAT_NV21,
         VEMO_JPE_INPUT_RING,
         {{0x00, 0x52},
          {0x06, 0x3400},
          {0x07, 0x12},
          {0x0A, 0x3500},
          {0x11, 1},
          {0x12, 0x3420},
          {0x13, 0x12},
          {0x14, 0x3510},
          {0x19, 3},
          {0x1A, 5},
          {0x5E, 0x1010},
          {0x5F, 0x8104},
          {0x61, 1},
          {0x6A, 0x3F20}}},
        {VEMO_VENC_FORMAT_YUYV,
         VEMO_JPE_INPUT_RING,
         {{0x00, 0xFA}, {0x06, 0}, {0x0A, 0}, {0x12, 0x3420}, {0x14, 0}, {0x19, 7}, {0x1A, 11}, {0x5E, 0x0808}},
         {},
         20},
        {VEMO_VENC_FORMAT_NV12,
         VEMO_JPE_INPUT_IMI,
         {{0x00, 0x52},
          {0x06, 0x3400},
          {0x11, 0},
          {0x12, 0},
          {0x18, 0x80FC},
          {0x19, 1},
          {0x5F, 0x4104},
          {0x61, 1},
          {0x6A, 0x3F00}}},
    };
    // The ring that the frames name.
    board.chip.memory.AllocateAt(BusAddr{0x12340000}, 0x14000);
    for (const Case& tried : cases) {
        // The size is set before the interval, because the interval is measured against the
        // picture's rows. 128 lines are 8 rows, so an interval of 8 is dropped and one of 2 stays.
        channel.Set(E_VEMO_JPE_RESOLUTION, VencResolutionParam{{}, 128, 128, tried.format});
        channel.Set(E_VEMO_JPE_RESTART, tried.restart, 2);
        VencInputFrame frame = channel.Frame(source, queue);
        frame.inputMode = tried.mode;
        frame.luma = {.address = 0x12340000, .size = 4096, .stride = 256};
        frame.chroma = {.address = 0x12350000, .size = 2048};
        frame.ringHeight = 96;
        frame.startLine = 32;
        frame.sourceIndex = tried.sourceIndex;
        frame.sram.eImiMode = VEMO_CODEC_IMI_PER_PICTURE;
        const u32 started = rig.engine.PicturesStarted();
        ASSERT_EQ(channel.Fire(frame), 0u);
        // The queue programs the engine some time after the fire, so the registers are read once
        // the count of started pictures has moved.
        ASSERT_TRUE(board.RunUntil([&] { return rig.engine.PicturesStarted() != started; }));
        for (const auto& [index, value] : tried.registers) {
            EXPECT_EQ(rig.engine.Peek(index), value) << "format " << tried.format << ", register " << std::hex << index;
        }
        EXPECT_FALSE(channel.Collect().empty());
        EXPECT_EQ(rig.engine.Peek(0x00) & 0xF0, 0xF0u) << "the barrier lets the source go";
    }
}

TEST_F(JpeEngine, AStalledPictureIsCancelledAndDropped) {
    VencOutputFrame early{};
    EXPECT_EQ(VEMO_JPE_EncodeCancel(channel.context), 0u) << "nothing to cancel";
    // The flag holds up one picture. The other channel's encode below goes through after the
    // cancel, though nobody clears it.
    rig.engine.hang = true;
    ASSERT_EQ(channel.Fire(channel.Frame(source)), 0u);
    board.Run(1ms);
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    // A stall takes two calls to find: the first notes where the engine stands, and the second
    // finds it at the same place.
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_STALLED});
    EXPECT_EQ(VEMO_JPE_EncodeFrameDone(channel.context, &early), 3u);

    // That call must not have let go of the engine.
    JpeChannel other(rig);
    // This encode has to wait in its thread until the stalled picture is cancelled. If the failed
    // EncodeFrameDone had released the engine, a second picture would have started by the check
    // below.
    UpperThread waiting([&] { EXPECT_FALSE(other.Encode(source).empty()); });
    board.Run(1ms);
    EXPECT_EQ(rig.engine.PicturesStarted(), 1u);

    EXPECT_EQ(VEMO_JPE_EncodeCancel(channel.context), 0u);
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_DROPPED});
    EXPECT_TRUE(channel.Collect().empty());
    // A dropped picture is collected like any other, and the flag together with the empty result
    // is how the caller learns of it.
    EXPECT_EQ(channel.done.flags, u32{VEMO_VENC_FLAG_RING_OVERFLOW});
}

// The engine stands at the first macroblock before a picture, and past the last row after it.
TEST_F(JpeEngine, APictureThatHasNotStartedOrHasEndedIsNotStalled) {
    VencInputFrame frame = channel.Frame(source, queue);
    ASSERT_EQ(VEMO_JPE_EncodeOneFrame(channel.context, &frame), 0u);
    // Nothing has run the queue yet, so the engine stands still between these two calls. That must
    // not be taken for a stall, as it would be in the middle of a picture.
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    // Without a barrier, nothing tells the driver that it has ended.
    ASSERT_TRUE(queue.Flush());
    board.Run(1ms);
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    // A cancel through the queue only masks the end of the picture, which the dump shows whole.
    EXPECT_EQ(VEMO_JPE_EncodeCancel(channel.context), 0u);
    EXPECT_EQ(rig.engine.Peek(0x26), 1u);
    // As there is no barrier, the end of the job is written by hand before the picture is
    // collected.
    board.chip.registers.Write(0x1620FE, 0, 0x100);
    EXPECT_FALSE(channel.Collect().empty());
}

// The on-chip memory may have overflowed while the engine still read it for the picture before.
TEST_F(JpeEngine, AnOverflowDropsThePictureBeforeToo) {
    ASSERT_EQ(channel.Fire(channel.Frame(source, queue)), 0u);
    // The first picture is finished but not collected, so its result can still change. That is
    // what the overflow does to it further down.
    ASSERT_TRUE(board.RunUntil([&] { return channel.Status() == VEMO_JPE_STATUS_DONE; }));
    JpeChannel other(rig);
    rig.engine.hang = true;
    // This picture is fired directly and hangs, which makes it the one under way when the overflow
    // is raised.
    ASSERT_EQ(other.Fire(other.Frame(source)), 0u);
    board.Run(1ms);
    const sim::Memory::Buffer spare = board.Allocate(64);
    const VencOutBuffer added{.address = Raw(spare.bus), .size = spare.size()};
    EXPECT_EQ(VEMO_JPE_EncodeAddOutBuff(other.context, &added), 6u) << "only a full buffer takes another";
    // Bit 8 is the overflow. It comes while the second picture is on the engine, yet the first
    // one's status goes from done to dropped as well.
    rig.engine.Raise(1u << 8);
    board.Run(1ms);
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_DROPPED});
    EXPECT_TRUE(channel.Collect().empty());
    // The second picture never ended by itself, so it is cancelled before it is collected.
    EXPECT_EQ(VEMO_JPE_EncodeCancel(other.context), 0u);
    EXPECT_TRUE(other.Collect().empty());
}

TEST_F(JpeEngine, ReportsEachCause) {
    rig.engine.hang = true;
    ASSERT_EQ(channel.Fire(channel.Frame(source)), 0u);
    // An overflow comes before the end of the picture that it spoilt. A full buffer and a finished reset take another.
    const sim::Memory::Buffer spare = board.Allocate(64);
    const VencOutBuffer added{.address = Raw(spare.bus), .size = spare.size()};
    // Each row gives the causes raised, the state reported and what adding a buffer returns
    // afterwards. Refusals stand between the two rows that accept, so an earlier acceptance must
    // not linger. In the row with both bits, 1u << 8 | 1 is 0x101, and the overflow wins over the
    // end of the picture.
    const std::tuple<u32, u32, u32> cases[] = {
        {1u << 3, VEMO_JPE_ENGINE_BUFFER_FULL, 0}, {1u << 4, VEMO_JPE_ENGINE_OTHER, 6},
        {1u << 9, VEMO_JPE_ENGINE_RESET, 0},       {1u << 8 | 1, VEMO_JPE_ENGINE_DROPPED, 6},
        {1u << 8, VEMO_JPE_ENGINE_DROPPED, 6},     {1, VEMO_JPE_ENGINE_DONE, 6},
    };
    for (const auto& [causes, state, addResult] : cases) {
        rig.Interrupts().clear();
        rig.engine.Raise(causes);
        board.Run(1ms);
        EXPECT_EQ(rig.Interrupts().at(0).state, state) << std::hex << causes;
        EXPECT_EQ(VEMO_JPE_EncodeAddOutBuff(channel.context, &added), addResult) << std::hex << causes;
    }
    // The last cause raised was a plain end, but a picture that was dropped once stays dropped.
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_DROPPED});
    channel.Collect();
}

TEST_F(JpeEngine, ALateInterruptFindsItsJobAcrossTheWrap) {
    JpeChannel other(rig);
    // These encodes use up the numbers 1 to 254, so the next job gets 255, and the one after it
    // wraps to 1.
    for (u32 number = 1; number < 255; ++number) {
        other.Encode(source);
    }
    // Job 255 ends while the CPU does not listen, and job 1 hangs.
    board.FreeInterrupts();
    ASSERT_EQ(channel.Fire(channel.Frame(source, queue)), 0u);
    // The queue has to finish job 255 before the next one is fired, so that its interrupt is left
    // pending while the engine moves on.
    ASSERT_TRUE(queue.RunUntilIdle());
    rig.engine.hang = true;
    ASSERT_EQ(other.Fire(other.Frame(source, queue)), 0u);
    board.Run(1ms);
    EXPECT_EQ(rig.engine.Peek(0x7F), 0x101u) << "0 is no job's number";

    // A new rig listens again and receives the pending interrupt. The engine's register already
    // shows job 1, and still the interrupt has to be matched to job 255 and its context.
    JpeRig listening(board);
    board.Run(1ms);
    EXPECT_EQ(listening.Interrupts().at(0).context, channel.context);
    EXPECT_FALSE(channel.Collect().empty());
    // The trigger lets the queue past its wait for the hung picture. The engine never wrote that
    // picture's dump, so it is collected as empty.
    board.chip.triggers.Raise(0x0020);
    EXPECT_TRUE(other.Collect().empty()) << "its dump region is empty";
}

// With two pictures for each of sixteen contexts, the last is 31 numbers past the one that the engine is on, which
// does not make it one from before the wrap.
TEST_F(JpeEngine, ThirtyTwoPicturesInAQueueWaitForTheFirst) {
    CmdqRig large(board, {.ringBytes = 512 * 1024});
    // A deque does not move its elements when it grows, so the pointers kept in the list below
    // stay valid. A vector's would not.
    std::deque<JpeChannel> others;
    std::vector<JpeChannel*> all{&channel};
    for (u32 index = 1; index < 16; ++index) {
        all.push_back(&others.emplace_back(rig));
    }
    rig.engine.hang = true;
    // Going through all the contexts twice, instead of firing twice for each, puts the two
    // pictures of a context sixteen numbers apart.
    for (u32 round = 0; round < 2; ++round) {
        for (JpeChannel* each : all) {
            ASSERT_EQ(each->Fire(each->Frame(source, large)), 0u);
        }
    }
    board.Run(1ms);
    // None of the 32 may pass for finished while the first hangs, least of all the last, whose
    // number is 31 ahead.
    for (JpeChannel* each : all) {
        EXPECT_EQ(each->Status(), u32{VEMO_JPE_STATUS_BUSY});
    }
    board.chip.triggers.Raise(0x0020);
    EXPECT_TRUE(channel.Collect().empty()) << "its dump region is empty";
    // The first picture is already collected, which leaves 2 * 16 - 1 = 31. The walk starts at the
    // second context: index 15 comes to the first context's second picture, and index 30 ends with
    // the sixteenth context.
    for (u32 index = 0; index < 2 * all.size() - 1; ++index) {
        EXPECT_FALSE(all[(index + 1) % all.size()]->Collect().empty()) << index;
    }
}

TEST_F(JpeEngine, TwoPicturesOfAContextLineUpButNotThree) {
    ASSERT_EQ(channel.Fire(channel.Frame(source, queue)), 0u);
    ASSERT_EQ(channel.Fire(channel.Frame(source, queue)), 0u);
    EXPECT_EQ(channel.Fire(channel.Frame(source, queue)), 3u);
    // The jobs remember how they were fired.
    g_parallel_chn_inq = 0;
    EXPECT_FALSE(channel.Collect().empty());
    EXPECT_FALSE(channel.Collect().empty());

    ASSERT_EQ(channel.Fire(channel.Frame(source, queue)), 0u);
    // With the variable at 0, this direct fire has to wait for the queued picture, so it runs in a
    // thread of its own.
    UpperThread second([&] { EXPECT_EQ(channel.Fire(channel.Frame(source)), 0u); });
    board.Run(1ms);
    EXPECT_FALSE(second.Finished());
    // The variable changes back while the second fire is still waiting. The first picture must be
    // collected by the rule it was fired under, or the thread would never get its turn.
    g_parallel_chn_inq = 1;
    EXPECT_FALSE(channel.Collect().empty());
    second.Join();
    EXPECT_FALSE(channel.Collect().empty());
}

TEST_F(JpeEngine, AQueueThatRefusesFailsTheFireCleanly) {
    // The replacement functions are plain pointers and cannot capture, so what they note has to be
    // static.
    static u32 asked;
    // Each copy of the queue's interface fails at one point: no room, a poll that cannot be
    // queued, and register writes of which none are taken. The real queue stays as it was.
    CmdqInterface refusing[] = {*queue.Get(), *queue.Get(), *queue.Get()};
    refusing[0].CheckBufAvailable = [](CmdqInterface*, u32 count) { return asked = count, 0u; };
    refusing[1].CmdqPollRegBits = [](CmdqInterface*, u32, u16, u16, bool) { return -1; };
    refusing[2].WriteRegCmdqMulti = [](CmdqInterface*, const CmdqWrite*, u32) { return 0u; };
    // More failures than there are jobs, so that lost numbers would show.
    for (u32 attempt = 0; attempt < 40; ++attempt) {
        EXPECT_EQ(channel.Fire(channel.Frame(source, &refusing[attempt % 3])), 13u);
        // A fire that fails half way may have left commands in the queue. They are thrown away, so
        // that the next attempt starts from an empty one.
        queue->CmdqAbortBuffer(queue);
    }
    // The clock shows whether each refused fire gave back what it had switched on.
    EXPECT_FALSE(board.chip.clocks.At("clk_jpe").IsOn());

    // Room that comes at the last ask is taken.
    static u32 asks;
    CmdqInterface slow = *queue.Get();
    // The count of asks is static and goes up by one each time, so there is room at every
    // hundredth ask. The fire has to keep asking that long.
    slow.CheckBufAvailable = [](CmdqInterface*, u32) { return ++asks % 100 == 0 ? 1u : 0u; };
    EXPECT_FALSE(channel.Encode(source, &slow).empty());

    VencInputFrame frame = channel.Frame(source, queue);
    ASSERT_EQ(VEMO_JPE_EncodeOneFrame(channel.context, &frame), 0u);
    // The room asked for must be exactly what a picture without its barrier puts into the queue:
    // less would overrun it, more would refuse pictures that fit. The barrier is therefore sent
    // after this check.
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), asked);
    EXPECT_EQ(channel.Status(), u32{VEMO_JPE_STATUS_BUSY});
    VEMO_JPE_BarrierOneFrame(channel.context);
    queue.Kick();
    EXPECT_FALSE(channel.Collect().empty());
}

// Sixteen threads, each with a picture and a quality of its own, of whose fires every fifth is refused.
void RunSixteenContexts(Board& board, bool queued) {
    constexpr u32 kRounds = 20;
    board.Load();
    JpeRig rig(board);
    CmdqRig queue(board, {.ringBytes = 512 * 1024});
    CmdqInterface full = *queue.Get();
    full.CheckBufAvailable = [](CmdqInterface*, u32) { return 0u; };
    bool queueTaken = false;

    std::deque<JpeChannel> channels;
    std::vector<std::pair<BusAddr, Bytes>> expected;
    for (u32 index = 0; index < 16; ++index) {
        JpeChannel& channel = channels.emplace_back(rig, JpePicture{.width = 16, .height = 16, .format = index % 4});
        const BusAddr source = Scene{.shift = index}.Place(board, channel.picture);
        channel.SetQuality(20 + 4 * index);
        expected.emplace_back(source, channel.Encode(source));
    }
    JpeContext* seventeenth = nullptr;
    EXPECT_EQ(VEMO_JPE_CreateInstance(rig.device, &seventeenth), 18u);
    EXPECT_TRUE(board.Logged("JpeCtxAcquire:173 JpeDevRegister Fail, id=-1"));

    const auto stream = [&](u32 index) {
        JpeChannel& channel = channels[index];
        const auto& [source, file] = expected[index];
        for (u32 round = 0; round < kRounds; ++round) {
            // The refusals are staggered by index, so in any one round some contexts are refused
            // while others encode. In 20 rounds each context is refused 4 times and encodes 16
            // pictures.
            if ((round + index) % 5 == 0) {
                VencInputFrame refused = channel.Frame(source, &full);
                EXPECT_EQ(VEMO_JPE_EncodeOneFrame(channel.context, &refused), 13u);
                continue;
            }
            // The buffer is cleared so that the file of the round before, which is the same,
            // cannot pass for a new one.
            std::ranges::fill(channel.output.bytes, 0);
            // A picture and its barrier go into the queue together.
            while (queued && std::exchange(queueTaken, true)) {
                board.Run(200us);
            }
            const u32 fired = channel.Fire(channel.Frame(source, queued ? queue.Get() : nullptr));
            // The lock is released before the result is checked. An ASSERT that returned first
            // would leave the other threads waiting for good.
            queueTaken = false;
            ASSERT_EQ(fired, 0u);
            // Sleeping costs less than polling, and lets finished jobs pile up.
            board.Run(queued ? 3ms : 0ms);
            ASSERT_EQ(channel.Collect(), file) << "context " << index << ", round " << round;
        }
    };
    std::deque<UpperThread> threads;
    for (u32 index = 0; index < 16; ++index) {
        threads.emplace_back([&, index] { stream(index); });
    }
    // The node is read while the threads are at work, so listing the contexts must get along with
    // encodes in progress.
    EXPECT_THAT(ReadNode("/proc/jpe/ctx_info"), testing::HasSubstr("JPE Dev0-Ctx15 Info"));
    // The two checks below hold once all the threads are done, so the threads go first.
    threads.clear();
    // The 16 first encodes and 16 * 16 later ones make 272 pictures, more than the 255 job
    // numbers, so the numbers have wrapped on the way.
    EXPECT_GT(rig.engine.PicturesStarted(), 255u);
    EXPECT_FALSE(board.chip.clocks.At("clk_jpe").IsOn());
}

TEST(JpeSharing, TwoThreadsOfOneContextEachGetTheirOwnFrame) {
    ForEachSeed(12, [](Board& board) {
        board.Load();
        JpeRig rig(board);
        JpeChannel channel(rig, {.width = 16, .height = 16});
        const BusAddr source = Scene{}.Place(board, channel.picture);
        const Bytes file = channel.Encode(source);
        const auto encodeIntoOwnBuffer = [&] {
            // Both threads share the channel, whose output buffer would be written twice, so each
            // frame gets a buffer of its own. The bus address and the kernel address must name the
            // same memory and are replaced together.
            const sim::Memory::Buffer output = board.Allocate(channel.output.size());
            VencInputFrame frame = channel.Frame(source);
            frame.outputAddress = Raw(output.bus);
            frame.outputKernelAddress = output.data();
            channel.Encode(frame);
            // The thread looks into its own buffer, not at what the channel returns, and so
            // notices a frame that went to the other one.
            EXPECT_EQ(Bytes(output.data(), output.data() + file.size()), file);
        };
        UpperThread first(encodeIntoOwnBuffer);
        UpperThread second(encodeIntoOwnBuffer);
    });
}

TEST(JpeSharing, SixteenContextsTakeTurns) {
    ForEachSeed(4, [](Board& board) { RunSixteenContexts(board, false); });
}

TEST(JpeSharing, SixteenContextsLineUpInAQueue) {
    ForEachSeed(3, [](Board& board) { RunSixteenContexts(board, true); });
}

}  // namespace
}  // namespace vemo::test

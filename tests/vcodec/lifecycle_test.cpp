/*
 * Runs the encoder and decoder devices through their whole life on a simulated board and checks
 * that failures leak nothing and can be overcome. WholeLife is the common path: it creates both
 * devices, codes one picture in each direction, destroys them and looks for leftovers. The fault
 * tests repeat it on a fresh board, moving the fault one step or more further until it is no
 * longer reached. Other tests cover firmware loading, shared resources, recovery after a stuck or
 * abandoned picture, and channels working in parallel. Devices come before channels, and a frame's
 * interrupt before its result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/user_space.h"
#include "tests/vcodec/vcodec_rig.h"
#include "vcodec/drv/platform/firmware_loader.h"

namespace vemo::test {
namespace {

// The picture is built on first use and then shared by the tests, so it must stay constant.
const Picture& Source() {
    static const Picture picture = Picture::Pattern(256, 128, 5);
    return picture;
}

// With one fault injected, a step that fails has to work the second time.
#define ASSERT_WITH_RETRY(step) ASSERT_TRUE((step) || (step))

// Takes one picture through an encoder channel, trying each step again if it fails. The macro
// relies on || stopping at the first success, so a step that worked is not repeated. The channel
// is local and goes when the function returns, before the caller destroys the device.
void EncodeWithRetries(CodecRig& rig) {
    EncoderChannel encoder(rig, false);
    ASSERT_WITH_RETRY(encoder.Prepare() == 0);
    const u8 note[] = {1, 2, 3};
    ASSERT_WITH_RETRY(encoder.Set(E_VEMO_KFE_USER_DATA, VencUserDataParam{{}, note, sizeof note}) == 0);
    ASSERT_WITH_RETRY(encoder.StreamOn() == 0);
    VencInputFrame frame = encoder.Frame(Source());
    ASSERT_WITH_RETRY(encoder.Start(frame) == 0);
    // The wait is not retried: once Start has succeeded, the interrupt has to come, and only then
    // is there a result to collect.
    ASSERT_TRUE(rig.AwaitInterrupt(encoder.handle));
    ASSERT_WITH_RETRY(VEMO_KFE_EncodeFrameDone(encoder.handle, &encoder.output) == 0);
    // The simulated coder carries the pixels whole, so its output is larger than the raw picture.
    // A real encoder would not meet this.
    EXPECT_GT(encoder.output.size, Source().pixels.size());
}

// The decoding counterpart, with an H.265 stream and a frame pool. Only the first luma pixel is
// compared, since the subject here is the steps and not the picture.
void DecodeWithRetries(CodecRig& rig) {
    DecoderChannel decoder(rig, {.h265 = true, .pool = true});
    ASSERT_WITH_RETRY(decoder.Create() == 0);
    ASSERT_WITH_RETRY(decoder.StreamOn() == 0);
    ASSERT_WITH_RETRY(decoder.Feed(Coded::Of(Source()).Stream()) == 0);
    // A header whose result could not be read is still there to be collected.
    ASSERT_TRUE(decoder.ParseHeader() == 0 || VEMO_VDEC_CompletSeqInit(decoder.handle, &decoder.sequence) == 0 ||
                decoder.ParseHeader() == 0);
    ASSERT_WITH_RETRY(decoder.Start(decoder.Request()) == 0);
    ASSERT_TRUE(rig.AwaitInterrupt(decoder.handle));
    ASSERT_WITH_RETRY(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done) == 0);
    EXPECT_EQ(*rig.At(decoder.done.luma.address), Source().pixels[0]);
}

// An assertion that fails in a helper leaves only that helper, and this function goes on. The
// loops that call it therefore also look at HasFailure().
void WholeLife(CodecRig& rig) {
    ASSERT_WITH_RETRY(rig.CreateDecoder() == 0);
    ASSERT_WITH_RETRY(rig.CreateEncoder() == 0);
    EncodeWithRetries(rig);
    DecodeWithRetries(rig);
    // The bitwise OR runs both calls whatever the first returns, whereas || would skip the second
    // after an error.
    ASSERT_EQ(rig.DestroyDecoder() | rig.DestroyEncoder(), 0);
    // Both counts are unsigned, so a sum of zero means that neither buffers nor mappings are left.
    EXPECT_EQ(rig.board.heap.BuffersOut() + rig.board.heap.MappingsOut(), 0u);
    EXPECT_FALSE(rig.vpu.Running());
    EXPECT_FALSE(rig.board.chip.clocks.At("CKG_ven").IsOn());
}

TEST(Lifecycle, AnyFailedAllocationLeaksNothingAndCanBeRetried) {
    u32 n = 0;
    for (bool reached = true; reached && !HasFailure();) {
        // The counter goes up inside the trace, so a failure report names the allocation that was
        // refused.
        SCOPED_TRACE(++n);
        Board board;
        CodecRig rig(board);
        // The fault is armed after the rig is built, so that the allocations of the probe are not
        // counted. They have a test of their own below.
        board.system.allocations.FailNth(n);
        WholeLife(rig);
        reached = board.system.allocations.HasFailed();
    }
    // In the last round the fault was not reached, so at least 40 different allocations have
    // failed by then. Without this check the loop could end early and still pass.
    EXPECT_GT(n, 40u);
}

TEST(Lifecycle, AnyRefusedOrUnansweredCommandLeaksNothingAndCanBeRetried) {
    constexpr u32 kReasons[] = {0x1, 0x2, 0x40, 0x800, 0x10000, 0x20000, 0x200000, 0x4};
    for (const bool hang : {false, true}) {
        u32 n = 0;
        for (bool reached = true; reached && !HasFailure();) {
            // A hang costs ten seconds of polling, so only some commands get one.
            SCOPED_TRACE(n += hang ? 6 : 1);
            Board board;
            CodecRig rig(board);
            // With hangs, n runs 6, 12, 18 and so on, which picks commands 1, 7, 13. With refusals
            // it picks each command in turn, and n modulo eight varies the reason.
            hang ? rig.vpu.HangNthCommand(n - 5) : rig.vpu.FailNthCommand(n, kReasons[n % std::size(kReasons)]);
            WholeLife(rig);
            reached = rig.vpu.FaultWasReached();
            // The timeout must appear exactly when a hang was reached. A refusal is an answer, so
            // it may not be waited out.
            EXPECT_EQ(board.Logged("codec3_wait_vpu_busy timeout"), hang && reached);
        }
        EXPECT_GT(n, 20u);
    }
}

TEST(Lifecycle, AFailedProbeKeepsNothing) {
    // Building the rig performs the probe, and leaving the lambda takes the rig down again, so
    // nothing else is needed in the body.
    EXPECT_GT(ForEachFailedAllocation([](Board& board) { CodecRig rig(board); }), 3u);
}

TEST(Lifecycle, DevicesGoInEitherOrderAndComeBack) {
    Board board;
    CodecRig rig(board);
    for (const bool encoderFirst : {true, false}) {
        ASSERT_EQ(rig.CreateEncoder(), 0);
        ASSERT_EQ(rig.CreateDecoder(), 0);
        ASSERT_EQ(encoderFirst ? rig.DestroyEncoder() : rig.DestroyDecoder(), 0);
        // The device that is left must still work after the other one has gone, so shared state
        // may go only with the last of the two.
        encoderFirst ? DecodeWithRetries(rig) : EncodeWithRetries(rig);
        EXPECT_NE(ReadNode("/proc/khe/dev_info").find("vpu_clk [3840]"), std::string::npos);
        // One of the two has been destroyed already. The rig's call for it still has to give 0
        // here.
        ASSERT_EQ(rig.DestroyEncoder() | rig.DestroyDecoder(), 0);
        EXPECT_FALSE(rig.vpu.Running() || rig.protectionOn || NodeExists("/proc/khe/dev_info"));
    }
    // One boot for each round: the second device to be created finds the firmware running and must
    // not load it again.
    EXPECT_EQ(rig.vpu.boots, 2u);

    // Only the last user needs its channels gone, and a user too many changes nothing.
    VencDevice* second = nullptr;
    ASSERT_EQ(rig.CreateEncoder(), 0);
    ASSERT_EQ(VEMO_KHE_CreateDevice(0, &second), 0);
    EncoderChannel channel(rig, true);
    ASSERT_EQ(channel.Create(), 0);
    // The rig's encoder still counts as a user, so this succeeds although a channel is open. The
    // second call would remove the last user and is refused until the channel is gone.
    EXPECT_EQ(VEMO_KHE_DestroyDevice(second), 0);
    EXPECT_EQ(VEMO_KHE_DestroyDevice(second), VEMO_CODEC_ERR_CALL_ORDER);
    ASSERT_EQ(channel.Destroy(), 0);
    EXPECT_EQ(rig.DestroyEncoder(), 0);
    EXPECT_EQ(VEMO_KHE_DestroyDevice(second), 0);
    // A full run afterwards shows that the surplus destroy has not upset the count of users.
    WholeLife(rig);
}

// The callbacks of one device, which note each call that concerns the firmware's common memory.
class NotingAllocator {
public:
    // The callbacks are plain functions and the lambdas capture nothing, so what they share has to
    // be static. A test must set the board and empty the list before use, as both outlive it.
    static inline Board* board = nullptr;
    static inline std::vector<std::string> calls;

    // The letter is a template argument, so each device gets its own set of functions and a noted
    // call shows whose callback was used.
    template <char kDevice>
    static CodecMemAllocatorCallbacks Of() {
        return {[](void*, const char*, const char* name, u32 size, u64* address) -> s32 {
                    const std::optional<BusAddr> bus = board->heap.Allocate(size);
                    *address = Raw(bus.value_or(BusAddr{}));
                    // Only the allocation carries a name. The address is kept from here so that
                    // the later calls, which have no name, can be recognized.
                    if (std::string_view(name) == "vcodec_dev") {
                        _common = *address;
                        Note(kDevice, "alloc");
                    }
                    return bus ? 0 : -1;
                },
                [](void*, u64 address) -> s32 {
                    if (address == _common) {
                        Note(kDevice, "free");
                    }
                    board->heap.Free(BusAddr(address));
                    return 0;
                },
                [](u64 address, u32 size, u8) {
                    void* mapping = board->heap.Map(BusAddr(address), size);
                    if (address == _common) {
                        // Unmapping passes the mapping and no address, so the pointer has to be
                        // remembered as well.
                        _commonMapping = mapping;
                        Note(kDevice, "map");
                    }
                    return mapping;
                },
                [](void* mapping) {
                    if (mapping == _commonMapping) {
                        Note(kDevice, "unmap");
                    }
                    board->heap.Unmap(mapping);
                },
                [](void*, u32) -> s32 { return 0; }};
    }

private:
    // The braces make a string of two characters, such as "e ". With parentheses the letter would
    // be taken as a count of spaces.
    static void Note(char device, const char* call) { calls.push_back(std::string{device, ' '} + call); }

    static inline u64 _common = 0;
    static inline void* _commonMapping = nullptr;
};

// Only the decoder is created, so that the choice of callbacks is the table's and not the device's.
TEST(Lifecycle, TheCommonMemoryIsTheEncodersWhenItHasAnAllocator) {
    for (const bool encoderToo : {true, false}) {
        SCOPED_TRACE(encoderToo);
        Board board;
        CodecRig rig(board);
        NotingAllocator::board = &board;
        NotingAllocator::calls.clear();
        if (encoderToo) {
            CodecMemAllocatorCallbacks encoder = NotingAllocator::Of<'e'>();
            // No device exists yet, so the callbacks are set with a null handle and are in place
            // when the decoder's creation looks for them.
            VEMO_KFE_SetDevConfig(nullptr, E_VEMO_VENC_ALLOCATOR, &encoder);
        }
        VdecAllocatorParam decoder{.callbacks = NotingAllocator::Of<'d'>()};
        VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_ALLOCATOR, &decoder);
        VdecDevice* device = nullptr;
        ASSERT_EQ(VEMO_VDEC_CreateDevice(0, &device), 0);
        ASSERT_EQ(VEMO_VDEC_DestroyDevice(device), 0);
        const std::string side = encoderToo ? "e " : "d ";
        // All four calls must come from the same side, and in this order: the mapping goes before
        // the memory beneath it.
        EXPECT_THAT(NotingAllocator::calls,
                    testing::ElementsAre(side + "alloc", side + "map", side + "unmap", side + "free"));
    }
}

TEST(Lifecycle, OnlyAnImageOfTheRightSizeAndVersionStays) {
    using sim::Vpu;
    // 0x80000 bytes is the largest size accepted, and one byte more is refused. A wrong firmware
    // version is refused too, while a different shared-memory version is only logged and the start
    // succeeds.
    const std::tuple<Bytes, s32, const char*> cases[] = {
        {{}, VEMO_CODEC_ERR_NOT_SUPPORT, "file size err."},
        {Vpu::FirmwareImage("21110510", "03", 0x80001), VEMO_CODEC_ERR_NOT_SUPPORT, "file size err."},
        {Vpu::FirmwareImage("20010203"), VEMO_CODEC_ERR_NOT_SUPPORT, "fw ver:20010203 mismatch driver:2111051,"},
        {Bytes(0x2000, 1), VEMO_CODEC_ERR_NOT_SUPPORT, "REASON CODE(00000004)"},
        {Vpu::FirmwareImage("21110510", "04", 0x80000), 0, "shm ver:0x4 mismatch driver:0x3"},
        {[] {
             Bytes odd = Vpu::FirmwareImage("21110510", "03", 0x7FFFF);
             // The mark in the last byte would be lost if the copy were cut down to whole words.
             odd.back() = 0xA5;
             return odd;
         }(),
         0, "fw path /mnt/other.bin"},
    };
    Board board;
    CodecRig rig(board);
    CodecMaxResolutionParam limit{{}, 320, 240};
    char path[] = "/mnt/other.bin";
    VEMO_KFE_SetDevConfig(nullptr, E_VEMO_VENC_MAX_ENCODE_RESOLUTION, &limit);
    VEMO_KFE_SetDevConfig(nullptr, E_VEMO_VENC_FIRMWARE_PATH, path);
    // The first four images fail and the last two start. The first start still has the limit of
    // 320 by 240, so a width of 328 is refused. Destroying the device drops the limit, and the
    // same size passes on the second start. The firmware path is kept.
    bool firstStart = true;
    for (const auto& [image, result, message] : cases) {
        board.PutFile(path, image);
        board.TakeLog();
        EXPECT_EQ(rig.CreateEncoder(), result);
        EXPECT_TRUE(board.Logged(message)) << message;
        // A refused image must leave nothing behind: no running VPU, no memory protection and no
        // proc entry.
        EXPECT_EQ(rig.vpu.Running(), result == 0);
        EXPECT_EQ(rig.protectionOn, result == 0);
        EXPECT_EQ(NodeExists("/proc/khe/dev_info"), result == 0);
        if (result == 0) {
            // Up to the last byte of an odd-sized image.
            const u8* code = rig.At(board.chip.registers.Peek(CodecRig::VpuRegister(0x068)), image.size());
            EXPECT_TRUE(std::equal(image.begin(), image.end(), code));
            // The limit has outlived the failed attempts, and goes with the device.
            EXPECT_EQ(EncoderChannel(rig, false).Prepare(328, 128), firstStart ? VEMO_CODEC_ERR_ILLEGAL_PARAM : 0);
            firstStart = false;
            ASSERT_EQ(rig.DestroyEncoder(), 0);
        }
    }

    // Without the device's own path, the module parameter's comes first, then the default and the last resort.
    char none[] = "";
    VEMO_KFE_SetDevConfig(nullptr, E_VEMO_VENC_FIRMWARE_PATH, none);
    // The images differ in their last byte alone, which tells which of the three files was loaded.
    const auto marked = [](u8 mark) {
        Bytes image = Vpu::FirmwareImage("21110510", "03", 0x7FFFF);
        image.back() = mark;
        return image;
    };
    board.PutFile("/mnt/param.bin", marked(1));
    board.PutFile(kFirmwarePath, marked(2));
    board.PutFile("/data/ut/brisolt.bin", marked(3));
    std::strcpy(fw_load_path, "/mnt/param.bin");
    // The first round finds the module parameter's file, and the second the default. The third
    // file is present in both, so the second round also shows that the default goes before it.
    for (const Bytes& expected : {marked(1), marked(2)}) {
        ASSERT_EQ(rig.CreateEncoder(), 0);
        const u8* code = rig.At(board.chip.registers.Peek(CodecRig::VpuRegister(0x068)), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), code));
        ASSERT_EQ(rig.DestroyEncoder(), 0);
        // Clearing the parameter makes the next round fall through to the default, and keeps this
        // global from affecting later tests.
        fw_load_path[0] = '\0';
    }
}

// The model takes these boot arguments as they come; each is the value that the hardware needs.
TEST(Lifecycle, TheBootArgumentsSuitTheHardware) {
    const std::pair<u32, u32> expected[] = {
        {0x000, 0},      {0x048, 0xBD40},  {0x060, 0x80000880}, {0x064, 0}, {0x114, 0x80000}, {0x118, 0},
        {0x12C, 0},      {0x130, 0xFFFF},  {0x134, 0},          {0x138, 0}, {0x13C, 0x10},    {0x140, 3},
        {0x14C, 0x2000}, {0x154, 0x18000}, {0x158, 0},          {0x15C, 0}, {0x160, 3840},    {0x164, 3},
    };
    std::map<u32, u32> atStart;
    Board board;
    CodecRig rig(board);
    // The values are taken at the moment this register is written, because the registers may
    // change once the firmware runs. try_emplace keeps the first value if the register is written
    // again.
    board.chip.registers.OnWrite(CodecRig::VpuRegister(0x06C), [&](const sim::RegisterWrite&) {
        for (const auto& [offset, value] : expected) {
            atStart.try_emplace(offset, board.chip.registers.Peek(CodecRig::VpuRegister(offset)));
        }
    });
    ASSERT_EQ(rig.CreateEncoder(), 0);
    for (const auto& [offset, value] : expected) {
        // An offset that was not recorded reads as 0, so it is the nonzero rows that prove the
        // hook ran.
        EXPECT_EQ(atStart[offset], value) << std::hex << offset;
    }
}

TEST(Lifecycle, AMissingBankIsNotTouched) {
    Board board;
    // The device tree has to be changed before the rig is built, because the probe takes its
    // register ranges from there. Only one range is left.
    board.chip.tree.At("velq,venc").SetCells("reg", {0, 0x1F345200, 0, 0x2000});
    CodecRig rig(board);
    const auto& writes = board.chip.registers.Trace();
    EXPECT_EQ(rig.CreateEncoder(), VEMO_CODEC_ERR_CALL_ORDER);
    // The node must cope with the missing registers as well, since it can be written without any
    // device having started.
    WriteNode("/sys/venc/fw_log_ctrl", "1");
    EXPECT_TRUE(writes.empty());
}

TEST(Lifecycle, TheThirtyThirdChannelIsRefused) {
    Board board;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    // A deque leaves its elements in place when it grows, so the channels need not be movable and
    // the handles stay where they are.
    std::deque<EncoderChannel> channels;
    for (u32 index = 0; index < 33; ++index) {
        EXPECT_EQ(channels.emplace_back(rig, false).Create(), index < 32 ? 0 : VEMO_CODEC_ERR_NO_ROOM);
    }
    // The decoder is turned away too, because both kinds share the 32 places. It reports busy
    // where the encoder reports no room.
    EXPECT_EQ(DecoderChannel(rig, {}).Create(), VEMO_CODEC_ERR_BUSY);
    channels[5].Destroy();
    DecodeWithRetries(rig);
    // The freed place 5 is the one taken, as the name of the decoder's work buffer shows.
    EXPECT_TRUE(rig.allocatedSizes.contains("vde_work_5"));
}

TEST(Recovery, AStuckPictureKeepsItsBuffersUntilTheFirmwareIsReloaded) {
    Board board;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    EncoderChannel encoder(rig, true);
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(encoder.Prepare(), 0);
    ASSERT_EQ(encoder.StreamOn() | decoder.Open(Coded::Of(Source())), 0);
    // Neither picture will finish now, so the VPU may still access the buffers of both channels.
    rig.vpu.stalled = true;
    VencInputFrame frame = encoder.Frame(Source());
    ASSERT_EQ(encoder.Start(frame) | decoder.Start(decoder.Request()), 0);

    const size_t buffers = board.heap.BuffersOut();
    VdecBsBufferInfo info{.address = Raw(decoder.buffer.bus)};
    // The destroy calls and the flush must all be refused, and the number of buffers must not
    // change, because memory freed here could still be written by the VPU.
    EXPECT_EQ(encoder.Destroy(), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(decoder.Destroy(), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(VEMO_VDEC_FlushBSBuffer(decoder.handle, &info), VEMO_CODEC_ERR_NOT_PERMITTED);
    EXPECT_EQ(board.heap.BuffersOut(), buffers);

    rig.vpu.stalled = false;
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
    EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_RECOVER), VEMO_CODEC_RECOVERY_FAILED) << "its channel still streams";
    ASSERT_EQ(encoder.StreamOff() | VEMO_VDEC_StreamOff(decoder.handle), 0);
    // Both sides have asked for the pre-reset, so the recovery waits for both. The first to ask
    // gets WAIT, and the second carries out the reload.
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_RECOVER), VEMO_CODEC_RECOVERY_WAIT);
    rig.vpu.FailNthCommand(1, 0x4);
    // The refused command makes the reload fail. The state must survive that, so that asking again
    // completes it.
    EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_RECOVER), VEMO_CODEC_RECOVERY_FAILED);
    EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_RECOVER), VEMO_CODEC_RECOVERY_DONE);

    ASSERT_EQ(encoder.StreamOn(), 0);
    EXPECT_EQ(encoder.Encode(Source()).value().picture, Source());
    DecodeWithRetries(rig);
}

// A device that starts begins without a recovery in progress, whatever the other device left.
TEST(Recovery, ANewDeviceStartsWithoutARecoveryInProgress) {
    Board board;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    // The encoder is the only device, so its request alone is enough to unload the firmware and
    // leaves a recovery in progress.
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
    EXPECT_EQ(ReadNode("/proc/khe/fw_info"), "") << "no device has firmware now";
    ASSERT_EQ(rig.CreateDecoder(), 0);
    board.TakeLog();
    rig.AskDecoder(E_VEMO_VDEC_RECOVER);
    EXPECT_TRUE(board.Logged("vdec recover flag 0, Dev reset 0"));
}

// A resume outlasts a sleep or a wake-up that the firmware refuses once. The bus is held and the VPU reset as the
// hardware needs, which the model does not check.
TEST(Recovery, AResumeRetriesARefusedSleepAndWakeUp) {
    Board board;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    EncoderChannel encoder(rig, false);
    ASSERT_EQ(encoder.Prepare(), 0);
    ASSERT_EQ(encoder.StreamOn(), 0);
    for (const u32 refused : {1u, 2u}) {  // the sleep, then the wake-up
        // The abandoned picture gives the recovery something to do. No pre-reset is asked for, so
        // the instances are resumed and not reloaded.
        rig.vpu.abandonNextPicture = true;
        VencInputFrame frame = encoder.Frame(Source());
        ASSERT_EQ(encoder.Start(frame), 0);
        board.Run(5ms);
        ASSERT_EQ(VEMO_KFE_EncodeFrameDone(encoder.handle, &encoder.output), 0);
        // The watches start after the picture has been dealt with, so the first entry of each is
        // the first write of the resume.
        const auto resets = rig.Watch(0x050);
        const auto busWrites = rig.Watch(0x024);
        const auto busAddresses = rig.Watch(0x020);
        rig.vpu.FailNthCommand(refused, 0x4);
        EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_RECOVER), VEMO_CODEC_RECOVERY_DONE) << refused;
        EXPECT_TRUE(rig.vpu.FaultWasReached());
        EXPECT_EQ(resets().front(), 0xFFFFFFFu);
        EXPECT_EQ(busWrites().front(), 7u);
        // The request goes through the window as a write, and its acknowledgement is read back in the next word.
        EXPECT_EQ(std::tie(busAddresses()[0], busAddresses()[1]), std::make_tuple(0x1FE10u, 0xFE14u)) << refused;
        EXPECT_EQ(encoder.Encode(Source()).value().picture, Source());
    }
    // Both rounds must manage on the firmware loaded at the start. A resume that fell back to a
    // reload would show here as another boot.
    EXPECT_EQ(rig.vpu.boots, 1u);
}

// The event callback gets no context to hold state, so the record and the answer to give are
// globals, and a test has to reset them itself.
std::vector<std::pair<char, u32>> gEvents;
bool gAgree = true;

template <char kSide>
void NoteEvent(s32, CodecEventMsg* message) {
    gEvents.emplace_back(kSide, message->event);
    // The answer goes back in the message itself: writing STOPPED over the event agrees to the
    // reset, and leaving it unchanged refuses.
    if (message->event == VEMO_CODEC_EVENT_PRE_RESET && gAgree) {
        message->event = VEMO_CODEC_EVENT_STOPPED;
    }
}

TEST(Recovery, BothSidesHearOfAnErrorAndOfEachStepAfterIt) {
    Board board;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    auto toEncoder = Headed(CodecEventCallbackParam{.callback = NoteEvent<'e'>});
    auto toDecoder = Headed(CodecEventCallbackParam{.callback = NoteEvent<'d'>});
    VEMO_KFE_SetDevConfig(rig.encoder, E_VEMO_VENC_EVENT_CALLBACK, &toEncoder);
    VEMO_VDEC_SetDevConfig(rig.decoder, E_VEMO_VDEC_EVENT_CALLBACK, &toDecoder);
    EncoderChannel encoder(rig, false);
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(encoder.Prepare(), 0);
    ASSERT_EQ(encoder.StreamOn() | decoder.Create(), 0);
    // Setting up the channels may have caused events of its own, so the record starts here.
    gEvents.clear();

    rig.vpu.abandonNextPicture = true;
    VencInputFrame frame = encoder.Frame(Source());
    ASSERT_EQ(encoder.Start(frame), 0);
    board.Run(5ms);
    ASSERT_EQ(VEMO_KFE_EncodeFrameDone(encoder.handle, &encoder.output), 0);
    EXPECT_EQ(encoder.output.flags, VEMO_VENC_FLAG_NOT_ENCODED);
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_RECOVER), VEMO_CODEC_RECOVERY_DONE);
    EXPECT_EQ(rig.vpu.boots, 1u) << "a resume keeps the instances";
    EXPECT_EQ(encoder.Encode(Source()).value().picture, Source());

    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
    // A reload is refused while a channel of the asking side still streams, unlike the resume
    // above.
    ASSERT_EQ(encoder.StreamOff(), 0);
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_RECOVER), VEMO_CODEC_RECOVERY_DONE);
    // The first four entries belong to the error and the resume, of which both sides hear. The
    // last three are the pre-reset and the reload, of which only the decoder is told, as the
    // encoder asked for them.
    EXPECT_EQ(gEvents, (decltype(gEvents){{'e', 2}, {'d', 1}, {'e', 0}, {'d', 0}, {'d', 3}, {'d', 4}, {'d', 5}}));

    // After the reload the steps start over, so the decoder is asked again, and its no holds the pre-reset back.
    gAgree = false;
    gEvents.clear();
    // The decoder's refusal leaves the firmware running and the encoder waiting. When the decoder
    // then asks for itself, the reset goes through, and the encoder hears event 4 without being
    // asked by event 3.
    EXPECT_EQ(rig.AskEncoder(E_VEMO_VENC_PRE_RESET), VEMO_CODEC_RECOVERY_WAIT);
    EXPECT_EQ(gEvents, (decltype(gEvents){{'d', 3}}));
    EXPECT_TRUE(rig.vpu.Running());
    // The second side to ask is not asked back.
    EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
    EXPECT_EQ(gEvents, (decltype(gEvents){{'d', 3}, {'e', 4}}));
    gAgree = true;
}

TEST(Concurrency, ChannelsOfBothKindsInterleaveWithReadersAndARecovery) {
    ForEachSeed(12, [](Board& board) {
        CodecRig rig(board);
        ASSERT_EQ(rig.CreateEncoder(), 0);
        ASSERT_EQ(rig.CreateDecoder(), 0);
        bool finished = false;
        // Reads and writes the proc and sys nodes during the coding and the recoveries, and stops
        // only when the flag is set at the end.
        UpperThread reader([&] {
            for (u32 round = 0; !finished; ++round) {
                ReadNode(round % 2 == 0 ? "/proc/khe/ctx_info" : "/proc/khe/dev_info");
                WriteNode("/proc/khe/fw_dbg", round % 8 == 0 ? "3 /mnt" : "2");
                WriteNode("/sys/venc/venc_param_ctrl", "hvsqp_1_1_2");
                WriteNode("/sys/venc/ramlog", "1");
                board.Run(3ms);
            }
        });
        const auto encode = [&](bool h265) {
            EncoderChannel channel(rig, h265);
            ASSERT_EQ(channel.Prepare(), 0);
            ASSERT_EQ(channel.StreamOn(), 0);
            for (u32 index = 0; index < 2; ++index) {
                // A failed encode gives an empty result here, which shows up as a mismatch instead
                // of an exception out of the thread.
                EXPECT_EQ(channel.Encode(Source()).value_or(Coded{}).picture, Source());
            }
            // The channel goes while its interrupt is on the way.
            VencInputFrame frame = channel.Frame(Source());
            EXPECT_EQ(channel.Start(frame), 0);
        };
        const auto decode = [&](bool h265) {
            // H.265 takes the ring buffer and the frame pool, and H.264 neither, so the two
            // decoders cover both ways of handling memory side by side.
            DecoderChannel channel(rig, {.h265 = h265, .ring = h265, .pool = h265});
            ASSERT_EQ(channel.Open(Coded::Of(Source())), 0);
            EXPECT_EQ(channel.Decode(), Source());
            ASSERT_EQ(channel.Feed(Coded::Of(Source()).Stream()), 0);
            EXPECT_EQ(channel.Decode(), Source());
        };
        for (u32 round = 0; round < 2; ++round) {
            {
                // The thread objects end with the inner block, so their channels are gone before
                // the recovery is asked for. The second round then runs on the reloaded firmware.
                const UpperThread threads[] = {UpperThread([&] { encode(false); }), UpperThread([&] { encode(true); }),
                                               UpperThread([&] { decode(false); }), UpperThread([&] { decode(true); })};
            }
            EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_PRE_RESET), VEMO_CODEC_RECOVERY_DONE);
            board.Run(4ms);
            EXPECT_EQ(rig.AskDecoder(E_VEMO_VDEC_RECOVER), VEMO_CODEC_RECOVERY_DONE);
        }
        finished = true;
    });
}

}  // namespace
}  // namespace vemo::test

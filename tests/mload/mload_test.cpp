/*
 * Loads lookup tables into the SRAMs of the simulated engine and checks which frame's data
 * arrives, in which order and after which failures. The tests fill an image with words computed
 * from frame number and offset, hand it to the driver through a handle, and compute the same words
 * again to recognise the frame in an SRAM. Loads run at once, or through a command queue when a
 * writer is passed. The device node and the sysfs files offer a second way in, for reads, switches
 * and the self-test, and act on the same engine.
 */
#include <gmock/gmock.h>
#include <vemo/mload.h>

#include <cstring>
#include <memory>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/isp/isp_rig.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// `offset` counts from the start of the image and `bytes` is the table's size there. The id of an
// SRAM is not the index in the list: index 5 is SRAM 6, as there is no SRAM 5.
struct Table {
    u32 sram, offset, bytes, entryBytes;
};

// By shadow id.
constexpr Table kTables[] = {{0, 0, 516, 4},       {1, 528, 516, 4},    {2, 1056, 3672, 8}, {3, 4736, 2048, 8},
                             {4, 6800, 2048, 8},   {6, 8864, 1024, 4},  {9, 9904, 68, 4},   {10, 9984, 68, 4},
                             {11, 10064, 2048, 4}, {12, 12128, 64, 2},  {13, 12208, 64, 2}, {14, 12288, 68, 4},
                             {15, 12368, 68, 4},   {17, 12448, 2048, 8}};
// Leaves out SRAMs 0 and 1, which the self-test below expects to fail.
constexpr std::span kLoadedTables = std::span(kTables).subspan<2>();

// The product wraps at 16 bits, but 7919 is odd, so two of the eight frames never share a word at
// the same offset. Frame 1 has 7919 + 6 = 7925 at offset 2.
u16 Word(u32 frame, u32 offset) {
    return static_cast<u16>(frame * 7919 + offset * 3);
}

// Fills the tables alone. The change marks stay zero, so a caller that loads only marked tables
// has to set them.
std::unique_ptr<IspMloadArea> ImageOfFrame(u32 frame) {
    auto image = std::make_unique<IspMloadArea>();
    for (u32 offset = 0; offset < sizeof image->tables; offset += 2) {
        const u16 word = Word(frame, offset);
        std::memcpy(reinterpret_cast<u8*>(&image->tables) + offset, &word, sizeof word);
    }
    return image;
}

// An SRAM entry has three 16-bit words. Of an 8-byte table entry the last two bytes are therefore
// not compared, and for a 2-byte entry the other two words are expected to be zero. The comparison
// also fails if the number of entries differs.
bool HoldsFrame(const sim::Mload& engine, const Table& table, u32 frame) {
    std::vector<sim::Mload::Entry> expected(table.bytes / table.entryBytes);
    for (u32 index = 0; index < expected.size(); ++index) {
        for (u32 word = 0; word < std::min(table.entryBytes / 2, 3u); ++word) {
            expected[index][word] = Word(frame, table.offset + index * table.entryBytes + 2 * word);
        }
    }
    return engine.Sram(table.sram) == expected;
}

// The members are plain function pointers, so the lambdas can't capture a board and find the
// current one through Board::The().
constexpr IspMemAllocatorCallbacks kUpperAllocator{
    .alloc =
        [](u32, const char*, u32 size, u64* address) {
            const std::optional<BusAddr> bus = Board::The().heap.Allocate(size);
            *address = Raw(bus.value_or(BusAddr{}));
            return bus ? 0 : -1;
        },
    .free =
        [](u32, u64 address) {
            Board::The().heap.Free(BusAddr{static_cast<u32>(address)});
            return 0;
        },
    .map = [](u64 address, u32 size, u8) { return Board::The().heap.Map(BusAddr{static_cast<u32>(address)}, size); },
    .unmap = [](void* memory) { Board::The().heap.Unmap(memory); },
    .flush = [](void*, u32) { return 0; },
};

TEST(Mload, EightFramesInFlightEachLoadTheirOwnTables) {
    Board board;
    IspRig isp(board);
    const sim::Mload& engine = board.chip.Get<sim::Mload>();
    // A set of callbacks with one missing is refused as a whole, and does not keep the complete
    // set after it from being accepted. Once that one is in place, another is refused.
    IspMemAllocatorCallbacks half = kUpperAllocator;
    half.flush = nullptr;
    EXPECT_EQ(IspMLoadSetMemAllocator(&half), -1);
    ASSERT_EQ(IspMLoadSetMemAllocator(&kUpperAllocator), 0);
    EXPECT_EQ(IspMLoadSetMemAllocator(&kUpperAllocator), -1);
    IspMloadHandle* handle = IspMLoadInit(3);

    // The queue writes a fence when a frame's loads are done.
    std::vector<u32> framesInSrams;
    // Looks at the SRAMs at the moment of the fence, since the next frame overwrites them. The
    // fence carries the frame number, so a frame is recorded only if all twelve tables hold its
    // own data.
    board.chip.registers.OnWrite(0x1302E0, [&](const sim::RegisterWrite& fence) {
        if (std::ranges::all_of(kLoadedTables, [&](const Table& t) { return HoldsFrame(engine, t, fence.value); })) {
            framesInSrams.push_back(fence.value);
        }
    });
    CmdqRig queue(board);
    QueueWriter writer(queue);
    // From here the ISP's register writes go into the queue, so the fence stays in order with the
    // loads. It is undone after the loop, before the writer goes away.
    DrvIsp_ChangeCmdqIF(isp, &writer);
    for (s32 frame = 0; frame < kMloadFrames; ++frame) {
        ASSERT_EQ(IspMLoadNextFrame(handle), frame);
        ASSERT_EQ(IspMloadCombieSet(handle, ImageOfFrame(frame).get(), &writer, kMloadIspTables | kMloadEveryTable), 0);
        // Without this wait the fence could be written while the engine still copies, and the
        // handler would find a mix of two frames.
        writer.WaitFor(isp, kIspCmdqMloadDone);
        DrvIsp_SetDebugFenceID(isp, 0, frame);
    }
    DrvIsp_ChangeCmdqIF(isp, nullptr);
    // All eight frames are taken, and none comes free until it is given back.
    EXPECT_EQ(IspMLoadNextFrame(handle), -1);
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/info"),
                HasSubstr("\nAllocated = 8\niDbgMaxAllocated = 8\niDbgErrorFlag = 0x2\n"));

    ASSERT_TRUE(queue.Flush());
    EXPECT_THAT(framesInSrams, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountMloadDone), 8u);

    // And back, through the driver.
    OpenDevice device("/dev/mload");
    // The arguments are the bytes of an entry, the number of entries and the SRAM. The number is
    // cut to what the SRAM has: 3672 / 8 = 459 entries, of which six bytes each come out.
    device.Write("isp_read 8 100000 2");
    const std::string bytes = ReadNode("/sys/class/chardrv/mload/sram");
    ASSERT_EQ(bytes.size(), 459u * 6);
    EXPECT_EQ(std::memcmp(bytes.data(), engine.Sram(kMloadSramAlsc).data(), bytes.size()), 0);
    // Six bytes are read as eight.
    device.Write("isp_read 2 1 12");
    device.Write("isp_read 6 1 2");
    // The two-byte read stands between this one and the earlier eight-byte read, whose setting
    // could otherwise be what is seen here.
    EXPECT_EQ(board.chip.registers.Peek(0x130D16) & 3, 2u);

    // Frame 3 comes back with the buffer it had, so taking it again must not allocate.
    const u64 allocations = board.system.allocations.Count();
    EXPECT_EQ(IspMLoadFreeFrame(handle, 3), 0);
    EXPECT_EQ(IspMLoadFreeFrame(handle, 3), -1);
    EXPECT_EQ(IspMLoadNextFrame(handle), 3);
    EXPECT_EQ(board.system.allocations.Count(), allocations);
    // The record of loads wraps after 60.
    for (u32 n = 0; n < 53; ++n) {
        IspMloadCombieSet(handle, ImageOfFrame(0).get(), nullptr, kMloadIspTables);
    }
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/combie"), HasSubstr("Work=1\n[0]"));
    EXPECT_EQ(IspMLoadDeInit(handle), 0);
    EXPECT_EQ(board.heap.BuffersOut(), 1u);
}

TEST(Mload, OnlyChangedTablesAreLoaded) {
    Board board;
    sim::Mload& engine = board.chip.Get<sim::Mload>();
    board.Load();
    IspMloadHandle* handle = IspMLoadInit(0);
    const auto image = ImageOfFrame(1);

    EXPECT_EQ(IspMloadCombieSet(handle, image.get(), nullptr, kMloadIspTables), -1);
    image->changed[MLOAD_SHADOW_FPN] = 1;
    EXPECT_EQ(IspMloadCombieSet(handle, image.get(), nullptr, kMloadIspTables), -1);
    image->changed[MLOAD_SHADOW_SDC] = image->changed[MLOAD_SHADOW_WDR_BLEND] = 1;
    EXPECT_EQ(IspMloadCombieSet(handle, image.get(), nullptr, kMloadScalerTables), -1);
    // The refused calls before this one must leave the marks in place, or it would find nothing to
    // load. After success they are all cleared.
    EXPECT_EQ(IspMloadCombieSet(handle, image.get(), nullptr, kMloadIspTables | kMloadMarked), 0);
    EXPECT_THAT(engine.Loads(), ElementsAre(6, 12));
    EXPECT_TRUE(HoldsFrame(engine, kTables[MLOAD_SHADOW_WDR_BLEND], 1));
    EXPECT_THAT(image->changed, testing::Each(0));
    EXPECT_EQ(board.chip.registers.Peek(0x130D16) & 0x1000, 0u);
    // The file lists shadow ids: 5 and 9 are the SRAMs 6 and 12 seen above, and -1 ends the list.
    // The four calls so far, refused ones included, took records 0 to 3.
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/combie"), HasSubstr("Types=0x41\n=5\n=9\n=-1\n[4]"));
    // Any user may read the files, and only one who may see kernel pointers reads the handle's.
    const std::string handleShown = sim::Format("hnd=%X,", static_cast<u32>(reinterpret_cast<uintptr_t>(handle)));
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/combie"), HasSubstr(handleShown));
    board.system.unprivilegedReader = true;
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/combie"),
                testing::AllOf(HasSubstr("],hnd=0,Shd=0,Types=0x41"), testing::Not(HasSubstr(handleShown))));
    EXPECT_THAT(ReadNode("/sys/class/chardrv/mload/info"), HasSubstr(", handle = 0\nWorking = "));
    board.system.unprivilegedReader = false;

    // Only puts the table into the frame's buffer. The load happens at the apply, which the switch
    // of the ISP domain can refuse.
    EXPECT_EQ(IspMLoadTableSet(handle, kMloadSramWdr, image->tables.wdr), 0);
    WriteNode("/dev/mload", "mload_isp_domain 0");
    EXPECT_EQ(IspMLoadApply(handle), -1);
    EXPECT_EQ(IspMloadCombieSet(handle, image.get(), nullptr, kMloadIspTables | kMloadEveryTable), -1);
    WriteNode("/dev/mload", "mload_isp_domain 1");
    WriteNode("/dev/mload", "mload_scl_domain 0");
    // The engine, still running from the last apply, is stopped by three writes before it runs again.
    std::vector<sim::RegisterWrite>& control = board.chip.registers.Trace(0x130D16, 0x130D16);
    std::vector<sim::RegisterWrite>& triggers = board.chip.registers.Trace(0x130D12, 0x130D12);
    // The traces are live references, so clearing them here leaves only the writes of the next
    // apply.
    control.clear();
    triggers.clear();
    EXPECT_EQ(IspMLoadApply(handle), 0);
    // The trigger, 32 writes that give the engine time, and the end of the apply.
    EXPECT_EQ(triggers.size(), 34u);
    std::vector<u32> running;
    for (const sim::RegisterWrite& write : control) {
        // Bit 15 is the run bit.
        running.push_back(write.value >> 15 & 1);
    }
    // Keeps the first five writes. If there were fewer, zeros would fill up the list and the final
    // 1 would be missing.
    running.resize(5);
    EXPECT_THAT(running, ElementsAre(1, 0, 0, 0, 1));
    EXPECT_TRUE(HoldsFrame(engine, kTables[MLOAD_SHADOW_WDR], 1));
    EXPECT_EQ(SclMLoadApply(handle), -1);
    WriteNode("/dev/mload", "mload_scl_domain 1");

    // A freed frame is no longer the one that loads, and its buffer goes to the next frame.
    EXPECT_EQ(IspMLoadFreeFrame(handle, 0), 0);
    EXPECT_EQ(IspMLoadTableGet(handle, kMloadSramWdr), nullptr);
    EXPECT_EQ(IspMLoadApply(handle), -1);
    EXPECT_EQ(IspMLoadNextFrame(handle), 0);
}

TEST(Mload, IdsAndTheirLimits) {
    Board board;
    board.Load();
    IspMloadArea image{};
    // The limit is itself a valid id, hence the `<=`. `kTables` needs an entry for each id up to
    // it, or the loop reads past the end.
    for (u32 shadowId = 0; shadowId <= IspMLoadGetMaxShdId(); ++shadowId) {
        const Table& table = kTables[shadowId];
        EXPECT_EQ(IspMLoadConvertIDs(shadowId), static_cast<s32>(table.sram));
        EXPECT_EQ(IspMLoadGetSize(table.sram), table.bytes);
        EXPECT_EQ(IspMLoadConvertBuffAddr(table.sram, &image), reinterpret_cast<u8*>(&image) + table.offset);
    }
    EXPECT_EQ(IspMLoadConvertIDs(14), -1);

    IspMloadHandle* handle = IspMLoadInit(0);
    // A gap in the ids, the first id past the highest, and -1 as an unsigned number.
    for (const u32 sram : {5u, 18u, 0xFFFFFFFFu}) {
        EXPECT_EQ(IspMLoadGetSize(sram), 0u);
        EXPECT_EQ(IspMLoadTableSet(handle, sram, &image), -1);
        EXPECT_EQ(IspMLoadTableGet(handle, sram), nullptr);
    }
    EXPECT_EQ(IspMLoadFreeFrame(handle, -1), -1);
    // With a handle open the callbacks can't be changed, even if none were set before.
    EXPECT_EQ(IspMLoadSetMemAllocator(&kUpperAllocator), -1);
    // User 0 is open already, so this fills the 32 places.
    for (u32 user = 1; user < 32; ++user) {
        EXPECT_NE(IspMLoadInit(user), nullptr);
    }
    EXPECT_EQ(IspMLoadInit(32), nullptr);

    // As at an unload with a channel still open.
    IspMLoadReleaseModule();
    EXPECT_EQ(IspMLoadFreeFrame(handle, 0), -1);
    EXPECT_EQ(IspMLoadDeInit(handle), -1);
}

TEST(Mload, TheSelfTestReportsEverySramAndLastsUntilTheLastClose) {
    Board board;
    const sim::Mload& engine = board.chip.Get<sim::Mload>();
    board.Load();
    IspMloadHandle* other = IspMLoadInit(1);
    // Uses a handle apart from the device node, to show whether the self-test keeps others from
    // loading.
    const auto load = [&] { return IspMloadCombieSet(other, ImageOfFrame(0).get(), nullptr, 0x81); };
    {
        OpenDevice device("/dev/mload");
        // The image made at the open holds each byte's place in its table.
        device.Write("mload_ut_set 0");
        // Entry 1 covers bytes 8 to 15. They pair up with the low byte first, 8 and 9 to 0x0908,
        // and the last two are dropped.
        EXPECT_THAT(engine.Sram(kMloadSramAlsc).at(1), ElementsAre(0x0908, 0x0B0A, 0x0D0C));
        device.Write("mload_ut_init 7");
        device.Write("mload_ut_set 0");
        EXPECT_THAT(engine.Sram(kMloadSramAlsc).at(1), ElementsAre(0x0707, 0x0707, 0x0707)) << "or every byte the same";
        // There is no SRAM 5, so the read fails, and the huge count must do no harm. It goes in by
        // path while `device` is still open, so the end of this access must not end the self-test
        // state.
        WriteNode("/dev/mload", "isp_read 2 2000000000 5");
        EXPECT_EQ(board.CountInLog("DrvIsp_MLoadRead FAIL"), 1u);
        device.Write("mload_ut_auto");
        EXPECT_EQ(load(), -1);
        board.system.userCopies.FailNth(1);
        EXPECT_EQ(device.Write("write"), -CAM_EFAULT);
    }
    // The close of the device at the end of the block lets the other user load again.
    EXPECT_EQ(load(), 0);

    std::string expected;
    for (const Table& table : kTables) {
        expected += "Mload_ID_" + std::to_string(table.sram) + (table.sram < 2 ? " FAIL\n" : " PASS\n");
    }
    EXPECT_THAT(board.system.files.at("unittest.report"), testing::ElementsAreArray(expected));
    // This is the index of the last entry, 459 - 1.
    EXPECT_TRUE(board.Logged("Mload ID = 2, amount = 458\n"));
}

TEST(Mload, NoFailedAllocationLeavesAnythingBehind) {
    for (const bool upperMemory : {false, true}) {
        // The results of the calls are not checked, as any of them may fail. What counts is that
        // the board finds nothing left over, with either kind of memory.
        ForEachFailedAllocation([&](Board& board) {
            board.Load();
            IspMLoadSetMemAllocator(upperMemory ? &kUpperAllocator : nullptr);
            IspMLoadNextFrame(IspMLoadInit(0));
            // Either both nodes exist or neither does: a failure halfway has to take back the
            // first one.
            EXPECT_EQ(NodeExists("/dev/mload"), NodeExists("/sys/class/chardrv/mload/sram"));
            if (NodeExists("/dev/mload")) {
                OpenDevice device("/dev/mload");
                device.Write("mload_ut_set 0");
                device.Write("isp_read 4 3 6");
            }
        });
    }
}

}  // namespace
}  // namespace vemo::test

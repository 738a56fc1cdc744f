// The DDC master, the OS services and the sysfs files.
#include <gmock/gmock.h>
#include <vemo/hdmitx_ddc.h>
#include <vemo/hdmitx_os.h>

#include "hdmitx/drv/module.h"
#include "hdmitx/hal/ddc.h"
#include "hdmitx/hal/software_i2c.h"
#include "hdmitx/os.h"
#include "module/steps.h"
#include "tests/hdmitx/hdmitx_fixture.h"

namespace vemo::test {
namespace {

using namespace hdmitx;

const std::string kNodes = "/sys/class/velq/khdmitx/";

// The parameter chooses the DDC master: true drives the bus by software on GPIOs, false uses the
// I2C controller. Both must behave alike towards the sink.
class Ddc : public HdmiTest, public testing::WithParamInterface<bool> {};

TEST_P(Ddc, WritesReadsAndReportsWhatIsNotAcknowledged) {
    const bool inSoftware = GetParam();
    // The wiring is read when the module loads, so it has to be changed before that.
    Wire(board, "i2c_sw", inSoftware);
    board.Load();
    CreateHdmi();
    u8 byte = 0;
    EXPECT_FALSE(i2cReadByte(0xA0, 0, &byte));
    // Nobody answers yet. The software master addresses the absent sink nine times before it gives
    // up, the controller once.
    EXPECT_EQ(sink.addressings, inSoftware ? 9u : 1u);

    sink.Plug(Television());
    std::array<u8, 3> written{0x81, 0x7E, 0xFF}, read{};
    // SCDC register 0x20 is the TMDS configuration: the first flag is bit 1, the clock ratio, and
    // the second bit 0, scrambling. Hence 2 here and 1 after the swapped call. The three bytes
    // written start at 0x21, so they do not overlap it.
    EXPECT_TRUE(Vemo_HDMITx_SCDCAccessField(0x21, false, written) && Vemo_HDMITx_SCDCSetTmdsConfig(true, false));
    EXPECT_TRUE(Vemo_HDMITx_SCDCAccessField(0x21, true, read));
    EXPECT_EQ(read, written);
    EXPECT_EQ(sink.scdc[0x20], 2);
    EXPECT_TRUE(Vemo_HDMITx_SCDCSetTmdsConfig(false, true));
    EXPECT_EQ(sink.scdc[0x20], 1);
    EXPECT_FALSE(i2cWriteByte(0xA0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Paths, Ddc, testing::Bool());

TEST_F(HdmiTest, TheUpperLayerReadsTheSinkStepByStep) {
    Wire(board, "i2c_sw", true);
    board.Load();
    CreateHdmi();
    sink.Plug(Television());
    board.Run(2s);  // until the driver has had its turn on the bus
    const u8 written[] = {0x5A, 0xC3};
    ASSERT_TRUE(i2cBurstWriteBytes(0xA8, 0x21, written, sizeof written));

    i2c_Start();
    // The result is the acknowledge bit as seen on the wire: 1 when nobody pulled the line low, 0
    // when the byte was taken.
    EXPECT_EQ(i2c_SendByte(0x42), 1u);  // nobody's address
    i2c_Start();
    EXPECT_EQ(i2c_SendByte(0xA8), 0u);
    EXPECT_EQ(i2c_SendByte(0x21), 0u);
    // The second start without a stop turns the transfer round: the sink keeps offset 0x21, and
    // 0xA9 is the same address with the read bit.
    i2c_Start();
    EXPECT_EQ(i2c_SendByte(0xA9), 0u);
    // The argument says whether another byte is wanted: 1 acknowledges and goes on, 0 ends the
    // read after this one.
    EXPECT_EQ(i2c_ReceiveByte(1), 0x5A);
    EXPECT_EQ(i2c_ReceiveByte(0), 0xC3);
    i2c_Stop();
}

TEST_F(HdmiTest, DdcSpeedsThatCannotBeHadKeepTheDelay) {
    Start();
    for (const u32 speedKhz : {0, 273, 441, 4000}) {
        EXPECT_FALSE(Vemo_HDMITx_AdjustDDCFreq(speedKhz));
        // 856 is the count in force after the start, and each refused speed has to leave it.
        EXPECT_EQ(Vemo_HDMITx_GetDDCDelayCount(), 856u);
    }
    EXPECT_TRUE(Vemo_HDMITx_AdjustDDCFreq(272));
    EXPECT_EQ(Vemo_HDMITx_GetDDCDelayCount(), 0u);
    // The count does not grow steadily as the speed falls: 50 kHz takes 1797, 49 kHz only 1536.
    for (const auto& [speedKhz, count] : {std::pair{75u, 1352u}, {50u, 1797u}, {49u, 1536u}}) {
        EXPECT_TRUE(Vemo_HDMITx_AdjustDDCFreq(speedKhz));
        EXPECT_EQ(Vemo_HDMITx_GetDDCDelayCount(), count) << speedKhz;
    }
}

TEST_F(HdmiTest, EventGroups) {
    board.Load();
    // Four groups are all there are, so the fifth request gets -1.
    s32 groups[4];
    std::ranges::generate(groups, [] { return DrvHdmitxOsCreateEventGroup("test"); });
    EXPECT_EQ(DrvHdmitxOsCreateEventGroup("fifth"), -1);
    const s32 group = groups[3];
    // Neither is the id of a group: ids are not plain indices from 0 to 3. A sum of 0 means that
    // both calls failed.
    EXPECT_EQ(DrvHdmitxOsSetEvent(group + 1, 1) + DrvHdmitxOsSetEvent(3, 1), 0u);

    u32 bits = 0;
    DrvHdmitxOsSetEvent(group, 0x185);
    // 0x185 & 0xFE is 0x84. Those bits are reported and cleared, which leaves 0x101.
    EXPECT_TRUE(DrvHdmitxOsWaitEvent(group, 0xFE, &bits, HDMITX_WAIT_ANY | HDMITX_WAIT_AND_CLEAR, 0));
    EXPECT_EQ(bits, 0x84u);
    // Without the ANY flag all bits of 0x05 are needed, and bit 2 has just been cleared. The wait
    // times out and, in spite of the clear flag, takes nothing away.
    EXPECT_FALSE(DrvHdmitxOsWaitEvent(group, 0x05, &bits, HDMITX_WAIT_AND_CLEAR, 10));
    EXPECT_EQ(DrvHdmitxOsGetEvent(group), 0x101u);
    EXPECT_FALSE(DrvHdmitxOsWaitEvent(group, 0, &bits, HDMITX_WAIT_ALL, 0)) << "no bits are no condition";
    EXPECT_EQ(bits, 0u);

    UpperThread waiter([&] { DrvHdmitxOsWaitEvent(group, 0x05, &bits, HDMITX_WAIT_ALL, HDMITX_WAIT_FOREVER); });
    // The waiter needs time to block: a group with a waiter must refuse to be deleted. Setting bit
    // 2 then completes 0x05 and lets it go.
    board.Run(1s);
    EXPECT_FALSE(DrvHdmitxOsDeleteEventGroup(group));
    DrvHdmitxOsSetEvent(group, 0x04);
    waiter.Join();
    EXPECT_EQ(bits, 0x05u);
    EXPECT_TRUE(DrvHdmitxOsDeleteEventGroup(group));
    // The old group still held 0x105. A new one has to start empty.
    EXPECT_EQ(DrvHdmitxOsGetEvent(DrvHdmitxOsCreateEventGroup("again")), 0u);
}

TEST_F(HdmiTest, ATimerFiresEachPeriodUntilItIsStopped) {
    // The callback captures nothing, so the counter is static, and it is set to 0 here because it
    // would outlast a single run.
    static int fired;
    fired = 0;
    board.Load();
    DrvHdmitxOsSetDebugEnable(1);
    DrvHdmitxOsTimer timer{};
    timer.periodMs = 10;
    timer.callback = [] { ++fired; };
    ASSERT_TRUE(DrvHdmitxOsCreateTimer(&timer));
    EXPECT_GT(timer.id, 0);
    // Creating the timer also starts it: 35 ms hold the expirations at 10, 20 and 30 ms.
    board.Run(35ms);
    EXPECT_EQ(fired, 3);
    // Stopping twice succeeds both times, but the second stop is logged.
    EXPECT_TRUE(DrvHdmitxOsStopTimer(&timer) && DrvHdmitxOsStopTimer(&timer));
    EXPECT_EQ(board.CountInLog("TimerStop Already Stop"), 1u);
    board.Run(50ms);
    EXPECT_EQ(fired, 3);
    ASSERT_TRUE(DrvHdmitxOsStartTimer(timer));
    // The period begins anew with the start: 10 and 20 ms add two.
    board.Run(25ms);
    EXPECT_EQ(fired, 5);
    EXPECT_TRUE(DrvHdmitxOsStopTimer(&timer)) << "started again, it stops again";
    board.Run(50ms);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(board.CountInLog("TimerStop Already Stop"), 1u);
    EXPECT_TRUE(DrvHdmitxOsDeleteTimer(&timer));
    EXPECT_EQ(timer.id, -1);
}

// Two register windows; any other leaves the answer alone.
TEST_F(HdmiTest, TheRegisterWindows) {
    // The 7s show which answers were written. The call returns true for window 2 as well, so its
    // result does not tell a caller that nothing was filled in.
    std::array<u64, 3> bases{7, 7, 7};
    std::array<u64, 3> sizes{7, 7, 7};
    for (u32 window = 0; window < 3; ++window) {
        EXPECT_TRUE(DrvHdmitxOsGetMmioBase(&bases[window], &sizes[window], window));
    }
    EXPECT_THAT(bases, testing::ElementsAre(0xFD000000, 0xFD200000, 7));
    EXPECT_THAT(sizes, testing::ElementsAre(0x200000, 0x200000, 7));
}

TEST_F(HdmiTest, SemaphoresCountAndKeepTheirState) {
    DrvHdmitxOsSemaphore semaphore{};
    ASSERT_TRUE(DrvHdmitxOsCreateSemaphore(&semaphore, 2));
    EXPECT_EQ(semaphore.id, 1);
    EXPECT_TRUE(DrvHdmitxOsObtainSemaphore(&semaphore) && DrvHdmitxOsObtainSemaphore(&semaphore));
    DrvHdmitxOsReleaseSemaphore(&semaphore);
    // Two obtains use up the count of 2, and the one release makes room for exactly this third
    // one.
    EXPECT_TRUE(DrvHdmitxOsObtainSemaphore(&semaphore));
    EXPECT_TRUE(DrvHdmitxOsDestroySemaphore(&semaphore));
    EXPECT_EQ(semaphore.id, -1);
}

TEST_F(HdmiTest, SysfsFiles) {
    board.Load();
    WriteNode(kNodes + "ptgen", "1 18");
    // A write of nothing but blanks, however long, leaves the values of the write before it.
    WriteNode(kNodes + "ptgen", std::string(3000, ' '));
    EXPECT_EQ(ReadNode(kNodes + "ptgen"), "ptgen=1 18 \n");
    WriteNode(kNodes + "forcecfg", "1 hdmi\n");
    EXPECT_EQ(ReadNode(kNodes + "forcecfg"), "ForceOutputMode(0, DVI) \n");
    EXPECT_TRUE(board.Logged("Size 8 != 0"));
    // The module is loaded but no output has been set up, and the writes so far must not have
    // touched a register.
    EXPECT_TRUE(Registers().empty());

    WriteNode(kNodes + "clk", "disp432 0 432000000\n");
    // An unknown clock name and a surplus argument are both refused. Either line would have
    // switched the clock on, so En:0 below shows that neither was applied.
    for (const char* refused : {"disp216 1 1\n", "disp432 1 432000000 1\n"}) {
        WriteNode(kNodes + "clk", refused);
    }
    EXPECT_EQ(ReadNode(kNodes + "clk"), "CLK_HDMI       : En:0, ClkRate:432000000 \n");
    EXPECT_FALSE(board.chip.clocks.At("disp432").IsOn());
    WriteNode(kNodes + "clk", "disp432 1 432000000\n");
    EXPECT_EQ(ReadNode(kNodes + "clk"), "CLK_HDMI       : En:1, ClkRate:432000000 \n");
    WriteNode(kNodes + "clk", "clktree 1 432000000\n");
    EXPECT_TRUE(board.chip.clocks.At("disp432").IsOn());

    // The level is read as hexadecimal and shown with eight digits. Taken as decimal, 20009 would
    // come back as 00004E29.
    WriteNode(kNodes + "dbgmg", "20009\n");
    EXPECT_EQ(ReadNode(kNodes + "dbgmg"), "dbglevle: 00020009 \n");
    BringUpHdmi(board);
    EXPECT_TRUE(board.Logged("Video(1, AUTO 24Bits RGB444 AUTO 1920x1080p60), Audio(1, 48K CH_2 PCM PCM)"));
    EXPECT_TRUE(board.Logged("0x00, 0xFF, 0xFF, ") && board.Logged("HpdTIme="));
}

// Against the board's node: hot-plug on GPIO 26, polled; I2C bus 4 or DDC on GPIOs 28 and 27.
TEST(HdmiWiring, EachMissingPropertyHasItsDefault) {
    const struct {
        bool inSoftware;
        const char* missing;
        // In order: hot-plug GPIO, its interrupt, I2C bus, software DDC, SDA and SCL. With the
        // controller the pins keep 88 and 87, as they are read for software DDC only. There a
        // missing pin becomes 0.
        Wiring wiring;
        const char* message;
    } kCases[] = {
        {false, "", {26, false, 4, false, 88, 87}, nullptr},
        {false, "i2c_id", {26, false, 0, false, 88, 87}, nullptr},
        {false, "hpd_gpio", {0, false, 4, false, 88, 87}, "No hpd_gpio property"},
        {false, "hpd_irq", {26, false, 4, false, 88, 87}, nullptr},
        {false, "i2c_sw", {26, false, 4, false, 88, 87}, "No sw i2c property"},
        {true, "", {26, false, 4, true, 28, 27}, nullptr},
        {true, "i2c_sda_gpio", {26, false, 4, true, 0, 27}, "No i2c_sda_gpio property"},
        {true, "i2c_scl_gpio", {26, false, 4, true, 28, 0}, nullptr},
    };
    for (const auto& [inSoftware, missing, wiring, message] : kCases) {
        SCOPED_TRACE(testing::Message() << inSoftware << " " << missing);
        Board board;
        Wire(board, "i2c_sw", inSoftware);
        // An empty name removes nothing, which gives the complete wiring for comparison.
        board.chip.tree.At("velq,hdmitx").properties.erase(missing);
        board.Load();
        const Wiring& kept = BoardWiring();
        EXPECT_THAT((std::tuple{kept.gu8HpdGpioPin, kept.g_bHpdIrqEn, kept.gu16I2cId, kept.gbSwI2cEn,
                                kept.gu8SwI2cSdaPin, kept.gu8SwI2cSclPin}),
                    testing::FieldsAre(wiring.gu8HpdGpioPin, wiring.g_bHpdIrqEn, wiring.gu16I2cId, wiring.gbSwI2cEn,
                                       wiring.gu8SwI2cSdaPin, wiring.gu8SwI2cSclPin));
        if (message != nullptr) {
            EXPECT_TRUE(board.Logged(message));
        }
    }
}

TEST_F(HdmiTest, ThePlatformDriverStartsAndStopsIt) {
    Start();
    EXPECT_EQ(_DrvHdmitxModuleInit(), 0u) << "it has already run";
    EXPECT_EQ(DrvHdmitxModuleInit(), 0);
    DrvHdmitxModuleExit();
    EXPECT_FALSE(NodeExists(kNodes + "clk"));

    // Without the shared class the driver creates one of its own, and the files appear under that
    // path. The choice is made during the init, so the flag has to change before it.
    board.system.hasSharedClass = false;
    DrvHdmitxModuleInit();
    EXPECT_TRUE(NodeExists("/sys/class/k_hdmitx_class/khdmitx/clk"));
    BringUpHdmi(board);
    DrvHdmitxModuleExit();
}

}  // namespace
}  // namespace vemo::test

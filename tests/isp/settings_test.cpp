// Single calls whose register values the chip model does not act on, against values worked out by hand.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "isp/drv/external_output.h"
#include "tests/isp/isp_rig.h"

namespace vemo::test {
namespace {

using Isp = IspDrvHandle*;

// One register to check once the call is done. The comparison is (register & mask) == value, so a
// value with a bit outside its mask can never match. For instance {0x130A1A, 63, 0x3F} looks at
// the low six bits only and ignores whatever the upper ten hold.
struct Expected {
    u32 address;
    u32 value;
    u32 mask = 0xFFFF;
};

// One driver call and what it leaves behind. In the accepted list the call has to return 0 and the
// listed registers are then read. In the refused list it has to return -1 and the registers stay
// empty, because there the whole register file is compared instead.
struct Case {
    const char* name;
    // Takes the bare driver handle. The tests pass an IspRig, which converts itself to the handle,
    // so a case cannot reach the board or the chip model and has to prove its point through
    // registers or its return value.
    std::function<s32(Isp)> call;
    std::vector<Expected> registers;
};

// The channel is taken by value because the driver writes the AF settings it settled on back
// through the pointer. A case that wants to read those, such as the one that looks at the AF base
// width, has to call the driver itself.
s32 Configure(Isp isp, IspInOutConfig channel) {
    return DrvIsp_3A_StatisticConfig(isp, &channel);
}

// The format ends up in the top four bits of 0x130228: the default 5 gives 0x5000 and 7 gives
// 0x7000. The size matters too, since 252 by 400 is accepted with result 0 but leaves RGB-IR off.
s32 RgbIr(Isp isp, u16 width, u16 height, u32 format = 5) {
    IspInOutConfig channel = BayerChannel(width, height);
    channel.rgbIrFormat = format;
    return Configure(isp, channel);
}

// Sets an AE window inside a 1920x1080 image, with the window parameters at their defaults. The
// smallest window taken is 320 by 256. Block counts are written less one: 363 columns hold 11
// blocks of 32 and 288 lines hold 9, giving 10 and 8. The 11 columns left over are shared between
// both sides, so the grid starts at 106 and not at 100.
s32 Ae(Isp isp, IspRect window) {
    constexpr IspRect kImage{.height = 1080, .width = 1920};
    const IspAeWinParam derived{};
    return DrvIsp_SetAeWin(isp, &derived, &window, &kImage);
}

// Sets an AWB window inside the same 1920x1080 image. At most 128 blocks across and 90 down are
// taken, and the counts are written less one. With default parameters 650 columns give 65 blocks
// and 1,080 lines give 90 rows, so the registers hold 64 and 89. The smallest window is 60 by 40.
s32 Awb(Isp isp, IspAwbWinParam param, IspRect window) {
    constexpr IspRect kImage{.height = 1080, .width = 1920};
    return DrvIsp_SetAwbWin(isp, &param, &window, &kImage);
}

// The smallest picture taken is 120 by 5. A 3840x2160 picture splits into 30 by 24 blocks of 128
// by 90 pixels, and these four numbers reach their registers less one, as 29, 23, 127 and 89.
s32 Histogram(Isp isp, u32 width, u32 height) {
    IspHistoAttr attr;
    IspHistoWindow window;
    return DrvIsp_SetHistoAttr(isp, width, height, &attr, &window);
}

s32 Af(Isp isp, IspAfWindow window, u32 index) {
    return DrvIsp_SetAfWin(isp, &window, index, 1920, 1080);
}

// The width of 1,930 divides evenly by none of 4, 8 and 16, so the way a pitch or unit count is
// rounded shows in the result. Unpacked 10-bit data needs 1930 * 10 / 8 = 2,412.5 bytes, which is
// 150.8 units of 16 bytes, and the register gets 150.
s32 Store(Isp isp, u32 id, u32 precision, u32 pack, u8 autoMode = 0, u8 requestThreshold = 0) {
    IspRawStoreConfig config{.width = 1930,
                             .height = 1080,
                             .precision = precision,
                             .pack = pack,
                             .autoMode = autoMode,
                             .requestThreshold = requestThreshold,
                             .burstNumber = 64};
    return DrvIsp_RawStorePipeConfig(isp, id, &config);
}

// Overwrites the size and pitch of the given configuration, so a case names only the fields it is
// about and any width, height or pitch it sets is lost. The id defaults to pipe 0.
s32 Fetch(Isp isp, IspRawFetchConfig config, u32 id = 0) {
    config.width = config.height = 64;
    config.pitch = 80;
    return DrvIsp_RawFetchPipeConfig(isp, id, &config);
}

// The planes lie at 16 MiB and 32 MiB, far enough apart that a register shows which one an address
// came from. Of a three-plane format the third address is derived from the second: for 4:2:0 it is
// 0x2000000 + 640 * 480 / 4 = 0x2012C00. That address is written in units of 8 bytes, 0x402580, so
// the low register gets 0x2580 and the high one 0x40.
IspExtWdmaConfig OutputConfig(u32 kind, u32 format, u32 address = 0x1000000) {
    return {.width = 640,
            .height = 480,
            .kind = kind,
            .plane0Addr = BusAddr{address},
            .plane1Addr = BusAddr{0x2000000},
            .plane0Pitch = 1280,
            .enable = 1,
            .format = format};
}

// Only the first plane's address can be varied, which is what the refused case with bit 31 set
// needs. The kind decides which engine is set up, and the format matters to the YUV kind.
s32 Output(Isp isp, u32 kind, u32 format, u32 address = 0x1000000) {
    return DrvIsp_ExtWdmaActConfig(isp, OutputConfig(kind, format, address));
}

// Applies an image that switches everything on, then bypasses every block.
s32 Bypass(Isp isp) {
    // Static storage starts out as zero and is kept between calls, but as the slots below are
    // filled anew on a later call, running this twice gives the same image.
    static IspShadow everythingOn;
    // Filling the slots with ones sets the enable bits along with the rest. Without this the zeros
    // expected after the bypass could simply be the state from before, and the case would pass
    // even if the bypass did nothing.
    for (IspBankImage& bank : everythingOn.registers.banks) {
        std::ranges::fill(bank.slots, 0xFFFF);
    }
    for (IspBankImage& bank : everythingOn.obc.banks) {
        std::ranges::fill(bank.slots, 0xFFFF);
    }
    // The image is applied one id at a time, so the loop has to run through to ISP_APPLY_COUNT; a
    // block left out would never have been on. The results are dropped, as only that of the bypass
    // is being tested.
    for (u32 id = 0; id < ISP_APPLY_COUNT; ++id) {
        DrvIsp_ApplyShadow(isp, &everythingOn.registers, &everythingOn.obc, id);
    }
    return DrvIsp_ApplyIspBypassMode(isp);
}

// Output lines are counted across the picture when 3DNR turns it.
s32 TurnedInput(Isp isp, u32 rotation) {
    // A 1920x1080 picture whose two sides differ, so the register tells which side was counted:
    // 1,920 after a quarter turn or a transpose, 1,080 after a flip, which leaves lines as lines.
    IspInOutConfig channel = BayerChannel(1920, 1080);
    channel.rotation = rotation;
    // Needed for the turn to count. The live YUV case asks for a quarter turn without this flag
    // and its output count stays at the input's 720 lines.
    channel.post3dnr = 1;
    return DrvIsp_InOutModeConfig(isp, &channel);
}

// Depth 0 is 8-bit and is read eight columns to a unit, so 1,920 columns make 240 units. Depth 1
// takes five columns to a unit, and 1,921 columns are then rounded up to 385. Depth 2 is refused.
s32 Rotate(Isp isp, u32 rotation, u32 bitDepth = 0) {
    const IspRotConfig config{.rotation = rotation, .width = 1920, .height = 1080, .bitDepth = bitDepth};
    return DrvIsp_ROTEngineInit(isp, &config);
}

// The third argument is 0 and the fourth is a global gain wider than one register: 0x23456 is
// split into 0x3456 and 2. The white balance gains are cut to their register's range, 9000 to
// 8191, but the reciprocal is worked out from the full value: 1024 * 4096 / 9000 = 466. A gain of
// 0 gets the reciprocal 0 instead of a division.
s32 Gains(Isp isp, IspWhiteBalance gains) {
    return DrvIsp_ApplyDGain(isp, &gains, 0, 0x23456, 1024, 1024);
}

// clang-format off
const Case kAccepted[] = {
    {"power-on state", [](Isp) { return 0; },
     {{0x130208, 0x00FB}, {0x13020A, 0x1F07}, {0x130250, 0x2A3F}, {0x130278, 0xFB6D}, {0x130A18, 0x207F},
      {0x130822, 0}, {0x130824, 0x8010}, {0x13032E, 0x0304}, {0x132822, 0x0107}, {0x13392C, 0x1E53},
      {0x133938, 0x1EAD, 0x1FFF}, {0x133926, 0x0011}, {0x1302F4, kIspFenceMark}, {0x13020E, 0, 1 << 6},
      {0x132CCA, 19, 0xFF}, {0x133ED0, 2, 2}, {0x131D8E, 0, 1 << 10}, {0x130A1A, 63, 0x3F}, {0x1308FE, 0x30, 0x30},
      {0x1349FE, 0x30, 0x30}, {0x13022C, 0x13, 0x13}, {0x131B06, 2, 0xF}, {0x131B08, 2, 0xF}, {0x131B00, 0x11, 0x11},
      {0x132824, 2, 0xFF}, {0x132CC8, 22, 0xFF}, {0x1302D0, 0x0300}, {0x1302D2, 0x0001}, {0x1302D4, 0x00FF},
      {0x1302D6, 0x000F}, {0x130206, 3, 3}, {0x130200, 1, 1}, {0x130202, 1, 1}}},
    {"power off", [](Isp isp) { return DrvIsp_PowerOff(isp, true); },
     {{0x130200, 0}, {0x130208, 0x0080}, {0x13021E, 1, 1}, {0x130230, 0}, {0x130206, 0, 3}}},
    {"rotated HDR input", [](Isp isp) {
         // With the turn and 3DNR both on, the output count in 0x13023A is 1,920 lines. The last
         // column and line of the input are still written unturned, as 1919 and 1079. Switching
         // HDR on clears bit 4 of 0x13020C, the bit that switching it off sets.
         IspInOutConfig channel = BayerChannel(1920, 1080, kIspBayerBg);
         channel.rotation = kIspRotate270;
         channel.post3dnr = channel.hdrPipe = 1;
         return DrvIsp_InOutModeConfig(isp, &channel);
     },
     {{0x130228, 0x0301, 0x0305}, {0x130364, 1919}, {0x130366, 1079}, {0x13023A, 1920}, {0x1312BA, 1080},
      {0x131E00, 1}, {0x131EF2, 1080}, {0x131EF0, 1080}, {0x130208, 1 << 2, 1 << 2}, {0x13020C, 0, 1 << 4}}},
    {"a quarter turn counts lines across", [](Isp isp) { return TurnedInput(isp, kIspRotate90); }, {{0x13023A, 1920}}},
    {"a transpose counts lines across", [](Isp isp) { return TurnedInput(isp, kIspRotateTranspose); },
     {{0x13023A, 1920}}},
    {"an anti-transpose counts lines across", [](Isp isp) { return TurnedInput(isp, kIspRotateAntiTranspose); },
     {{0x13023A, 1920}}},
    {"a flip counts lines down", [](Isp isp) { return TurnedInput(isp, kIspRotateFlip); }, {{0x13023A, 1080}}},
    {"the output line count stops at 8191", [](Isp isp) {
         // 8,192 is the first height where the two registers come to 8191 for different reasons.
         // The line count is cut by one to fit, whereas the last line's number is 8192 - 1 and
         // fits as it is.
         const IspInOutConfig channel = BayerChannel(1920, 8192);
         return DrvIsp_InOutModeConfig(isp, &channel);
     },
     {{0x13023A, 8191}, {0x130362, 8191}}},
    // Live YUV goes to pipe 0 as well: this chip has no pipe of its own for it.
    {"live YUV input, turned before 3DNR", [](Isp isp) {
         // The flag for 3DNR stays off here, unlike in the turned Bayer input, so the rotation
         // does not swap the sides and 0x13023A gets 720. The last column and line are 1279 and
         // 719.
         IspInOutConfig channel = BayerChannel(1280, 720);
         channel.mode = kIspModeRealTime;
         channel.yuvInput = channel.ycOrder = channel.asyncAck = 1;
         channel.rotation = kIspRotate90;
         return DrvIsp_InOutModeConfig(isp, &channel);
     },
     {{0x130228, 0x0006, 0x0007}, {0x13022C, 1, 1}, {0x13023A, 720}, {0x130360, 1279}, {0x130362, 719}}},
    {"an unknown Bayer order keeps the last", [](Isp isp) {
         IspInOutConfig channel = BayerChannel(1920, 1080, kIspBayerBg);
         // Keeping the first result in a variable makes sure that this call is finished before the
         // second one begins. The two results are joined with |, so the case gives 0 only if
         // neither call failed.
         const s32 first = DrvIsp_InOutModeConfig(isp, &channel);
         // One above a known order. The call still answers 0, and the two order bits keep the
         // 0x0300 of the first call instead of being cleared or filled with a cut-off number.
         channel.bayerOrder = kIspBayerGb + 1;
         return first | DrvIsp_InOutModeConfig(isp, &channel);
     },
     {{0x130228, 0x0300, 0x0300}}},
    {"HDR off", [](Isp isp) { return DrvIsp_HDREnable(isp, 1) | DrvIsp_HDREnable(isp, 0); },
     {{0x131E00, 0, 1}, {0x130208, 0, 1 << 2}, {0x13020C, 1 << 4, 1 << 4}, {0x130218, 1 << 15, 1 << 15}}},
    {"the acknowledge tie", [](Isp isp) { return DrvIsp_ConfigAckTie1(isp, 0); }, {{0x13022C, 0, 1}}},
    // Entry 8 is past the last, and would land on the register after them.
    {"a pipe source out of range", [](Isp isp) {
         // The entries are registers two bytes apart from 0x130320 on. Entry 3 is therefore
         // 0x130326, while entry 8 would be 0x130330, which is checked to be still 0.
         return DrvIsp_ConfigIspPipeSrcMux(isp, 3, -1, 6) | DrvIsp_ConfigIspPipeSrcMux(isp, 8, 1, 1);
     },
     {{0x130326, 0x0304}, {0x130330, 0}}},

    {"AE grid is centred", [](Isp isp) { return Ae(isp, {.x = 100, .y = 50, .height = 288, .width = 363}); },
     {{0x131B60, 10}, {0x131B62, 8}, {0x131B68, 106}, {0x131B6A, 50},
      {0x131B70, 2730}, {0x131B72, 1310}, {0x131B74, 2620}, {0x131B76, 3276}, {0x131B78, 1336}, {0x131B7A, 2184}}},
    {"AWB defaults", [](Isp isp) { return Awb(isp, {}, {.x = 8, .height = 1080, .width = 650}); },
     {{0x131B84, 64}, {0x131B86, 89}, {0x131B80, 9}, {0x131B88, 8}, {0x131B90, 3}, {0x131BA0, 0x7FFF},
      {0x131BA8, 0x3FFF}}},
    {"AWB samples are whole Bayer cells",
     [](Isp isp) { return Awb(isp, {.sampleWidth = 5, .sampleHeight = 3}, {.height = 1080, .width = 1920}); },
     {{0x131B90, 3}, {0x131B92, 1}}},
    {"an AWB grid that just fits",
     [](Isp isp) { return Awb(isp, {.blocksAcross = 128, .blocksDown = 90}, {.height = 720, .width = 1280}); },
     {{0x131B84, 127}, {0x131B86, 89}}},
    {"an AF window of one column", [](Isp isp) { return Af(isp, {100, 0, 100, 100}, 0); },
     {{0x131A1C, 50}, {0x131A1E, 50}}},
    {"AF matrix rows stop at 16", [](Isp isp) { return DrvIsp_SetAfROIMode(isp, kIspAfMatrix, 20); },
     {{0x131A08, 1 << 10, 1 << 10}, {0x131ACE, 0xF0, 0xF0}}},
    {"free AF windows", [](Isp isp) {
         return DrvIsp_SetAfROIMode(isp, kIspAfMatrix, 3) | DrvIsp_SetAfROIMode(isp, kIspAfFreeWindows, 5);
     },
     {{0x131A08, 0, 1 << 10}, {0x131ACE, 0, 0xF0}}},
    {"the first AWB tap", [](Isp isp) { return DrvIsp_AWB_SourceSelect(isp, kIspStatsSourceFirst); },
     {{0x131B08, 2, 0xF}}},
    {"AF window is clipped", [](Isp isp) { return Af(isp, {101, 20, 1920, 1080}, 15); },
     {{0x131A94, 50}, {0x131A96, 959}, {0x131A98, 10}, {0x131A9A, 539}}},
    {"histogram and AF defaults", [](Isp isp) { return Configure(isp, BayerChannel(3840, 2160)); },
     {{0x131BC2, 29}, {0x131BC4, 23}, {0x131BC6, 127}, {0x131BE0, 89}, {0x131BF0, 363}, {0x131B04, 0x1111},
      {0x131A12, 987}, {0x131A04, 0x4B4C}, {0x131AD8, 0x6776}, {0x131AF6, 8191}, {0x131A08, 0x039F},
      {0x131C44, 0x9876}, {0x131C8E, 0x2828}, {0x131C94, 4096 - 76}, {0x131C96, 0}, {0x131C6C, 0xDCDC},
      {0x131B2C, 29, 0x1F}, {0x131B06, 5, 0xF}, {0x131B08, 4, 0xF}, {0x131B0A, 5, 0xF}, {0x131BC0, 0x11, 0x11}}},
    {"HDR statistics taps", [](Isp isp) {
         // Compare the plain pipe in the case of the defaults: there the three tap registers hold
         // 5, 4 and 5, here 7, 6 and 7.
         IspInOutConfig channel = BayerChannel(1920, 1080);
         channel.hdrPipe = 1;
         return Configure(isp, channel);
     },
     {{0x131B06, 7, 0xF}, {0x131B08, 6, 0xF}, {0x131B0A, 7, 0xF}}},
    // AF before white balance sees the sensor's picture, in either pipe.
    {"the HDR pipe measures its own picture", [](Isp isp) {
         IspInOutConfig channel = BayerChannel(1920, 1080);
         // The crop differs from the input so that the two can be told apart. The histogram's 30
         // columns are 1920 / 30 = 64 pixels wide, written as 63; measured on the crop they would
         // be 1280 / 30 = 42.
         channel.crop = {.height = 720, .width = 1280};
         channel.hdrPipe = 1;
         channel.af.source = kIspStatsSourceBeforeWb;
         // Called directly and not through Configure, whose copy would swallow the base width that
         // the driver writes into the channel.
         const s32 result = DrvIsp_3A_StatisticConfig(isp, &channel);
         return result == 0 && channel.af.windows.baseWidth == 1920 ? 0 : -1;
     },
     {{0x131BC6, 63, 0x7F}, {0x131B60, 39, 0xFF}}},
    // Each histogram keeps its own window; the second one leaves the first one's as it was.
    {"a window of the second histogram", [](Isp isp) {
         // Starts are written as they are and counts less one, so the expected 1, 1, 3, 2 are
         // xStart, xCount - 1, yStart and yCount - 1. Starts and counts differ in value to expose
         // a mix-up. Only bit 4 of 0x131BC0 comes on; bit 0, the first histogram's, stays off.
         const IspHistoWindow window{.xStart = 1, .xCount = 2, .yStart = 3, .yCount = 3};
         return DrvIsp_SetHistoWins(isp, &window, 1);
     },
     {{0x131BDA, 1}, {0x131BDC, 1}, {0x131BDE, 3}, {0x131BE0, 2}, {0x131BC0, 0x10, 0x11}}},
    {"histogram reciprocals are rounded", [](Isp isp) { return Configure(isp, BayerChannel(640, 480)); },
     {{0x131BF0, 3276}}},
    {"a histogram block of one line has no pixels in some phases", [](Isp isp) { return Histogram(isp, 120, 5); },
     {{0x131BF0, 0xFFFF}}},
    {"simple Bayer keeps the histograms with AE, but no AF", [](Isp isp) {
         IspInOutConfig channel = BayerChannel(1920, 1080);
         channel.simpleBayer = 1;
         return Configure(isp, channel);
     },
     {{0x131B04, 0x1111}, {0x131A08, 0, 0x9F}}},
    {"AE and AWB statistics off", [](Isp isp) {
         // 0x131B04 is 0x1111 with everything on. Taking AE and AWB away clears the two low digits
         // only, so the 0x1100 that remains shows that the other two units do not depend on these
         // flags.
         IspInOutConfig channel = BayerChannel(1920, 1080);
         channel.aeEnable = channel.awbEnable = 0;
         return Configure(isp, channel);
     },
     {{0x131B04, 0x1100}}},
    {"custom AF loads no AF defaults", [](Isp isp) {
         // The AF unit still comes on, but the filter registers that the defaults would fill are
         // left at 0. Whoever sets this flag has to load the filters separately.
         IspInOutConfig channel = BayerChannel(1920, 1080);
         channel.afApply = 1;
         return Configure(isp, channel);
     },
     {{0x131A08, 0x9F, 0x9F}, {0x131AB0, 0}, {0x131C62, 0}}},
    {"an AF image of 5 lines is still measured", [](Isp isp) { return Configure(isp, BayerChannel(320, 5)); },
     {{0x131A08, 0x9F, 0x9F}}},
    {"statistics off", [](Isp isp) { return RgbIr(isp, 1920, 1080) | DrvIsp_3A_StatisticDisable(isp); },
     {{0x131800, 0, 0x1B}, {0x131B04, 0}, {0x131A08, 0, 0x9F}}},
    {"YUV input has no colour statistics", [](Isp isp) {
         IspInOutConfig channel = BayerChannel(1920, 1080);
         // The statistics are first switched on with Bayer input. Otherwise the zeros expected
         // after the YUV set-up would already be there and would not show that the second call
         // turned anything off.
         const s32 bayer = Configure(isp, channel);
         channel.yuvInput = 1;
         return bayer | Configure(isp, channel);
     },
     {{0x131B04, 0}, {0x131A08, 0, 0x9F}}},
    {"HDR pipe's AWB area", [](Isp isp) {
         // Static, so that the pointer handed to the driver stays valid after the lambda has
         // returned, while the rig goes on using the driver.
         alignas(16) static u8 buffer[16];
         DrvIsp_HWBufferAssign(isp, BusAddr{0x1000000}, buffer);
         // The area starts 46,848 bytes into the buffer. Addresses are written in units of 16
         // bytes across two registers: 0x1000000 + 46848 = 0x100B700, divided by 16 is 0x100B70,
         // so the low register gets 0x0B70 and the high one 0x10.
         return DrvIsp_AWB_SwitchHwBuffForHdrPipe(isp, 0);
     },
     {{0x131B14, (0x1000000 + 46848) >> 4 & 0xFFFF}, {0x131B16, (0x1000000 + 46848) >> 20}}},
    {"a zero address keeps the binding", [](Isp isp) {
         alignas(16) static u8 buffer[16];
         DrvIsp_HWBufferAssign(isp, BusAddr{0x1000000}, buffer);
         // The zero address is not an error, as the call answers 0. It leaves the earlier address
         // in place: 0x1000000 in units of 16 bytes is 0x100000, hence 0 in the low registers and
         // 0x10 in the high ones.
         return DrvIsp_HWBufferAssign(isp, BusAddr{0}, buffer);
     },
     {{0x131B10, 0}, {0x131B12, 0x10}, {0x131AC4, 0x10}}},
    {"RGB-IR", [](Isp isp) { return RgbIr(isp, 1920, 1080); },
     {{0x131800, 0x1B}, {0x131848, 0x0B0D}, {0x13184C, 0x597F}, {0x13184E, 1560}, {0x130228, 0x5000, 0xF000}}},
    {"the last RGB-IR pattern", [](Isp isp) { return RgbIr(isp, 1920, 1080, 7); }, {{0x130228, 0x7000, 0xF000}}},
    {"RGB-IR switched off again",
     [](Isp isp) { return RgbIr(isp, 1920, 1080) | Configure(isp, BayerChannel(1920, 1080)); },
     {{0x131800, 0, 0x1B}, {0x130228, 0, 0xF000}}},
    {"RGB-IR too small", [](Isp isp) { return RgbIr(isp, 252, 400); }, {{0x131800, 0}}},

    {"white balance", [](Isp isp) { return Gains(isp, {.r = {9000, 3000}, .gr = {1100}, .b = {0}, .gb = {1200}}); },
     {{0x131280, 1}, {0x131282, 8191}, {0x131284, 2047}, {0x131288, 1100}, {0x13128E, 1200}, {0x131294, 0},
      {0x132714, 1200}, {0x132718, 466}, {0x13271E, 0}, {0x131222, 0x3456}, {0x131224, 2}}},
    {"no digital gain", [](Isp isp) {
         // 1,024 is a gain of one. In the HDR case, which sets the unity mode, the same 1024 is
         // written for red although 20000 was asked for, and its reciprocal is 1024 * 4096 / 1024
         // = 4096.
         const IspWhiteBalance gains{.r = {1024}, .gr = {1024}, .b = {1024}, .gb = {1024}};
         return DrvIsp_ApplyDGain(isp, &gains, 0, 0, 0, 1024);
     },
     {{0x131220, 0, 1}, {0x131320, 1, 1}, {0x131322, 0}, {0x1312C0, 1, 1}}},
    // The low byte of the select picks the block, and its low bit switches the first block on.
    {"white balance in the first block, left off", [](Isp isp) { return Gains(isp, {.select = 2, .r = {2000}}); },
     {{0x131260, 0, 1}, {0x131280, 0, 1}, {0x131262, 2000}}},
    {"white balance with a select of no low byte", [](Isp isp) { return Gains(isp, {.select = 0x100, .r = {2000}}); },
     {{0x131260, 0, 1}, {0x131280, 0, 1}, {0x131282, 2000}}},
    {"HDR white balance", [](Isp isp) { return Gains(isp, {.select = 1, .r = {20000}, .b = {1500}, .unityMode = 1}); },
     {{0x131260, 1}, {0x131280, 0}, {0x131274, 1024}, {0x132718, 4096}, {0x131ECC, 16383}, {0x131EE4, 1500}}},

    {"bypass", Bypass,
     {{0x131100, 0, 1}, {0x132840, 0, 0x7F7F}, {0x1312A0, 0, 1}, {0x131200, 0, 1}, {0x131D80, 0, 1}, {0x1316D4, 0, 1},
      {0x132500, 0, 1 << 4}, {0x133840, 0, 1}, {0x133AE4, 0, 1}, {0x133A02, 0, 1}, {0x133024, 0, 0x1FF},
      {0x133026, 0, 0x1FF}, {0x133000, 0, 0x4E}, {0x133D36, 0, 0xFF}, {0x133D3A, 0, 1}, {0x133E40, 0, 0xD},
      {0x133EC0, 0, 1}, {0x133ED0, 0, 1}, {0x1333C0, 0, 2}, {0x132600, 0, 1}, {0x131300, 0, 1}, {0x131900, 0, 1},
      {0x131600, 0, 1}, {0x131700, 0, 1}, {0x131740, 0, 1}, {0x132200, 0, 1}, {0x133800, 0, 1}, {0x133900, 0, 1},
      {0x133D00, 0, 1}, {0x133A00, 0, 1}, {0x132700, 0, 1}, {0x133E00, 0, 1}, {0x133E80, 0, 1}}},

    {"10-bit pitch rounds down", [](Isp isp) { return Store(isp, 5, kIspPrecision10, 0); },
     {{0x130B40, 0x0101}, {0x130B42, 150}, {0x130B48, 1929}, {0x130B4A, 0x8000 | 1079}, {0x130BB2, 1929},
      {0x130224, 0, 1 << 4}}},
    {"packed, on engine 0", [](Isp isp) { return Store(isp, 16, kIspPrecision10, 1, 1); },
     {{0x130800, 0x0511}, {0x130802, 155}, {0x130808, 482}, {0x1308F2, 5}, {0x130220, 1, 1}, {0x13081A, 64},
      {0x130818, 15 << 8, 0x3F00}}},
    {"a store's request threshold stops at 127", [](Isp isp) { return Store(isp, 2, kIspPrecision10, 0, 0, 200); },
     {{0x130898, 127, 0xFF}}},
    {"the write FIFO for HDR", [](Isp isp) { return DrvIsp_DMA_WdmaFifoConfig(isp, 2); }, {{0x1308FC, 0xC4D8}}},
    {"compression set-up stops it on the first four write DMAs", [](Isp isp) {
         // The compression bits of write DMAs 0 to 3 are bits 4 to 7 of 0x1308F0, so DMA 3 has bit
         // 7, inside the mask 0xF0 that must be clear. DMA 4 has its bit in another register,
         // 0x130BF0, and that one has to survive the set-up.
         return DrvIsp_DMA_FbcEnable(isp, 3, 1) | DrvIsp_DMA_FbcEnable(isp, 4, 1) |
                DrvIsp_DMA_FbcInit(isp, kIspPrecision10);
     },
     {{0x1308F0, 0, 0xF0}, {0x130BF0, 1 << 4, 1 << 4}}},
    {"compressed frames keep their compression", [](Isp isp) {
         return DrvIsp_DMA_FbcEnable(isp, 3, 1) | DrvIsp_DMA_FbcInit(isp, kIspPrecisionCompressed);
     },
     {{0x1308F0, 1 << 7, 1 << 7}}},
    {"a disabled store", [](Isp isp) { return Store(isp, 0, kIspPrecision10, 1) | DrvIsp_RawStorePipeDisable(isp, 0); },
     {{0x130800, 0, 1}, {0x130818, 16, 0xFF}, {0x13081A, 32, 0xFF}, {0x130220, 0, 1}}},
    {"8-bit data is not compressed", [](Isp isp) {
         // Compression is asked for in both calls and overruled by the 8-bit precision. In the
         // mask 0x0220, bit 5 belongs to store 1 and bit 9 to fetch 1, the same bits that the
         // compressed store and the ring fetch expect to be set.
         return DrvIsp_RawStorePitchAddrConfig(isp, 1, 0, 64, 64, kIspPrecision8, BusAddr{0x100000}, 1, 0) |
                DrvIsp_RawFetchPitchAddrConfig(isp, 1, 64, 64, kIspPrecision8, BusAddr{0x100000}, 1, 0, 80, 0);
     },
     {{0x1308F0, 0, 0x0220}}},
    {"a store without frame index ends its ring", [](Isp isp) {
         // Turns the ring on first, so that the clear bit 2 afterwards is the store's doing. The
         // bit sits among read DMA 1's registers although a store clears it, because reader and
         // writer of a ring are switched together.
         DrvIsp_DMA_RingBufferEnable(isp, 1, 1);
         return DrvIsp_RawStorePitchAddrConfig(isp, 1, 0, 64, 64, kIspPrecision8, BusAddr{0x100000}, 0, 0);
     },
     {{0x130A40, 0, 1 << 2}}},
    {"compressed store", [](Isp isp) {
         // Compressed data is counted in units of eight pixels, so 1,920 columns make 240 units
         // and the last is 239. The address 0x1234560 is 0x123456 in units of 16 bytes, split into
         // 0x3456 and 0x12.
         return DrvIsp_RawStorePitchAddrConfig(isp, 1, 1, 1920, 1080, kIspPrecision12, BusAddr{0x1234560}, 1, 1);
     },
     {{0x130840, 0x0600}, {0x130848, 239}, {0x1308F0, 0x20}, {0x130850, 0x3456}, {0x13085E, 0x12}, {0x130846, 0x10}}},
    {"no buffer", [](Isp isp) { return DrvIsp_RawStorePipeUpdateAddr(isp, 9, BusAddr{0}); }, {{0x134852, 0x8000}}},
    {"ring fetch", [](Isp isp) {
         // The pitch of 1,936 bytes is 121 units of 16. The 1,921 columns need 241 units of eight,
         // numbered up to 240, and the ring is 1082 / 4 = 270 lines after rounding down.
         return DrvIsp_RawFetchPitchAddrConfig(isp, 1, 1921, 1082, kIspPrecision10, BusAddr{0x1234560}, 1, 1, 1936, 16);
     },
     {{0x130A40, 0x0600}, {0x130A42, 121}, {0x130A44, 270}, {0x130A48, 240}, {0x130A4C, 2}, {0x130A66, 0x12},
      {0x1308F0, 0x200}}},
    {"a fetch keeps what it is not given", [](Isp isp) {
         // Fills the threshold, burst and trigger mode with values that the second fetch leaves
         // out or may not change. They have to be in the registers before the second call, which
         // is why the result is held in a variable.
         const s32 first = Fetch(isp, {.autoMode = 1, .autoTriggerMode = 3, .requestThreshold = 20, .burstNumber = 40});
         return first |
                Fetch(isp, {.ycOrder = 1, .autoMode = 0x100, .vsyncLine = 7, .vsyncFromLine = 1, .autoTriggerMode = 5});
     },
     {{0x130A18, 40 << 8 | 20}, {0x130222, 3, 0xF}, {0x130A00, 0x3, 0x13}, {0x130814, 7}, {0x130228, 0x6, 0x7},
      {0x130220, 0, 0x22}}},
    // Ids 1 to 3 name the pipe whose format the fetch sets; pipe 0 keeps its own.
    {"a fetch for another pipe", [](Isp isp) {
         // Pipe 1's trigger mode has bits 4 to 7 of 0x130222 and stops at 15, so 20 becomes 0xF0.
         // Merely cutting 20 to four bits would have given 0x40.
         return Fetch(isp, {.bayerOrder = kIspBayerBg, .autoMode = 1, .autoTriggerMode = 20}, 1) |
                Fetch(isp, {.bayerOrder = kIspBayerBg}, 3);
     },
     {{0x130222, 0xF0, 0xFF}, {0x130228, 0, 0x0300}}},
    {"stopping pipe 0's fetch leaves pipe 1 fetching",
     [](Isp isp) { return Fetch(isp, {.pack = 1}) | DrvIsp_RawFetchPipeDisable(isp, 0); },
     {{0x130220, 1 << 5, 0x22}, {0x130A00, 0, 1}}},
    {"read DMAs without the double buffer", [](Isp isp) { return DrvIsp_DMA_DoubleBuffEnable(isp, 0, 0); },
     {{0x130A00, 1 << 6, 1 << 6}, {0x130A40, 1 << 6, 1 << 6}}},
    {"read-DMA limits", [](Isp isp) {
         return DrvIsp_DMA_FbdFrameWidth(isp, 0, 5000) | DrvIsp_DMA_RingBufferSetSize(isp, 1, 9000);
     },
     {{0x130A34, 4095}, {0x130A44, 8191}}},
    {"write DMA 5 rings with read DMA 1", [](Isp isp) { return DrvIsp_DMA_RingBufferEnable(isp, 5, 1); },
     {{0x130A40, 1 << 2, 1 << 2}, {0x130A00, 0, 1 << 2}}},
    {"the read trigger's reset releases 3DNR", [](Isp isp) { return DrvIsp_DMA_ResetRdmaTrigger(isp); },
     {{0x130210, 0xA, 0xA}, {0x130A00, 0, 1 << 15}}},
    {"third plane follows the second", [](Isp isp) { return Output(isp, kIspExtWdmaYuv, kIspExtWdmaYuv420Planar); },
     {{0x130C4A, 0x20}, {0x130C50, 640 * 480 / 4 / 8}, {0x130C52, 0x40}, {0x130C44, 1}, {0x130C40, 0x8000}}},
    {"4:2:2 in two planes", [](Isp isp) { return Output(isp, kIspExtWdmaYuv, kIspExtWdmaYuv422SemiPlanar); },
     {{0x130C44, 2, 7}, {0x130C40, 0x8000, 0xC000}, {0x130C50, 0x9600}, {0x130C52, 0x20}, {0x130C98, 1280},
      {0x130C80, 0x3C3C}, {0x130C82, 124, 0xFF}, {0x130C46, 0x3434}, {0x130C7A, 0x3434}, {0x130C94, 5},
      {0x130C96, 480}, {0x130CA0, 0, 1 << 4}}},
    {"4:2:2 in three planes", [](Isp isp) { return Output(isp, kIspExtWdmaYuv, kIspExtWdmaYuv422Planar); },
     {{0x130C44, 4, 7}, {0x130C50, 0x4B00}, {0x130C52, 0x40}}},
    {"four bytes a pixel", [](Isp isp) { return Output(isp, kIspExtWdmaYuv, kIspExtWdmaFourBytes); },
     {{0x130C44, 0, 7}, {0x130C40, 0x8000, 0xC000}, {0x130CA0, 1 << 4, 1 << 4}, {0x130C98, 0}}},
    {"a cropped YUV output from the second tap", [](Isp isp) {
         IspExtWdmaConfig config = OutputConfig(kIspExtWdmaYuv, kIspExtWdmaYuv420SemiPlanar);
         config.cropEnable = config.outputFlag = 1;
         config.cropX = 8, config.cropY = 4, config.cropWidth = 320, config.cropHeight = 240;
         return DrvIsp_ExtWdmaActConfig(isp, config);
     },
     {{0x133EA2, 8}, {0x133EA4, 319}, {0x133EA6, 4}, {0x133EA8, 239}, {0x133EA0, 3, 7}, {0x133E20, 1 << 10, 1 << 10}}},
    // The crop window is set, but not switched on.
    {"stopping the YUV output clears its second tap", [](Isp isp) {
         IspExtWdmaConfig config = OutputConfig(kIspExtWdmaYuv, kIspExtWdmaYuv420SemiPlanar);
         // The crop is not enabled, only described. That is why 0x133EA0 ends as 2, whereas the
         // cropped output above ends as 3: bit 0 is the switch for the window.
         config.outputFlag = 1;
         config.cropX = 8, config.cropY = 4, config.cropWidth = 320, config.cropHeight = 240;
         return DrvIsp_ExtWdmaActConfig(isp, config) | DrvIsp_ExtWdmaActDisable(isp, kIspExtWdmaYuv, 0);
     },
     {{0x133E20, 0, 1 << 10}, {0x130C40, 0, 0x8000}, {0x133EA0, 2, 7}}},
    {"a YUV output left off sets nothing up", [](Isp isp) {
         IspExtWdmaConfig config = OutputConfig(kIspExtWdmaYuv, kIspExtWdmaYuv420Planar);
         // An output that is not enabled is no failure. The driver answers 0 and returns without
         // writing the format or the pitch.
         config.enable = 0;
         return DrvIsp_ExtWdmaActConfig(isp, config);
     },
     {{0x130C44, 0, 7}, {0x130C98, 0}, {0x130C40, 0, 0x8000}}},
    {"packed output", [](Isp isp) { return Output(isp, kIspExtWdmaYuv, 9); }, {{0x130C98, 640}, {0x130C40, 0xC000}}},
    {"IR output", [](Isp isp) { return Output(isp, kIspExtWdmaIr, 0); },
     {{0x130BC0, 0x0081}, {0x130BC2, 40}, {0x130BC4, 479}, {0x130302, 1}, {0x131800, 0x20}, {0x130224, 0x1000},
      {0x130BD8, 15 << 8 | 11, 0x3FFF}, {0x130BDA, 32, 0xFF}, {0x130BE0, 2, 2}}},
    {"a tap of the Bayer pipe runs by itself", [](Isp isp) {
         IspExtWdmaConfig config = OutputConfig(kIspExtWdmaRawDenoised, 0);
         config.autoMode = 1;
         return DrvIsp_ExtWdmaActConfig(isp, config);
     },
     {{0x130BC0, 0x0291}, {0x131800, 0, 0x20}}},
    {"stopping the IR output leaves the YUV one", [](Isp isp) {
         return Output(isp, kIspExtWdmaYuv, kIspExtWdmaYuv420SemiPlanar) | Output(isp, kIspExtWdmaIr, 0) |
                DrvIsp_ExtWdmaActDisable(isp, kIspExtWdmaIr, 0);
     },
     {{0x130C40, 0x8000, 0x8000}, {0x130BC0, 0, 1}}},

    {"3DNR", [](Isp isp) {
         IspDnrConfig config{.width = 1920, .height = 1080, .bayerOrder = kIspBayerBg, .historyDownscale = 3,
                             .rdmaRequests = 32, .wdmaCycles = 64};
         config.referenceAddr[kIspSecondRing] = BusAddr{0x1234560};
         return DrvIsp_DNREngineInit(isp, 0, &config);
     },
     {{0x132804, 3}, {0x13280A, 1}, {0x132B1A, 192}, {0x132B14, 0x3456}, {0x132CA2, 539}, {0x132CA4, 384},
      {0x132CAA, 32}, {0x132CC4, 8}, {0x132DA8, 62 << 8}, {0x132878, 3, 3}, {0x132B60, 0, 1}}},
    // A down-scale it does not know keeps the history at full width. Wider than 4,095 columns, the size stops there.
    {"8-bit linear 3DNR", [](Isp isp) {
         // The pitches come from the full 4,200 columns and not from the 4,095 at which the size
         // register stops: rounded up, 4200 / 16 = 263, 4200 / 8 = 525 and 4200 / 32 = 132. Taken
         // from 4,095 the first would be 256.
         const IspDnrConfig config{.width = 4200, .height = 720, .depthMode = kIspDnrDepth8,
                                   .arrangement = kIspDnrLinear, .historyDownscale = 5, .wdmaRequests = 16};
         return DrvIsp_DNREngineInit(isp, 0, &config);
     },
     {{0x132800, 4095}, {0x132804, 0, 3}, {0x13280A, 2, 3}, {0x132878, 0, 3}, {0x132B60, 1, 1}, {0x132B1A, 263},
      {0x132CA4, 525}, {0x132CC4, 132}, {0x132DA4, 525}, {0x132DC4, 132}, {0x132DA6, 16, 0xFF}}},
    {"an unknown 3DNR depth is refused", [](Isp isp) {
         const IspDnrConfig config{.width = 1920, .height = 1080, .depthMode = 1};
         // The refusal is turned into 0, as the accepted list wants. The case stands there because
         // it checks just the one pitch register; the refused list would demand that no register
         // at all had changed.
         return DrvIsp_DNREngineInit(isp, 0, &config) == -1 ? 0 : -1;
     },
     {{0x132B1A, 0, 0x1FF}}},
    {"on-chip memory ends below 1 MiB", [](Isp isp) { return DrvIsp_IMI_Enable(isp, 1, BusAddr{0x100000}); },
     {{0x1308F0, 0, 1 << 13}, {0x130380, 0, 1}, {0x13280A, 2, 3}}},
    {"on-chip memory", [](Isp isp) { return DrvIsp_IMI_Enable(isp, 1, BusAddr{0xFFFF0}); },
     {{0x1308F0, 1 << 13, 1 << 13}, {0x130380, 1, 1}}},
    // The table's address has no bit 31.
    {"WDR", [](Isp isp) {
         // Without its top bit 0xFFF23450 is 0x7FF23450, which in units of 16 bytes is 0x7FF2345.
         // The low register gets 0x2345 and the high one 0x7FF. The picture size is written as
         // last column and last line.
         return DrvIsp_WDRSetWdrMloadBuffer(isp, BusAddr{0xFFF23450}) | DrvIsp_WDRSetWdrGlobalSize(isp, 1920, 1080) |
                DrvIsp_WDRMultipleFrameEnable(isp, 2);
     },
     {{0x1322FC, 0x2345}, {0x1322FE, 0x7FF}, {0x132216, 1919}, {0x132218, 1079}, {0x132200, 1 << 5, 1 << 5}}},
    {"rotation", [](Isp isp) {
         // Covers the limits and units of one set-up. The 99 read requests stop at 64, 1,921
         // columns at five to a unit are 385, and the fourth address, 0x4567890, is split into
         // 0x6789 and 0x45 after division by 16.
         const IspRotConfig config{.rotation = kIspRotate270, .width = 1921, .bitDepth = 1,
                                   .addr = {BusAddr{0x1234560}, BusAddr{0x2345670}, BusAddr{0x3456780},
                                            BusAddr{0x4567890}},
                                   .rdmaRequests = 99, .rdmaCycles = 48, .ringMode = 1};
         // At 480 MHz, 10,000 us are 4,800,000 cycles, or 4,444 for each of the 1,080 lines. Less
         // the 1,920 pixels that leaves 2,524, and half of it, 1,262, is the blanking. Where
         // nothing is left over, the register gets its least value, 4.
         return DrvIsp_ROTEngineInit(isp, &config) | DrvIsp_ROTSetFramePeriod(isp, 10000, 1080, 1920);
     },
     {{0x130204, 1}, {0x13100A, 1}, {0x131026, 385}, {0x131038, 64}, {0x13103A, 48}, {0x131006, 0x31}, {0x131000, 1},
      {0x131022, 1262}, {0x131010, 0x3456}, {0x131012, 0x12}, {0x13101C, 0x6789}, {0x13101E, 0x45}}},
    // The mirror ahead of the engine, and the order it reads in: 0 in turn, 1 against it, 2 flipped.
    // 8-bit frames are read eight columns to a unit.
    {"a quarter turn", [](Isp isp) { return Rotate(isp, kIspRotate90); },
     {{0x130204, 0, 1}, {0x13100A, 0, 3}, {0x131000, 1, 1}, {0x131038, 1, 0x7F}, {0x131008, 1, 3}, {0x131026, 240}}},
    {"a half turn", [](Isp isp) { return Rotate(isp, kIspRotate180); }, {{0x130204, 1, 1}, {0x13100A, 2, 3}}},
    {"a mirror needs no rotation engine", [](Isp isp) { return Rotate(isp, kIspRotateMirror); },
     {{0x130204, 1, 1}, {0x13100A, 0, 3}, {0x131000, 0, 1}, {0x130208, 0, 1 << 4}}},
    {"a flip", [](Isp isp) { return Rotate(isp, kIspRotateFlip); },
     {{0x130204, 0, 1}, {0x13100A, 2, 3}, {0x131000, 1, 1}, {0x130208, 1 << 4, 1 << 4}}},
    {"a transpose", [](Isp isp) { return Rotate(isp, kIspRotateTranspose); }, {{0x130204, 0, 1}, {0x13100A, 1, 3}}},
    {"an anti-transpose", [](Isp isp) { return Rotate(isp, kIspRotateAntiTranspose); },
     {{0x130204, 1, 1}, {0x13100A, 0, 3}}},
    {"an unknown direction or depth is refused", [](Isp isp) {
         // The first call has both an unknown direction and an unknown depth, the second only the
         // depth, so the second shows that a bad depth alone is enough.
         return Rotate(isp, kIspRotateAntiTranspose + 1, 2) == -1 && Rotate(isp, kIspRotate90, 2) == -1 ? 0 : -1;
     },
     {{0x131008, 0, 3}, {0x131026, 0, 0x3FF}}},
    // 1,000 us at 480 MHz is 444 cycles a line, fewer than the line has pixels.
    {"a frame too short for its lines", [](Isp isp) { return DrvIsp_ROTSetFramePeriod(isp, 1000, 1080, 1920); },
     {{0x131022, 4}}},
    {"a stopped clock leaves the line blanking",
     [](Isp isp) { return DrvIsp_SetClockRate(0) | DrvIsp_ROTSetFramePeriod(isp, 10000, 1080, 1920); },
     {{0x131022, 0}}},
    {"rotation stopped", [](Isp isp) {
         const IspRotConfig config{.rotation = kIspRotate270, .width = 1920, .height = 1080, .ringMode = 1};
         return DrvIsp_ROTEngineInit(isp, &config) | DrvIsp_ROTEngineDeInit(isp);
     },
     {{0x130204, 0, 1}, {0x13100A, 0, 3}, {0x131000, 0, 1}, {0x131006, 0, 0x71}, {0x130208, 0, 1 << 4}}},
    {"upright needs no rotation engine", [](Isp isp) {
         const IspRotConfig config{.rotation = kIspRotateNone, .width = 1920, .height = 1080};
         return DrvIsp_ROTEngineInit(isp, &config);
     },
     {{0x131000, 0, 1}, {0x130208, 0, 1 << 4}}},
    {"the noise estimate runs the rotation engine without its ring", [](Isp isp) {
         const IspRotConfig rotation{.rotation = kIspRotate270, .width = 1920, .height = 1080, .ringMode = 1};
         const IspNeConfig upright{.enable = 1};
         return DrvIsp_ROTEngineInit(isp, &rotation) | DrvIsp_NE_EngineInit(isp, nullptr, &upright);
     },
     {{0x131006, 0, 0x71}, {0x130208, 1 << 4, 1 << 4}, {0x131050, 1 << 4, 1 << 4}}},
    {"motion without rotation has no buffers", [](Isp isp) {
         // The address is given but no rotation, and the address registers are expected to stay 0.
         // The engine itself is still switched on.
         const IspMotionConfig motion{.enable = 1, .addr = {BusAddr{0x3450000}}};
         return DrvIsp_MotionEngineInit(isp, &motion);
     },
     {{0x131060, 0}, {0x131062, 0}, {0x131050, 1, 1}}},
    {"motion of one frame and its second buffer", [](Isp isp) {
         // The second buffer is entry 4 of the list, not entry 1. Its 0x4560000 becomes 0x6000 and
         // 0x45. The read requests of 99 stop at 64, and the write requests, which are not given,
         // come out as the least count, 1.
         const IspMotionConfig motion{.enable = 1, .rotation = kIspRotate90,
                                      .wdmaCycles = 5, .rdmaRequests = 99, .rdmaCycles = 7,
                                      .addr = {BusAddr{0x3450000}, {}, {}, {}, BusAddr{0x4560000}}};
         return DrvIsp_MotionEngineInit(isp, &motion);
     },
     {{0x131060, 0x5000}, {0x131062, 0x34}, {0x131064, 0x6000}, {0x131066, 0x45}, {0x131050, 1, 1},
      {0x131072, 1, 0x7F}, {0x131074, 5}, {0x131076, 64, 0x7F}, {0x131078, 7}}},
    {"motion stopped", [](Isp isp) {
         const IspMotionConfig motion{.enable = 1, .rotation = kIspRotate90};
         return DrvIsp_MotionEngineInit(isp, &motion) | DrvIsp_MotionEngineDeInit(isp);
     },
     {{0x131050, 0, 1}}},
    {"3DNR stopped", [](Isp isp) { return DrvIsp_DNREngineEnable(isp, 0, 1) | DrvIsp_DNREngineDeInit(isp); },
     {{0x132806, 0, 1}, {0x132600, 0, 1}}},
    {"3DNR's first frame", [](Isp isp) {
         const IspMotionConfig motion{.enable = 1};
         return DrvIsp_MotionEngineInit(isp, &motion) | DrvIsp_DNREngineSoftwareResetFor1stFrame(isp, 0, 1);
     },
     {{0x132808, 1, 1}, {0x131050, 0, 1}, {0x132600, 1, 1}, {0x132622, 0, 0x3F}}},
    {"3DNR's reset is a pulse", [](Isp isp) { return DrvIsp_DNREngineSoftwareResetFor1stFrame(isp, 0, 0); },
     {{0x130210, 2, 2}}},
    {"3DNR memory bus", [](Isp isp) { return DrvIsp_DNRMIUSel(isp, 0, 2); }, {{0x132B02, 0xA000, 0xF000}}},
    {"rotation keeps the noise estimate off", [](Isp isp) {
         const IspNeConfig upright{.enable = 1}, rotated{.enable = 1, .rotation = kIspRotate90};
         return DrvIsp_NE_EngineInit(isp, nullptr, &upright) | DrvIsp_NE_EngineInit(isp, nullptr, &rotated);
     },
     {{0x131050, 0}}},
    // It answers whether the mask is in force.
    {"an input mask waits for the double buffer",
     [](Isp isp) { return DrvIsp_SetIspInputMask(isp, 0, 1, 0) == 1 ? 0 : -1; },
     {{0x13021C, 1, 1}, {0x130218, 0, 3 << 13}}},
    {"pipe 2 has no input mask", [](Isp isp) {
         // No register is listed for this case, so the answers are the whole check: setting the
         // mask reports it as not in force, and reading it back gives 0.
         return DrvIsp_SetIspInputMask(isp, 2, 1, 1) == 0 && DrvIsp_GetIspInputMask(isp, 2) == 0 ? 0 : -1;
     },
     {}},
    // A VIF channel is masked in each of the four groups; there are four channels to a group.
    {"a VIF channel masked in every group", [](Isp isp) {
         // The call answers the mask from before, 0 in both cases. The value 0x1FF is cut to 0xFF.
         // Channel 2 lies at 0x130414, two bytes to a channel, so channel 4 would be 0x130418, and
         // that has to stay 0. Read back, bit 2 is set in all four groups, hence 0x4444.
         const s32 previous = DrvIsp_Vif_InputMask(isp, 2, 0x1FF) | DrvIsp_Vif_InputMask(isp, 4, 1);
         return previous == 0 && DrvIsp_Vif_GetInputMask(isp) == 0x4444 ? 0 : -1;
     },
     {{0x130414, 0xFF}, {0x130714, 0xFF}, {0x130418, 0}, {0x130718, 0}}},
    {"the frame check can mask idle", [](Isp isp) { return DrvIsp_EnableIrq(isp, kIspIrqCheckFrame, 0); },
     {{0x130250, 0x2A3F | 1 << 10}}},
    {"unmasking one source masks the others", [](Isp isp) {
         return DrvIsp_MaskCmdqIrq(isp, kIspCmdqFetchDone, false) | DrvIsp_MaskCmdqIrq(isp, kIspCmdqFrameEnd, false);
     },
     {{0x1303A0, 0xFFFD}, {0x1302A0, 0xFFFF}, {0x1302A8, 0xFFFF}, {0x1303A8, 0xFFFF}}},
    {"masking all", [](Isp isp) {
         constexpr u32 kOneOfEach = kIspCmdqFrameEnd | kIspCmdqExtWdmaDone | kIspCmdqFetchDone;
         return DrvIsp_MaskCmdqIrq(isp, kOneOfEach, false) | DrvIsp_MaskCmdqIrq(isp, kOneOfEach, true);
     },
     {{0x1302A0, 0xFFFF}, {0x1302A8, 0xFFFF}, {0x1303A0, 0xFFFF}, {0x1303A8, 0xFFFF}}},
    // Its place holds the reset mark.
    {"there is no fence 10", [](Isp isp) {
         const s32 set = DrvIsp_SetDebugFenceID(isp, 10, 0x77);
         // Reading fence 10 gives 0 although its register holds the mark, so the range check has
         // to sit in the reading call as well as in the setting one.
         return set | (DrvIsp_GetDebugFenceID(isp, 10) == 0 ? 0 : -1);
     },
     {{0x1302F4, kIspFenceMark}}},
};

// Each must fail before it has changed a register.
const Case kRefused[] = {
    {"small AE window", [](Isp isp) { return Ae(isp, {.height = 256, .width = 319}); }},
    {"AE window 255 lines high", [](Isp isp) { return Ae(isp, {.height = 255, .width = 320}); }},
    {"AE window that wraps", [](Isp isp) { return Ae(isp, {.x = 0xFFFFFF00, .height = 256, .width = 320}); }},
    {"AWB window that wraps", [](Isp isp) { return Awb(isp, {}, {.y = 0xFFFFFFF0, .height = 40, .width = 60}); }},
    {"AWB window 59 wide", [](Isp isp) { return Awb(isp, {}, {.height = 40, .width = 59}); }},
    {"AWB window 39 lines high", [](Isp isp) { return Awb(isp, {}, {.height = 39, .width = 60}); }},
    {"too many AWB blocks", [](Isp isp) { return Awb(isp, {.blocksAcross = 129}, {.height = 1080, .width = 1920}); }},
    {"too many AWB rows", [](Isp isp) { return Awb(isp, {.blocksDown = 91}, {.height = 1080, .width = 1920}); }},
    {"histogram of 119 columns", [](Isp isp) { return Histogram(isp, 119, 5); }},
    {"histogram of 4 lines", [](Isp isp) { return Histogram(isp, 120, 4); }},
    {"AF window 16", [](Isp isp) { return Af(isp, {0, 0, 100, 100}, 16); }},
    {"AF window 16 read", [](Isp isp) { IspAfWindow window; return DrvIsp_GetAfWin(isp, &window, 16); }},
    {"inverted AF window", [](Isp isp) { return Af(isp, {102, 0, 100, 100}, 0); }},
    {"AF matrix without rows", [](Isp isp) { return DrvIsp_SetAfROIMode(isp, kIspAfMatrix, 0); }},
    {"AWB tap 1", [](Isp isp) { return DrvIsp_AWB_SourceSelect(isp, 1); }},
    {"AWB tap 7", [](Isp isp) { return DrvIsp_AWB_SourceSelect(isp, 7); }},
    {"no list of areas", [](Isp isp) {
         u8 base[16];
         // Joined with & and not |: -1 has all bits set, so the result is -1 only if all three
         // calls refuse. With | a single refusal would hide two calls that accept a null list.
         return DrvIsp_GetStatisBufInfo(isp, nullptr) & DrvIsp_CopyStatisBufInfo(isp, nullptr) &
                DrvIsp_BufferPtrAssign(isp, base, nullptr);
     }},
    {"no statistics buffer", [](Isp isp) { return DrvIsp_AWB_SwitchHwBuffForHdrPipe(isp, 0); }},
    {"store precision 8", [](Isp isp) { return Store(isp, 0, 8, 0); }},
    {"fetch precision 5", [](Isp isp) {
         const IspRawFetchConfig config{.width = 64, .height = 64, .precision = 5};
         return DrvIsp_RawFetchPipeConfig(isp, 0, &config);
     }},
    {"store address", [](Isp isp) { return DrvIsp_RawStorePitchAddrConfig(isp, 0, 1, 64, 64, 1, BusAddr{1u << 31}, 0, 0); }},
    {"fetch address", [](Isp isp) {
         // Addresses have to stay below 2 GiB, and this is the first one beyond. Here it is
         // refused, unlike the WDR table's address, which loses its top bit and is accepted.
         return DrvIsp_RawFetchPitchAddrConfig(isp, 0, 64, 64, 1, BusAddr{1u << 31}, 0, 0, 80, 0);
     }},
    {"output address", [](Isp isp) { return Output(isp, kIspExtWdmaIr, 0, 1u << 31); }},
    {"no handle to enable a check", [](Isp) { return DrvIsp_EnableIrq(nullptr, kIspIrqCheckFrame, 1); }},
    {"a third frame address", [](Isp isp) {
         // A DMA has two frame addresses, numbered 0 and 1, so 2 is the first that does not exist.
         // The & demands that the write and the read side both refuse it.
         return DrvIsp_WdmaUpdateBaseAddrEx(isp, 0, BusAddr{0x100000}, 2) &
                DrvIsp_RdmaUpdateBaseAddrEx(isp, 0, BusAddr{0x100000}, 2);
     }},
    {"slot 7", [](Isp isp) { return DrvIsp_RegisterCallback(isp, 7, [](void*, u32) {}, nullptr); }},
    {"no handle for the noise estimate", [](Isp) {
         // The buffers are real, so the null handle is the only reason left for the call to fail.
         IspNoiseStatistics statistics;
         const std::array<u16, 288> area{};
         return DrvIsp_DNRReadIQNoiseEst(nullptr, 0, &statistics, area.data());
     }},
    {"no buffer for the defog statistics", [](Isp isp) { return DrvIsp_WDRReadDefogStatic(isp, nullptr); }},
};
// clang-format on

TEST(IspSettings, ReachTheirRegisters) {
    for (const Case& test : kAccepted) {
        // A new board and rig for each case, so that no case inherits registers from the one
        // before and a register the call leaves alone still has its power-on value. The rig has to
        // be declared after the board: its destructor still uses the board, and locals are
        // destroyed in reverse order.
        Board board;
        IspRig isp(board);
        EXPECT_EQ(test.call(isp), 0) << test.name;
        for (const auto [address, value, mask] : test.registers) {
            // The address goes into the message in hex because many cases list a dozen registers
            // or more, and the name alone would not tell which one is off.
            EXPECT_EQ(isp.Register(address) & mask, value) << test.name << ", at " << std::hex << address;
        }
    }
}

// One rig serves for the whole list, which works because a refused call must leave no trace. If
// one does change a register, the cases after it fail the comparison too, so the first name
// reported is the one to look at.
TEST(IspSettings, ARefusedOneChangesNothing) {
    Board board;
    IspRig isp(board);
    // Taken once, after power-on, and declared without a reference, so it is a copy that later
    // register writes cannot alter.
    const auto before = board.chip.registers.Snapshot();
    for (const Case& test : kRefused) {
        EXPECT_EQ(test.call(isp), -1) << test.name;
        EXPECT_EQ(board.chip.registers.Snapshot(), before) << test.name;
    }
    // Counters asked for by a number out of range read as 0 and not as an error. The index
    // kIspCountAlwaysOne is the last one that exists and answers 1 without any interrupt.
    EXPECT_EQ(DrvIsp_GetFrameDoneIrqsCnt(32), 0u);
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountAlwaysOne), 1u);
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountAlwaysOne + 1), 0u);
    EXPECT_EQ(DrvIsp_GetClockRateByIdx(8), 0u);
}

// Each kind of extra output takes its write-mux source: kinds 0 and 1 source 0, 2 to 8 sources 1 to 7, 9 source 0 and
// 10 source 3, as kind 4; an unknown kind source 0. Kind 7 is the YUV engine's and leaves the mux. Of the source, the
// chip keeps only whether it is the IR one, 7, so each kind starts from the opposite, and the others are read from the
// driver's routing.
TEST(IspSettings, EachExtraOutputTakesItsWriteSource) {
    constexpr u32 kIrSource = 7;
    // Indexed by kind. The 6 in the place of kind 7 is never compared with the driver's answer; it
    // only has to differ from the IR source, so that this kind starts from IR as well.
    constexpr u32 kSourceOfKind[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 3};
    EXPECT_EQ(isp::WriteSourceOf(99), 0u);
    for (u32 kind = 0; kind < std::size(kSourceOfKind); ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        if (kind != kIspExtWdmaYuv) {
            EXPECT_EQ(isp::WriteSourceOf(kind), kSourceOfKind[kind]);
        }
        Board board;
        IspRig isp(board);
        // Picks the starting state opposite to the expected one. Kind 8 goes to source 7 and so
        // starts from a source that is not IR; the others start from IR. A call that leaves the
        // mux alone would then be noticed.
        const bool wasIr = kSourceOfKind[kind] != kIrSource;
        ASSERT_EQ(Output(isp, wasIr ? kIspExtWdmaIr : kIspExtWdmaRawDenoised, 0), 0);
        ASSERT_EQ(isp.Register(0x130302) & 1, wasIr ? 1u : 0u);
        // The YUV kind needs a format it knows, while the others are set up with 0.
        ASSERT_EQ(Output(isp, kind, kind == kIspExtWdmaYuv ? kIspExtWdmaYuv420SemiPlanar : 0), 0);
        if (kind == kIspExtWdmaYuv) {
            // The YUV kind started from IR, so a bit that is still 1 shows that the mux was left
            // alone. The second check makes sure that the output was set up at all and did not
            // just return early.
            EXPECT_EQ(isp.Register(0x130302) & 1, 1u);
            EXPECT_EQ(isp.Register(0x130C40) & 0x8000, 0x8000u);
        } else {
            EXPECT_EQ(isp.Register(0x130302) & 1, kSourceOfKind[kind] == kIrSource ? 1u : 0u);
        }
    }
}

// What a register image has switched on stays off until the next image, whatever the last session left.
TEST(IspSettings, ResumeStartsFromAKnownState) {
    Board board;
    IspRig isp(board);
    // One enable bit in each of ten registers. The rig has already resumed once, so they are poked
    // in afterwards, as a session before might have left them, and the second resume has to clear
    // them.
    const std::map<u32, u16> kLeftOn = {{0x131200, 1}, {0x131300, 1}, {0x131900, 1}, {0x131600, 1}, {0x131740, 1},
                                        {0x133800, 1}, {0x131D80, 1}, {0x130A00, 1}, {0x130A40, 1}, {0x130302, 1}};
    for (const auto& [address, bits] : kLeftOn) {
        board.chip.registers.Poke(address, bits);
    }
    // Cleared beforehand so that bit 3, found set at the end, must have been written by the resume
    // and is not left from the rig's own start.
    board.chip.registers.Poke(0x130228, 0);
    ASSERT_EQ(DrvIsp_Resume(), 0);
    for (const auto& [address, bits] : kLeftOn) {
        EXPECT_EQ(isp.Register(address) & bits, 0u) << std::hex << address;
    }
    EXPECT_EQ(isp.Register(0x130228) & 1 << 3, 1u << 3);  // format conversion 7: its low bit
}

// Packed depths go four pixels to a unit, from the top bit; any other depth is stored as 16 bits.
TEST(IspSettings, ARawStorePacksWhatItCan) {
    // A line of 1,930 pixels: its pitch in 16-byte units, and the last unit the engine counts.
    const struct {
        // A packed line is widened until it fills whole 16-byte units. At 10 bits 64 pixels fill
        // five units, so 1,930 becomes 1,984 and 1984 / 64 * 5 = 155. At 12 bits 32 pixels fill
        // three, so 1,952 gives 183. Groups of four pixels number 483, the last being 482;
        // compressed data goes eight to a unit, and the last is 241.
        u32 precision, pack, stored, packedAtMsb, pitch, lastUnit;
    } kCases[] = {{kIspPrecision8, 1, kIspPrecision8x4, 1, 121, 482},
                  {kIspPrecision10, 1, kIspPrecision10x4, 1, 155, 482},
                  {kIspPrecision12, 1, kIspPrecision12x4, 1, 183, 482},
                  {kIspPrecisionCompressed, 1, kIspPrecisionCompressed, 1, 121, 241},
                  {kIspPrecision16, 1, kIspPrecision16x4, 0, 242, 482},
                  {kIspPrecision12x4, 1, kIspPrecision16x4, 0, 242, 482},
                  {kIspPrecision8, 0, kIspPrecision8, 0, 121, 1929},
                  {kIspPrecision16, 0, kIspPrecision16, 0, 242, 1929},
                  {kIspPrecision12, 0, kIspPrecision12, 0, 180, 1929}};
    for (const auto& test : kCases) {
        SCOPED_TRACE(testing::Message() << test.precision << (test.pack ? " packed" : ""));
        Board board;
        IspRig isp(board);
        // Not const, because the driver replaces the precision with the one it really stores, and
        // the comparison below reads it from here.
        IspRawStoreConfig config{.width = 1930, .height = 64, .precision = test.precision, .pack = test.pack};
        ASSERT_EQ(DrvIsp_RawStorePipeConfig(isp, 2, &config), 0);
        EXPECT_EQ(config.precision, test.stored);
        // Store 2 has the upper byte of 0x1308F2. The two low bits of that byte are those of the
        // stored precision and the third says that pixels are packed from the top. For 10 bits
        // packed the first store's byte reads 5: 1 for the precision and 4 for the packing.
        EXPECT_EQ(isp.Register(0x1308F2) >> 8 & 0x7, (test.stored & 3) | test.packedAtMsb << 2);
        EXPECT_EQ(isp.Register(0x130882), test.pitch);
        EXPECT_EQ(isp.Register(0x130888), test.lastUnit);
    }
}

// Only the HDR store is reset when it is set up.
TEST(IspSettings, TheHdrStoreStartsFromReset) {
    for (const u32 id : {0, 1, 2}) {
        SCOPED_TRACE(id);
        Board board;
        IspRig isp(board);
        // Both bounds are the same address, so one control register is followed: 0x130840 for
        // store 1. The trace has to be requested before the set-up and held by reference, since
        // the list is to grow with the writes that come after.
        const auto& writes = board.chip.registers.Trace(0x130800 + 0x40 * id, 0x130800 + 0x40 * id);
        IspRawStoreConfig config{.width = 64, .height = 64, .precision = kIspPrecision8};
        ASSERT_EQ(DrvIsp_RawStorePipeConfig(isp, id, &config), 0);
        // Counts the writes in which bit 15 goes up, not the state at the end. The reset is raised
        // and dropped again, so a look at the final register would miss it.
        EXPECT_EQ(
            std::ranges::count_if(writes, [](const sim::RegisterWrite& write) { return write.Rising() >> 15 & 1; }),
            id == 1 ? 1 : 0);
    }
}

TEST(IspSettings, FocusFiltersComeBackAsTheyWereSet) {
    Board board;
    IspRig isp(board);
    IspInOutConfig channel = BayerChannel(1920, 1080);
    // Two filters whose values differ in each field, so that swapped fields or filters show up
    // when they are read back.
    channel.af.preFilter = {{{1, {0, 1, 2, 3}, 2}, {0, {3, 2, 1, 0}, 1}}};
    DrvIsp_3A_StatisticConfig(isp, &channel);
    // The set-up fills the default filters into the channel. Checking one of them guards against
    // comparing two blocks that are both merely zero.
    ASSERT_EQ(channel.af.filterAttr.extra[3].iir.a2, 529);

    IspAfConfig read;
    // Clears the padding bytes as well as the fields, which matters because memcmp further down
    // compares the raw bytes of the structures.
    std::memset(&read, 0, sizeof read);
    DrvIsp_GetAfFilterAttr(isp, &read.filterAttr);
    DrvIsp_GetAfFilterSq(isp, &read.filterSq);
    DrvIsp_GetAfPreFilter(isp, &read.preFilter);
    EXPECT_EQ(std::memcmp(&read.filterAttr, &channel.af.filterAttr, sizeof read.filterAttr), 0);
    EXPECT_EQ(std::memcmp(&read.preFilter, &channel.af.preFilter, sizeof read.preFilter), 0);
    EXPECT_THAT(read.filterSq.curveStep, testing::ElementsAreArray(channel.af.filterSq.curveStep));
    EXPECT_THAT(read.filterSq.curveValue, testing::ElementsAreArray(channel.af.filterSq.curveValue));
}

TEST(IspSettings, TheNoiseEstimateIsSortedByMeasure) {
    Board board;
    IspRig isp(board);
    std::array<u16, 288> area;
    // Each word holds its own position, 0 to 287, so a value found in the result tells directly
    // which word of the area it was taken from.
    std::ranges::generate(area, [word = 0]() mutable { return word++; });
    // This value and the register poked next are not part of the area, yet have to turn up as the
    // last two words of the result, at bytes 510 and 508.
    DrvIsp_SaveDebugValue(isp, 0xBEEF);
    board.chip.registers.Poke(0x1321FC, 0xCAFE);
    IspNoiseStatistics statistics;
    ASSERT_EQ(DrvIsp_DNRReadIQNoiseEst(isp, 0, &statistics, area.data()), 0);

    // The last channel of bin 1 is words 40 to 47.
    std::array<u16, 256> words;
    // The result is looked at as plain words, so that byte offsets can be checked and not just
    // field names. The array has 512 bytes, which the structure must not exceed.
    std::memcpy(words.data(), &statistics, sizeof statistics);
    // Keys are byte offsets into the result, values are positions in the area. A channel has eight
    // words and a bin three channels, so 288 words are 12 bins and bin 1 is words 24 to 47. Seven
    // words that stand side by side in the area end up spread over three groups of offsets, one
    // for each kind of measure.
    for (const auto& [byte, value] : std::map<u32, u32>{{338, 40},
                                                        {364, 41},
                                                        {366, 42},
                                                        {410, 43},
                                                        {436, 44},
                                                        {438, 45},
                                                        {482, 46},
                                                        {504, 0},
                                                        {508, 0xCAFE},
                                                        {510, 0xBEEF}}) {
        EXPECT_EQ(words[byte / 2], value) << byte;
    }
}

// The camera core sizes its memory requests by the DRAM type, and refuses what the pipe cannot take. The motion map
// reads with 64 on any DRAM, yet reads the id as the other counts do, which the debug log shows.
TEST(IspSettings, WhatTheChipTakes) {
    Board board;
    IspRig isp(board);
    u32 widest = 0;
    // 4,208 is the widest line that fits and 4,209 the first that does not. The limit is also
    // handed back through the pointer.
    EXPECT_EQ(DrvIsp_CheckLineBufferCapability(4208, &widest), 1u);
    EXPECT_EQ(widest, 4208u);
    EXPECT_EQ(DrvIsp_CheckLineBufferCapability(4209, &widest), 0u);
    EXPECT_EQ(DrvIsp_CheckRotationCapability(7), 1u);
    EXPECT_EQ(DrvIsp_CheckRotationCapability(8), 0u);

    // The DRAM id compared below is a debug message, so it would not reach the log at a lower
    // level.
    IspLogSetEn(kIspLogDebug, true);
    const struct {
        u32 dram, width, height;
        std::array<u8, 4> requests;  // fetch threshold and burst, store threshold and burst
        u32 rotation;
    } kCases[] = {
        {1, 1280, 720, {40, 40, 30, 64}, 64}, {1, 1280, 1080, {64, 64, 30, 64}, 64},
        {1, 1920, 720, {64, 64, 30, 64}, 64}, {0, 1920, 720, {0, 0, 16, 32}, 32},
        {2, 1280, 720, {0, 0, 16, 32}, 32},   {3, 1920, 720, {0, 0, 16, 32}, 32},
    };
    for (const auto& test : kCases) {
        SCOPED_TRACE(testing::Message() << "DRAM " << test.dram << ", " << test.width << "x" << test.height);
        // The DRAM type lies from bit 2 of this register upwards, so type 1 is written as 4.
        board.chip.registers.Poke(0x101202, test.dram << 2);
        std::array<u8, 4> requests{};
        // For DRAM type 1 both sides have to be small to get by with 40: 1280x720 does, while
        // 1280x1080 and 1920x720 each need 64. For the other types the call still answers the type
        // but gives 0 for both counts.
        EXPECT_EQ(DrvIsp_RDMA_GetMiuReqParam(test.width, test.height, &requests[0], &requests[1]), test.dram);
        // The sizes are passed as 0, as the expected store counts differ by DRAM type only: 30 and
        // 64 for type 1, otherwise 16 and 32.
        EXPECT_EQ(DrvIsp_WDMA_GetMiuReqParam(0, 0, 0, &requests[2], &requests[3]), test.dram);
        EXPECT_EQ(requests, test.requests);
        EXPECT_EQ(DrvIsp_ROT_GetMiuReqNum(), test.rotation);
        // Throws away what the calls above have logged, so that the next reading of the log holds
        // the message of the motion map's call alone.
        board.TakeLog();
        EXPECT_EQ(DrvIsp_MotionRdmaGetMiuReqNum(), 64u);
        EXPECT_EQ(board.TakeLog(), sim::Format("DRAM ID = 0x%02x\n", test.dram));
    }
    board.chip.registers.Poke(0x1120F0, 0x1234);
    EXPECT_EQ(DrvIsp_GetVpeCmdqFenceId(), 0x1234);
}

TEST(IspSettings, BufferSizes) {
    Board board;
    IspDnrConfig config{.width = 1920, .height = 1080, .depthMode = kIspDnrDepth8};
    EXPECT_EQ(DrvIsp_3DNR_CalRefBufSize(&config), 2'211'840u);
    // The history takes half a byte for each pixel: 1920 * 1080 / 2 = 1,036,800.
    EXPECT_EQ(DrvIsp_3DNR_CalHistBufSize(&config), 1'036'800u);
    // Assigns a whole new configuration, so the 8-bit depth from above goes back to its default
    // and does not carry over.
    config = {.width = 1920, .height = 1080, .arrangement = kIspDnrLinear, .historyDownscale = 1};
    // At the default depth five pixels take eight bytes, so a line of 1,920 is 384 * 8 = 3,072
    // bytes, or 192 units of 16. This is the same 192 that the 3DNR set-up writes as its pitch.
    EXPECT_EQ(DrvIsp_3DNR_CalRefBufSize(&config), 1080u * 192 * 16);
    EXPECT_EQ(DrvIsp_3DNR_CalHistBufSize(&config), 1080u * 31 * 16);
    EXPECT_EQ(DrvIsp_MotionCalBufSize(2048, 1080), 5u * 9 * 16384);
    EXPECT_EQ(DrvIsp_GetCmdqBuffSizePerFrame(), 32768u);
    EXPECT_EQ(DrvIsp_NE_CalBufSize(), 576u);
    EXPECT_EQ(DrvIsp_IMI_ReservedSize(), 92160u);
    EXPECT_EQ(DrvIsp_IMI_GetWidthLimit(), 2560u);
}

}  // namespace
}  // namespace vemo::test

#include "vif/drv/commands.h"

#include <algorithm>

#include "base/math.h"
#include "base/page_writer.h"
#include "base/registers.h"
#include "base/text_command.h"
#include "base/time.h"
#include "vif/drv/ring.h"
#include "vif/input.h"

namespace vemo::vif {
namespace {

VifRect RectAt(const Arguments& arguments, size_t first) {
    const auto side = [&](size_t offset) { return static_cast<u16>(arguments.Number(first + offset)); };
    return {side(0), side(1), side(2), side(3)};
}

void ConfigureGroup(const Arguments& arguments) {
    constexpr Bits kHsyncPolarity = Bit(0);
    constexpr Bits kVsyncPolarity = Bit(1);
    constexpr Bits kClockPolarity = Bit(2);
    const u32 group = arguments.Number(1);
    const u32 polarities = arguments.Number(6);
    const VifGroupAttr attr{
        .interfaceMode = arguments.Number(2),
        .multiplexMode = arguments.Number(3),
        .hdrMode = arguments.Number(4),
        .clockEdge = arguments.Number(5),
        .vsyncPolarity = kVsyncPolarity.Get(polarities),
        .hsyncPolarity = kHsyncPolarity.Get(polarities),
        .clockPolarity = kClockPolarity.Get(polarities),
    };
    CamOsPrintf("Group=%u, Intf=%u, Multiplexing=%u, HDR=%u, ClkEdge=%u, PinPol=%u\n", group, attr.interfaceMode,
                attr.multiplexMode, attr.hdrMode, attr.clockEdge, polarities);
    Vemo_VIF_GroupSetConfig(group, &attr, nullptr);
}

template <int (*enable)(u32), int (*disable)(u32)>
void Switch(const Arguments& arguments) {
    const u32 id = arguments.Number(1);
    const u32 on = arguments.Number(2);
    CamOsPrintf("Dev=%u, En=%u\n", id, on);
    (on != 0 ? enable : disable)(id);
}

void SetExternalMclk(const Arguments& arguments) {
    constexpr u32 kSetting = 2;
    CamOsPrintf("Group=%u\n", arguments.Number(1));
    Vemo_VIF_SetMclk(arguments.Number(1), kSetting);
}

void ConfigureDevice(const Arguments& arguments) {
    const u32 device = arguments.Number(1);
    const u32 order = arguments.Number(2);
    const u32 bits = arguments.Number(3);
    const VifDevAttr attr{
        .crop = RectAt(arguments, 4), .pixelFormat = kVifPixelBayerFirst + order, .precision = PrecisionOfBits(bits)};
    CamOsPrintf("Dev=%u, PixFmt=%u, DataPrc=%u, CropX=%u, CropY=%u, CropW=%u, CropH=%u\n", device, order, bits,
                attr.crop.x, attr.crop.y, attr.crop.width, attr.crop.height);
    Vemo_VIF_DevSetConfig(device, &attr);
}

void ConfigurePipe(const Arguments& arguments) {
    const u32 device = arguments.Number(1);
    const u32 pipe = arguments.Number(2);
    const VifPipeAttr attr{.enable = arguments.Number(3), .downSample = arguments.Number(4)};
    CamOsPrintf("Dev=%u, Pipe=%u, PipeEnable=%u, DNSample_EN=%u\n", device, pipe, attr.enable, attr.downSample);
    Vemo_VIF_PipeSetConfig(device, pipe, &attr);
}

void ConfigurePipePort(const Arguments& arguments) {
    constexpr std::array<VifPixelFormat, 5> kOutputFormats = {
        kVifPixelYuyv, kVifPixelBayerFirst + 2, kVifPixelBayerFirst + 1, kVifPixelBayerFirst, kVifPixelBayerFirst + 3};
    const u32 pipe = arguments.Number(1);
    const u32 port = arguments.Number(2);
    const u32 format = arguments.Number(4);
    const u32 width = arguments.Number(11);
    const u32 height = arguments.Number(12);
    const VifPortAttr attr{
        .enable = arguments.Number(3),
        .compress = arguments.Number(5),
        .crop = RectAt(arguments, 6),
        .outputHeight = port != 0 ? height : 0,
        .outputWidth = port != 0 ? width : 0,
        .workMode = arguments.Number(10),
        .pixelFormat = kOutputFormats[format < kOutputFormats.size() ? format : 0],
    };
    CamOsPrintf(
        "pipe=%u, port=%u, Port_EN=%u, OutPixFormat=%u, DmaFbcEnable=%u, Crop_x=%d, Crop_y=%u, Crop_width=%u, "
        "Crop_height=%u, VifPipeWorkMode=%u, Output_W=%u, Output_H=%u\n",
        pipe, port, attr.enable, format, attr.compress, attr.crop.x, attr.crop.y, attr.crop.width, attr.crop.height,
        attr.workMode, width, height);
    Vemo_VIF_PortSetConfig(pipe, port, &attr);
}

void MaskInput(const Arguments& arguments) {
    CamOsPrintf("Dev=%u, mask=%u\n", arguments.Number(1), arguments.Number(2));
    Vemo_VIF_InputMask(arguments.Number(1), arguments.Number(2));
}

void TraceRing(const Arguments& arguments) {
    CamOsPrintf("Pipe=%u, En=%u\n", arguments.Number(1), arguments.Number(2));
    VIFPipeDbgSetEn(arguments.Number(1), arguments.Number(2) != 0);
}

const char* Verdict(bool passed) {
    return passed ? "PASS" : "FAIL";
}

void WatchChannel(u32 channel, u32 fpsX1000, PageWriter& report) {
    constexpr u32 kToleranceUs = 300;
    VifIntInfo before{};
    VifIntInfo after{};
    VifChannelInfo input{};
    DrvVif_IntGet(channel, &before);
    CamOsMsSleep(kMsPerSecond);
    DrvVif_IntGet(channel, &after);
    HalVif_GetInfo(channel, &input);

    const u32 fps = fpsX1000 / 1000;
    const u32 expectedUs = kUsPerSecond * 1000 / fpsX1000;
    report.Printf("Test FrameStart interrupt@FPS%d %s\n", fps, Verdict(after.frameStarts != before.frameStarts));
    report.Printf("Check frame accuracy @Fps%d %s\n", fps,
                  Verdict(AbsDiff(expectedUs, after.frameIntervalNs / kNsPerUs) < kToleranceUs));
    report.Printf("Check input image dimension @FPS%d %s\n", fps,
                  Verdict(input.pixelCount >= input.cropWidth && input.lineCount >= input.cropHeight));
}

void SelfTest(const Arguments& arguments) {
    constexpr size_t kReportBytes = 1024;
    const u32 channel = arguments.Number(1);
    const u32 fpsX1000 = arguments.Number(3);
    CamOsPrintf("Chn=%u, OutputFile=%.*s\n", channel, VEMO_TEXT_ARGS(arguments[2]));
    const Buffer<char> text(kReportBytes);
    if (!text || channel >= kChannelCount || fpsX1000 == 0) {
        return;
    }
    PageWriter report(text.Span());
    WatchChannel(channel, fpsX1000, report);
    VifFileOpen(arguments[2]).Write({reinterpret_cast<const u8*>(text.data()), report.Length()});
}

struct Command {
    std::string_view keyword;
    void (*run)(const Arguments& arguments);
};

constexpr Command kCommands[] = {
    // GROUP INTERFACE MULTIPLEX HDR CLOCK-EDGE POLARITIES
    {"groupcfg", ConfigureGroup},
    // GROUP ON
    {"groupen", Switch<Vemo_VIF_GroupEnable, Vemo_VIF_GroupDisable>},
    // GROUP
    {"mclk_ext", SetExternalMclk},
    // DEVICE BAYER-ORDER BITS X Y WIDTH HEIGHT
    {"devcfg", ConfigureDevice},
    // DEVICE ON
    {"deven", Switch<Vemo_VIF_DevEnable, Vemo_VIF_DevDisable>},
    // DEVICE PIPE ON DOWN-SAMPLE
    {"pipecfg", ConfigurePipe},
    // PIPE PORT ON FORMAT COMPRESS X Y WIDTH HEIGHT WORK-MODE OUT-WIDTH OUT-HEIGHT
    {"portcfg", ConfigurePipePort},
    // DEVICE BAYER-ORDER BITS WIDTH HEIGHT
    {"qframe", QueueNewFrame},
    // DEVICE FILE
    {"dqframe", DequeueFrameToFile},
    // DEVICE BAYER-ORDER BITS WIDTH HEIGHT HEX-PHYSICAL-ADDRESS
    {"qframe_cus_buf", QueueFrameAtAddress},
    // DEVICE
    {"dqframe_cus_buf", DequeueFrame},
    // ID HEX-SIZE
    {"alloc_buf", AllocateNumberedBuffer},
    // ID
    {"free_buf", FreeNumberedBuffer},
    // DEVICE BAYER-ORDER BITS WIDTH HEIGHT ID
    {"qframe_buf", QueueNumberedBuffer},
    // DEVICE MASK
    {"mask", MaskInput},
    // CHANNEL FILE FPS-X1000
    {"autotest", SelfTest},
    // RING ON
    {"pdbg", TraceRing},
};

}  // namespace

void DrvVifUt(const char* line) {
    // Root may write any line as often as it likes.
    VEMO_PRINT_LIMITED("[%s] , arg=%s\n", __func__, line);
    const Arguments arguments(line);
    const Command* command = std::ranges::find(kCommands, arguments[0], &Command::keyword);
    if (command != std::end(kCommands)) {
        command->run(arguments);
    }
}

File VifFileOpen(std::string_view path) {
    constexpr u32 kMode = 0644;
    char terminated[kLongestTextCommand + 1];
    CopyText(path, terminated, sizeof terminated);
    return {terminated, CAM_FS_O_RDWR | CAM_FS_O_CREAT, kMode};
}

}  // namespace vemo::vif

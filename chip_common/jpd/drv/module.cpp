// Start-up and shutdown, and the class device with its clock node.
#include "base/log.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "jpd/drv/device.h"
#include "module/steps.h"

using namespace vemo;
using namespace vemo::jpd;

namespace {

constexpr u32 kDeviceNumber = CAM_MKDEV(250, 251);
constexpr u32 kClockRatesHz[] = {432'000'000, 384'000'000, 320'000'000, 288'000'000, 172'800'000, 240'000'000};

constinit u32 gClockSettingHz = kDefaultClockHz;
constinit Slot<ClassDevice> gClassDevice;

void ShowClock(PageWriter& page) {
    VEMO_PRINT_LIMITED("Now JPDclk = %d\n", gClockSettingHz);
    page.Printf("======================== JPD All Clk Msg ========================\n");
    for (const u32 rate : kClockRatesHz) {
        page.Printf(" %d\n", rate);
    }
}

// "0 clk=RATE".
std::optional<u32> ParseClockCommand(std::string_view text) {
    Tokeniser words(text, " ", Tokeniser::EmptyWords::Kept);
    const std::optional<s64> id = ParseLeadingNumber(words.Next().value_or(""));
    Tokeniser assignment(words.Rest(), "=", Tokeniser::EmptyWords::Kept);
    const bool namesClock = assignment.Next().value_or("").starts_with("clk");
    const std::optional<s64> rate = ParseLeadingNumber(assignment.Rest());
    return id == 0 && namesClock && rate ? std::optional(static_cast<u32>(*rate)) : std::nullopt;
}

int StoreClock(std::string_view text) {
    const std::optional<u32> rate = ParseClockCommand(text);
    if (!rate) {
        OneMessage<128> usage;
        usage.Append("echo [id] [clk=xxx] >jpdclk\nclk=\n");
        for (const u32 known : kClockRatesHz) {
            usage.Printf(" %d\n", known);
        }
        VEMO_PRINT_LIMITED("%s", usage.CStr());
    } else if (*rate != 0) {
        gClockSettingHz = *rate;
        DrvJpdOsSetClk(*rate, Printer::kLimited);
        VEMO_PRINT_LIMITED("[JPDMODULE] jpd set %d clk success.\n", *rate);
    }
    return 0;
}

constexpr Attribute kAttributes[] = {{"jpdclk", kReadWrite, ShowClock, StoreClock}};

void DrvJPDSysfsInit(CamDevice* device) {
    AddFiles(device, kAttributes);
}

}  // namespace

int DrvJPDModuleInit() {
    if (!gClassDevice) {
        ClassDevice& device = gClassDevice.Emplace("jpd");
        device.UseUnreservedNumber(kDeviceNumber);
        device.Create({}, "jpd_class");
        DrvJPDSysfsInit(device.Device());
    }
    const DeviceNode node = DeviceNode::Find("velq,njpd");
    if (!node) {
        CamOsPrintf("[JPDMODULE] Get Device mode Fail!!\n");
    }
    return DrvJPDOsSetDeviceNode(node);
}

void DrvJPDModuleExit() {
    CamOsPrintf("[JPDMODULE] %s\n", __func__);
    gClassDevice.Reset();
    DestroyDevicesAtUnload();
    ReleaseNodeClocks();
}

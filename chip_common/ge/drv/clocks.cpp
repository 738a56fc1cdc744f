/*
 * Keeps the clocks of one device-tree node and sets their rate, both for the driver and for a
 * sysfs file. DrvGeOsSetDeviceNode has to come first, since without a node there are no clocks to
 * set. The node and its clocks are shared state under gClockLock, which the public functions take
 * and the helpers expect to be held.
 */
#include "ge/drv/clocks.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/page_writer.h"
#include "base/sync.h"
#include "base/tokeniser.h"

namespace vemo::ge {
namespace {

constexpr u32 kMostClocks = 8;
// Printed as a hint by the file and its usage text; a rate that is being set is not compared with
// this list.
constexpr u32 kSelectableRatesHz[] = {216'000'000, 172'800'000, 144'000'000, 320'000'000,
                                      384'000'000, 432'000'000, 240'000'000};

// The sysfs file comes here without the engine's lock.
constinit Mutex gClockLock;
constinit DeviceNode gpGeDeviceNode;
constinit Slot<std::array<Clock, kMostClocks>> gClocks;
// Changes only through the sysfs file, so rates set by other callers do not show up here.
constinit s32 gChosenRate = kMemoryClockRate;

u32 ClockCount() {
    // Without a node this is 0 and the loops over the clocks do nothing. A node with ten clocks
    // has its first eight used, which is all the array holds.
    return gClocks ? std::min(gpGeDeviceNode.ClockCount(), kMostClocks) : 0;
}

bool StartClock(u32 index, u32 rate) {
    Clock& clock = (*gClocks)[index];
    // A clock is acquired on first use and then kept, so later rate changes skip this step.
    if (!clock && !clock.Acquire(gpGeDeviceNode, index)) {
        return false;
    }
    if (rate == kMemoryClockRate) {
        clock.SelectParent(0);
    } else {
        clock.SetRate(rate);
    }
    clock.On();
    return true;
}

void check_geclk_show(PageWriter& page) {
    if (gChosenRate == kMemoryClockRate) {
        page.Printf("GE Now_clk equal miu clk\n");
    } else {
        page.Printf("GE Now_clk %d\n", gChosenRate);
    }
    page.Printf("======================== GE Clk Msg ========================\n");
    for (const u32 rate : kSelectableRatesHz) {
        page.Printf("  %u\n", rate);
    }
}

void PrintUsage() {
    OneMessage<160> usage;
    usage.Append("echo [id] [clk=xxx] >geclk\nclk=\n 0 (->clk_miu)\n");
    for (const u32 rate : kSelectableRatesHz) {
        usage.Printf(" %u\n", rate);
    }
    usage.Append(" 172800000\n");
    VEMO_PRINT_LIMITED("%s", usage.CStr());
}

// "ID clk=RATE", of which the id is not used.
int check_geclk_store(std::string_view text) {
    // From "0 clk=216000000" this drops "0", then splits the rest at "=" into "clk" and
    // "216000000".
    Tokeniser afterId(text, " ", Tokeniser::EmptyWords::Kept);
    afterId.Next();
    Tokeniser assignment(afterId.Rest(), "=", Tokeniser::EmptyWords::Kept);
    if (!assignment.Next().value_or("").starts_with("clk")) {
        PrintUsage();
        return 0;
    }
    Tokeniser value(assignment.Rest(), " ", Tokeniser::EmptyWords::Kept);
    const auto rate = static_cast<s32>(ParseLeadingNumber(value.Next().value_or("")).value_or(0));
    if (rate != 0) {
        gChosenRate = rate;
        DrvDeOsSetClk(rate, Printer::kLimited);
        VEMO_PRINT_LIMITED("Geclk %d success \n", rate);
    }
    return 0;
}

constexpr Attribute kFiles[] = {{"geclk", kReadWrite, check_geclk_show, check_geclk_store}};

}  // namespace

bool DrvGeOsSetDeviceNode(DeviceNode node) {
    const Guard guard(gClockLock);
    // Setting the same node again keeps the clocks already acquired. A different one drops them,
    // and an empty node leaves the slot empty.
    if (node.Native() != gpGeDeviceNode.Native()) {
        gpGeDeviceNode = node;
        gClocks.Reset();
        if (node) {
            gClocks.Emplace();
        }
    }
    return static_cast<bool>(node);
}

void DrvDeOsSetClk(u32 rate, Printer printer) {
    const Guard guard(gClockLock);
    for (u32 index = 0; index < ClockCount(); ++index) {
        if (!StartClock(index, rate)) {
            VEMO_PRINT(printer, "[%s] Fail to get clk!\n", __func__);
        }
    }
}

bool DrvGeOsSetClkOn() {
    const Guard guard(gClockLock);
    CamOsPrintf(VEMO_RED("%s %d num_parents:%d\n"), __func__, __LINE__, ClockCount());
    for (u32 index = 0; index < ClockCount(); ++index) {
        if (!StartClock(index, kMemoryClockRate)) {
            VEMO_ERROR("Fail to get [Ge] %s\n", gpGeDeviceNode.ClockName(index));
            return false;
        }
    }
    // Having no clocks at all counts as failure too.
    return ClockCount() != 0;
}

bool DrvGeOsSetClkOff() {
    CamOsPrintf(VEMO_RED("%s %d num_parents:%d\n"), __func__, __LINE__, 0);
    return false;
}

void DrvGeSysfsInit(CamDevice* device) {
    AddFiles(device, kFiles);
}

}  // namespace vemo::ge

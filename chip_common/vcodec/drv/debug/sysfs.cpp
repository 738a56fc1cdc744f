// A write that is refused is reported in the log, and still counts as taken.
#include "vcodec/drv/debug/sysfs.h"

#include "base/log.h"
#include "base/math.h"
#include "base/tokeniser.h"
#include "vcodec/drv/debug/ramlog.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/drv/platform/firmware_loader.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/hal/bridge.h"

namespace vemo::vcodec {
namespace {

// Handlers here turn text read from and written to small control files into changes of log levels,
// encoder tuning, firmware UART routing and clock rates. A read handler prints the current values
// into a page; its write partner parses the text, checks it and applies it. Tuning works on live
// channels under gtVencProcMutex, while the clock handlers share the platform's clockFiles lock.
// venc_sys_init has to run before the firmware log asks venc_sys for a directory, and
// venc_sys_deinit takes that directory down before the log's own state.
constexpr LogRow kLog = LogRow::Sys;

constexpr u16 kOwnerOnly = 0600;
constexpr size_t kMostTokenChars = 31;
constexpr size_t kMostTagChars = 8;
constexpr size_t kMostWordChars = 127;
constexpr u32 kPllStepHz = 16'000'000;
// A whole multiple of the step, 1,024,000,000, so the unsigned countdown in VenClockShow lands
// exactly on 0 after 64 targets. Any other top would step past 0 and wrap.
constexpr u32 kPllTopHz = 64 * kPllStepHz;

// Both directories live in one slot, so resetting gNodes destroys them together.
struct Nodes {
    SysfsDirectory controls;
    ProcDirectory records;
};

constinit Slot<Nodes> gNodes;

// Prints pairs in the form that ven_log_filter_set accepts, so a line that was read can be edited
// and written back.
void ven_log_filter_get(PageWriter& page) {
    for (const VenLogFilter& filter : ven_log_filters) {
        page.Printf("%s:%d ", filter.tag, filter.level);
    }
}

// Applies one tag:level pair and answers false when it is malformed or its tag is unknown.
bool ApplyLogToken(std::string_view token) {
    const size_t colon = token.find(':');
    // A missing colon gives npos, which is larger than kMostTagChars, so this one test also covers
    // it. The tag must have 1 to 8 characters.
    if (token.size() > kMostTokenChars || colon == 0 || colon > kMostTagChars) {
        return false;
    }
    const std::string_view tag(token.data(), colon);
    token.remove_prefix(colon + 1);
    const std::optional<s64> asked = ParseLeadingNumber(token);
    if (!asked) {
        return false;
    }
    // Levels outside the range are pulled to the nearest end rather than refused. The clamp works
    // on 64 bits, so a huge number cannot wrap in the cast.
    const auto level = static_cast<s32>(std::clamp<s64>(*asked, kLogError, kLogDebug));
    for (VenLogFilter& filter : ven_log_filters) {
        if (tag == "all" || tag == filter.tag) {
            filter.level = level;
        }
        // A named tag ends the search at its match, whereas "all" matches no early exit here and
        // runs on through the remaining filters.
        if (tag == filter.tag) {
            return true;
        }
    }
    if (tag != "all") {
        VEN_NODE_ERROR(kLog, "unknown tag --> %.*s", VEMO_TEXT_ARGS(tag));
    }
    return tag == "all";
}

int ven_log_filter_set(std::string_view text) {
    Tokeniser tokens(text);
    while (const std::optional<std::string_view> token = tokens.Next()) {
        // The first bad token ends the write, but the tokens before it stay applied.
        if (!ApplyLogToken(*token)) {
            VEN_NODE_ERROR(kLog, "illegal format");
            break;
        }
    }
    return 0;
}

// Returns a reference into the config that belongs to the channel's standard, so the same choice
// serves both printing and changing the value.
u32& BlockRateControlOf(const EncChannel& channel) {
    return channel.IsH264() ? channel.config->h264Mblv : channel.config->h265Mblv;
}

void venc_param_get(PageWriter& page) {
    const VencDevice* device = VEMO_VENC_Get_GDev();
    if (device == nullptr) {
        VEN_NODE_ERROR(kLog, "venc_param_get with NULL device");
        return;
    }
    // Held across both channel walks, and the same mutex that venc_param_set holds while it
    // changes these values.
    Guard guard(gtVencProcMutex);
    page.Append("\n/****dev param****/\n");
    page.Printf("minqpscaling_[forkhe]_[forkfe]\nminqpscaling_%d_%d\n", g_kheMinqpScaling, g_kfeMinqpScaling);
    page.Append("\n/****per chn param****/\nhvsqp_[chnId]_[enable/disable]_[level]\n");
    device->ForEachChannel<EncChannel>([&](const EncChannel& channel) {
        page.Printf("hvsqp_%d_%d_%d\n", channel.u8CtxId, channel.config->hvsQpEnable, channel.config->hvsQpLevel);
    });
    page.Append("\nmblv_[chnId]_[enable/disable]\n");
    device->ForEachChannel<EncChannel>(
        [&](const EncChannel& channel) { page.Printf("mblv_%d_%d\n", channel.u8CtxId, BlockRateControlOf(channel)); });
    page.Append("\n");
}

// Reads the numbers that follow a name and an underscore; all must be there.
template <typename... Numbers>
bool ScanAfter(std::string_view name, std::string_view word, Numbers&... numbers) {
    // Drops the name and its underscore, so "hvsqp_2_1_3" leaves "2_1_3", read as channel 2,
    // enable 1, level 3. The min keeps a bare name from being cut beyond its end.
    word.remove_prefix(std::min(name.size() + 1, word.size()));
    // Empty words are kept so that in "2__3" the 3 does not move up into the place of the missing
    // number.
    return Tokeniser(word, "_", Tokeniser::EmptyWords::Kept).Scan(Radix::Decimal, numbers...) == sizeof...(numbers);
}

// The range is checked on the signed 64-bit number before it becomes an index. An out-of-range
// number and an empty slot both come back as null.
EncChannel* ChannelAt(const VencDevice& device, s64 number) {
    return number >= 0 && number < kMaxInstances ? static_cast<EncChannel*>(device.channels[number].Load()) : nullptr;
}

bool ApplyTuning(const VencDevice& device, std::string_view word) {
    const auto names = [&](std::string_view name) { return word.find(name) != word.npos; };
    s64 number = 0;
    u32 first = 0;
    u32 second = 0;
    if (names("hvsqp")) {
        // Nothing is changed unless all three numbers were read and the channel exists.
        EncChannel* channel = ScanAfter("hvsqp", word, number, first, second) ? ChannelAt(device, number) : nullptr;
        if (channel != nullptr) {
            channel->Change(channel->config->hvsQpEnable, first, kChangeRateControl);
            channel->Change(channel->config->hvsQpLevel, second, kChangeRateControl);
        }
        return channel != nullptr;
    }
    if (names("mblv")) {
        EncChannel* channel = ScanAfter("mblv", word, number, first) ? ChannelAt(device, number) : nullptr;
        if (channel != nullptr) {
            channel->Change(BlockRateControlOf(*channel), first, kChangeRateControl);
        }
        return channel != nullptr;
    }
    if (names("minqpscaling")) {
        if (!ScanAfter("minqpscaling", word, first, second)) {
            return false;
        }
        // Same order as venc_param_get prints them: "minqpscaling_4_6" stores 4 in the first and 6
        // in the second.
        g_kheMinqpScaling = first;
        g_kfeMinqpScaling = second;
    }
    return true;
}

int venc_param_set(std::string_view text) {
    const VencDevice* device = VEMO_VENC_Get_GDev();
    if (device == nullptr) {
        VEN_NODE_ERROR(kLog, "venc_param_set with NULL device");
        return 0;
    }
    // Only the first word of a write is used.
    const std::string_view word = Tokeniser(text).Next().value_or("");
    // Taken before the channel is looked up and kept until its values are changed, so both happen
    // under one hold.
    Guard guard(gtVencProcMutex);
    if (word.size() > kMostWordChars || !ApplyTuning(*device, word)) {
        VEN_NODE_ERROR(kLog,
                       "plz use check venc_param_get input format & valid chnId\n             your input argv:%.*s",
                       static_cast<int>(std::min(word.size(), kMostWordChars)), word.data());
    }
    return 0;
}

void venc_sys_fw_log_get(PageWriter& page) {
    const bool on = FirmwareUartPadsPresent() && g_hw_uart_enable && FirmwareUartRouted();
    page.Append(on ? "venc_fw uart is enabled.\n" : "venc_fw uart is disabled.\n");
}

int venc_sys_fw_log_set(std::string_view text) {
    if (!FirmwareUartPadsPresent()) {
        return 0;
    }
    const std::optional<s64> number = ParseLeadingNumber(text);
    if (!number) {
        VEN_NODE_WARN(kLog, "illegal enable/disable fw log format");
        return 0;
    }
    // Any number other than 0 switches the log on, negative ones included.
    g_hw_uart_enable = *number != 0;
    // Only a warning: the routing below still goes ahead.
    if (g_hw_uart_enable && !FirmwareUartPadsMuxed()) {
        VEN_NODE_WARN(kLog,
                      "pad mux not be enabled for uart2, please check padmux.dtsi OR try #reg_w 3f 56 0C temporarily");
    }
    RouteFirmwareUart(g_hw_uart_enable);
    return 0;
}

// The three clock files share these, and each file's messages go through `printer`, its own limit.
template <ClockIndex kIndex>
void VenClockShow(PageWriter& page, Printer printer) {
    VencPlatformCtx& platform = *PlatformContext();
    const Clock& clock = platform.clocks[kIndex];
    if (!clock) {
        VEN_ERROR_THROUGH(printer, kLog, "venc_attr=%p venc_dev=%p clock=%p clk_hw=%p.", gNodes.Get(), &platform,
                          &clock, clock.Native());
        return;
    }
    // Keeps VenClockStore from changing the rates while they are listed.
    Guard guard(platform.clockFiles);
    const ClockRate& rates = platform.rates[kIndex];
    // A current rate of 0 means none is recorded, and ChosenRate supplies the one to mark.
    const u32 inUse = rates.current != 0 ? rates.current : ChosenRate(kIndex);
    const auto offer = [&](u32 rate) {
        if (rate > 1 && rate <= rates.maximum) {
            page.Printf(" %d%s\n", rate, rate == inUse ? " <--" : "");
        }
    };

    CamClk* pll = platform.useVideoPll ? VideoPllOf(platform, kIndex) : nullptr;
    u32 previous = 0;
    for (u32 target = kPllTopHz; pll != nullptr && target != 0; target -= kPllStepHz) {
        // Neighbouring targets may round to the same rate, which is then offered once: if 1024 MHz
        // and 1008 MHz both gave 1000 MHz, the second is skipped. The exchange updates previous on
        // each pass.
        if (const u32 rate = CamClkRoundRate(pll, target); std::exchange(previous, rate) != rate) {
            offer(rate);
        }
    }
    for (u32 parent = 0; const std::optional<u32> rate = clock.ParentRate(parent); ++parent) {
        // The video PLL's own parent entry is left out when its rates were already listed by the
        // loop above.
        if (pll == nullptr || parent != VideoPllIndex(kIndex)) {
            offer(*rate);
        }
    }
}

template <ClockIndex kIndex>
int VenClockStore(std::string_view text, Printer printer) {
    const std::optional<s64> rate = ParseLeadingNumber(text);
    if (!rate) {
        return 0;
    }
    VencPlatformCtx& platform = *PlatformContext();
    Guard guard(platform.clockFiles);
    // Tested under the lock; once the device is initialised, the rate is left alone and only a
    // message is printed.
    if (VEMO_VENC_Get_GDev()->b_vpuInit) {
        VEN_ERROR_THROUGH(printer, kLog, "venc dev created, no support set clk, pls set before createdev");
    } else {
        // Clamped before narrowing, so -5 becomes 1 instead of a huge unsigned rate.
        venc_clock_init(kIndex, platform, static_cast<u32>(std::clamp<s64>(*rate, 1, kMaxClockHz)));
    }
    return 0;
}

void ven_clock_get(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    VenClockShow<kCoreClock>(page, printer);
}

int ven_clock_set(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return VenClockStore<kCoreClock>(text, printer);
}

void ven_clock_2ndpu_get(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    VenClockShow<kControlClock>(page, printer);
}

int ven_clock_2ndpu_set(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return VenClockStore<kControlClock>(text, printer);
}

void ven_clock_axi_get(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    VenClockShow<kBusClock>(page, printer);
}

int ven_clock_axi_set(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return VenClockStore<kBusClock>(text, printer);
}

constexpr Attribute kControls[] = {
    {"log_ctrl", kOwnerOnly, ven_log_filter_get, ven_log_filter_set},
    {"venc_param_ctrl", kOwnerOnly, venc_param_get, venc_param_set},
    {"fw_log_ctrl", kOwnerOnly, venc_sys_fw_log_get, venc_sys_fw_log_set},
    {"ven_clock", kOwnerOnly, ven_clock_get, ven_clock_set},
    {"ven_clock_2nd", kOwnerOnly, ven_clock_2ndpu_get, ven_clock_2ndpu_set},
    {"ven_clock_axi", kOwnerOnly, ven_clock_axi_get, ven_clock_axi_set},
};

}  // namespace

void venc_sys_init() {
    Nodes& nodes = gNodes.Emplace();
    // If the directory cannot be made, no files are added; either failure is only logged and setup
    // carries on.
    if (!nodes.controls.Create("venc") || !nodes.controls.Add(kControls)) {
        VEN_ERROR(kLog, "sysfs_create_files venc fail");
    }
    nodes.records.Create("venc");
}

void venc_sys_deinit() {
    // This order matters: the ramlog file sits in the controls directory when there is one, and
    // its handlers use the state that ramlog_release_sysfs destroys.
    gNodes.Reset();
    ramlog_release_sysfs();
}

// The pointer leads into gNodes, so it must not be kept past venc_sys_deinit. On null, the ramlog
// code makes a directory of its own.
SysfsDirectory* venc_sys() {
    return gNodes && gNodes->controls ? &gNodes->controls : nullptr;
}

}  // namespace vemo::vcodec

// /sys/jpeg: the engine's clock, and the rate control of each context.
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "jpe/drv/context.h"
#include "jpe/drv/nodes.h"

#define RATE_FIELDS "[ctx]_[bitrate]_[initial_delay]_[init_qfactor]_[min_qfactor]_[max_qfactor]_[buf_level]"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jpeg;
constexpr u16 kRootOnly = 0600;

constinit Slot<SysfsDirectory> gDirectory;
constinit JpeDevice* gDevice = nullptr;

void jpe_clock_get(PageWriter& page) {
    const Guard noFire(gDevice->fireLock);
    const Guard guard(gDevice->clocksLock);
    const JpeClocks& clocks = gDevice->clocks;
    const u32 chosen = clocks.rate != 0 ? clocks.rate : jpe_clock;
    for (u32 index = 0; const std::optional<u32> rate = clocks.main.ParentRate(index); ++index) {
        if (*rate > 1) {
            page.Printf(" %d%s\n", *rate, *rate == chosen ? " <--" : "");
        }
    }
}

int jpe_clock_set(std::string_view text) {
    if (const std::optional<s64> wanted = ParseLeadingNumber(text)) {
        const Guard noFire(gDevice->fireLock);
        const Guard guard(gDevice->clocksLock);
        SelectRate(gDevice->clocks, std::max(Saturate<u32>(*wanted), 1u));
    }
    return 0;
}

bool HasConstantBitRate(const JpeContext& context) {
    return context.ops->Quality().mode == RateMode::ConstantBitRate;
}

// Shows what the rate control runs with, which is QPs, though the heading and a write speak of Q-factors.
void jpe_rc_attr_get(PageWriter& page) {
    page.Append("\n/****dev rc param****/\n");
    ForEachContext(*gDevice, [&](const JpeContext& context) {
        if (!HasConstantBitRate(context)) {
            page.Printf("ctx %d rc mod isn't cbr\n", context.id);
            return;
        }
        const JpeEncRcSeq& sequence = context.ops->RateSequence();
        page.Append("\n" RATE_FIELDS "\n");
        page.Printf("%d_%u_%d_%d_%d_%d_%d\n", context.id, sequence.bitRate, sequence.initialDelayMs, sequence.initialQp,
                    sequence.minQp, sequence.maxQp, context.ops->Quality().bufferLevel);
    });
}

void PrintRateUsage() {
    VEN_NODE_ERROR(kLog, "rc params format error");
    VEN_NODE_ERROR(kLog, "rc set fromat : " RATE_FIELDS);
    VEN_NODE_ERROR(kLog, "Eg: 0_20000000_1000_30_1_99_8");
}

int jpe_rc_attr_set(std::string_view text) {
    s64 contextId = 0;
    RateTuning tuning{};
    Tokeniser fields(text, "_", Tokeniser::EmptyWords::Kept);
    if (fields.Scan(Radix::Decimal, contextId, tuning.bitRate, tuning.initialDelayMs, tuning.qFactor, tuning.minQFactor,
                    tuning.maxQFactor, tuning.bufferLevel) == 0) {
        PrintRateUsage();
        return 0;
    }
    bool notConstant = false;
    ForEachContext(*gDevice, [&](JpeContext& context) {
        if (context.id != contextId) {
            return;
        }
        if (HasConstantBitRate(context)) {
            context.ops->Tune(tuning);
        } else {
            notConstant = true;
        }
    });
    // Printed here, so that the count of its dropped lines names this function.
    if (notConstant) {
        VEN_NODE_ERROR(kLog, "ctx %d rc mod isn't cbr", static_cast<int>(contextId));
    }
    return 0;
}

constexpr Attribute kFiles[] = {
    {"jpe_clock", kRootOnly, jpe_clock_get, jpe_clock_set},
    {"jpe_rc", kRootOnly, jpe_rc_attr_get, jpe_rc_attr_set},
};

}  // namespace

void jpe_sys_init(JpeDevice& device) {
    gDevice = &device;
    SysfsDirectory& directory = gDirectory.Emplace();
    if (!directory.Create("jpeg") || !directory.Add(kFiles)) {
        VEN_ERROR(kLog, "sysfs_create_files jpe fail");
    }
}

void jpe_sys_deinit() {
    gDirectory.Reset();
    gDevice = nullptr;
}

}  // namespace vemo::jpe

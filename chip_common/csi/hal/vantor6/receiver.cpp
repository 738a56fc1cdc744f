#include "csi/hal/receiver.h"

#include <algorithm>
#include <array>

namespace vemo::csi {
namespace {

constexpr u32 kReceiversPerKind = 2;
constexpr u32 kBanksPerReceiver = 3;

// A rate's position is its source.
constexpr std::array<u32, 6> kClockRatesKhz = {216000, 240000, 172000, 144000, 86000, 40000};

constinit std::array<u32, kBankCount> gBankAddresses{};
constinit size_t gBanksGiven = 0;
constinit std::array<u8, kPadCount> g_CSILaneSupportNum{};

ByteBank BankAt(u32 entry) {
    return ByteBank::AtAddress(gBankAddresses[entry]);
}

}  // namespace

void HalCsi_RegInit(std::span<const u32> addresses) {
    gBanksGiven = std::min<size_t>(addresses.size(), kBankCount);
    std::copy_n(addresses.begin(), gBanksGiven, gBankAddresses.begin());
}

void HalCsi_RegUninit() {
    gBanksGiven = 0;
}

std::optional<Receiver> ReceiverOf(u32 pad) {
    const bool hasFourLanes = pad < kReceiversPerKind;
    const u32 instance = pad % kReceiversPerKind;
    const u32 first = (hasFourLanes ? kFirstFourLaneBank : kFirstTwoLaneBank) + kBanksPerReceiver * instance;
    const u32 routing = kFirstRoutingBank + instance;
    const u32 lastNeeded = hasFourLanes ? kClockGeneratorBank : routing;
    if (pad >= kPadCount || lastNeeded >= gBanksGiven) {
        return std::nullopt;
    }
    return Receiver{
        .pad = pad,
        .hasFourLanes = hasFourLanes,
        .analog = BankAt(first),
        .digital = BankAt(first + 1),
        .mac = BankAt(first + 2),
        .clockGenerator = BankAt(kClockGeneratorBank),
        .routing = BankAt(routing),
    };
}

void HalCsiSetLaneNum(u32 pad, u8 lanes) {
    if (pad < kPadCount) {
        g_CSILaneSupportNum[pad] = lanes;
    }
}

u8 HalCsiGetLaneNum(u32 pad) {
    return pad < kPadCount ? g_CSILaneSupportNum[pad] : 0;
}

int HalCsiConvertCsiClk(u32 rateKhz, s32* index) {
    const auto* rate = std::ranges::find(kClockRatesKhz, rateKhz);
    const bool known = rate != kClockRatesKhz.end();
    *index = known ? static_cast<s32>(rate - kClockRatesKhz.begin()) : kClockOff;
    return known || rateKhz == 0 ? 0 : -2;
}

}  // namespace vemo::csi

#include "ispmid/hal/registers.h"

#include "base/registers.h"
#include "isp/log.h"

namespace vemo::ispmid {
namespace {

constexpr BusAddr kSecondMemoryUnit{0x80000000};

constexpr u32 kFirstIspAddress = Bank::Number(0x1300).Address();
constexpr u32 kMloadBank = 0x130D;
constexpr u32 kBankShift = 8;
constexpr u32 kReadableAddresses = 0xFFFFFE;

constexpr Bank kTop = Bank::Number(0x1302);
constexpr Reg kPreviousToggle = Reg::AtOffset(0xF8);
constexpr Reg kChannelMarker = Reg::AtOffset(0xFA);
constexpr Reg kToggle = Reg::AtOffset(0xFC);
constexpr Reg kKickCount = Reg::AtOffset(0xFE);
constexpr u16 kChannelMarkerTag = 0xA500;

constexpr CmdqMaskedWrite Marker(Reg reg, u32 value) {
    return {kTop.Address(reg), static_cast<u16>(value), kFullMask};
}

}  // namespace

u32 IspGetRiuAddrBase() {
    return CAM_BUS_BASE;
}

BusAddr GetMiuSelBoundry() {
    return kSecondMemoryUnit;
}

void IspMidRegWM(CmdqInterface* cmdq, u32 bank, u32 index, u16 value, u16 mask) {
    const u32 address = Bank::Number(bank).Address(Reg::AtIndex(index));
    if (cmdq == nullptr) {
        CpuAccess::Write(address, value, mask);
    } else if (cmdq->WriteRegCmdqMask(cmdq, address, value, mask) != 0) {
        ISP_ERROR("cmdq fail!!!!!!!!!!!!\n");
    }
}

u16 IspReadRegWithBankAddr(u32 address) {
    return CpuAccess::Read(address & kReadableAddresses);
}

std::optional<u32> PlaceOfIspRegister(u32 address) {
    const u32 place = Reg::AtOffset(address - kFirstIspAddress).Index();
    return place < kIspRegisterCount ? std::optional(place) : std::nullopt;
}

bool IsMloadRegister(u32 address) {
    return address >> kBankShift == kMloadBank;
}

CmdqMaskedWrite IndexChannelMarker(u32 channel) {
    return Marker(kChannelMarker, kChannelMarkerTag | channel);
}

std::array<CmdqMaskedWrite, 3> IndexKickMarkers(u16 toggle, u16 kicks) {
    return {Marker(kToggle, toggle), Marker(kKickCount, kicks), Marker(kPreviousToggle, ~toggle)};
}

}  // namespace vemo::ispmid

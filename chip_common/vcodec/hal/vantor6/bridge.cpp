#include "vcodec/hal/bridge.h"

#include <algorithm>
#include <optional>

#include <platform/board.h>

#include "base/registers.h"

namespace vemo::vcodec {
namespace {

struct BankInfo {
    u32 index;  // among the node's register ranges
    u32 expectedAddress;
    const char* complaint;
};

constexpr BankInfo kBridgeBank{1, 0xFD2C5200, "neq BRIGE_REG_BASE"};
constexpr BankInfo kUart0Bank{2, 0xFD203C00, "neq HW_UART_0_REG_BASE"};
constexpr BankInfo kUart1Bank{3, 0xFD207800, "neq HW_UART_1_REG_BASE"};
constexpr BankInfo kControlBank{4, 0xFD2C5200, "neq BRIGE_ENC_GP_CTRL_BASE"};

constexpr Setting kBridgeSetUp[] = {{Reg::AtIndex(0x00), 0x0006}, {Reg::AtIndex(0x01), 0x4040}};

constexpr Field<> kVpuResets{Reg::AtIndex(0x21), Bits{1, 7}};
constexpr u32 kAllResets = 0x7F;
constexpr Reg kInterruptMask = Reg::AtIndex(0x22);
constexpr u16 kOnlyVpuUnmasked = 0xFE;
constexpr u16 kAllMasked = 0xFF;
constexpr Flag kInterruptClear{Reg::AtIndex(0x23), Bit(0)};
constexpr Flag kBridgeEnable{Reg::AtIndex(0x26), Bit(0)};

// The firmware's UART leaves the chip on two pads, each a pad-mux function set to the UART's mode.
struct UartPad {
    u32 function;
    int pad;
};

constexpr UartPad kUartPads[] = {{0x70020, 4}, {0x70021, 5}};
constexpr int kUartPadMode = 0x73;

constexpr Field<> kUartSource{Reg::AtIndex(0x54), Bits{0, 3}};
constexpr u32 kUartFromFirmware = 6;

std::optional<Bank> BankAt(u32 address) {
    if (address < CAM_BUS_BASE || !IsOnBus(AddressOfCpu(address))) {
        return std::nullopt;
    }
    return Bank::AtAddress(AddressOfCpu(address));
}

std::optional<Bank> QuietBank(const BankInfo& info) {
    return BankAt(CodecDevGetRegVirt(info.index));
}

std::optional<Bank> CheckedBank(const BankInfo& info, LogRow row) {
    const u32 address = CodecDevGetRegVirt(info.index);
    if (address != info.expectedAddress) {
        VEN_ERROR(row, "[%s %d] assert !!:%s", __func__, __LINE__, info.complaint);
    }
    return BankAt(address);
}

}  // namespace

bool BridgePreset(bool firmwareUart) {
    const std::optional<Bank> control = CheckedBank(kControlBank, LogRow::Vcodec);
    const std::optional<Bank> bridge = CheckedBank(kBridgeBank, LogRow::Vcodec);
    if (!control || !bridge || (firmwareUart && !CheckedBank(kUart0Bank, LogRow::Vcodec))) {
        return false;
    }
    control->Write(kInterruptMask, kOnlyVpuUnmasked);
    bridge->Play(kBridgeSetUp);
    if (firmwareUart) {
        RouteFirmwareUart(true);
    }
    control->Set(kBridgeEnable, true);
    control->Set(kVpuResets, kAllResets);
    control->Set(kVpuResets, 0);
    return true;
}

bool BridgePresent(LogRow row) {
    return CheckedBank(kControlBank, row).has_value();
}

bool BridgeClearInterrupt() {
    const std::optional<Bank> control = QuietBank(kControlBank);
    if (control) {
        control->Pulse(kInterruptClear);
    }
    return control.has_value();
}

bool BridgeHoldVpu() {
    const std::optional<Bank> control = QuietBank(kControlBank);
    if (control) {
        control->Set(kVpuResets, kAllResets);
    }
    return control.has_value();
}

bool BridgeIsolateVpu() {
    if (!BridgeClearInterrupt()) {
        return false;
    }
    QuietBank(kControlBank)->Write(kInterruptMask, kAllMasked);
    return BridgeHoldVpu();
}

// Only the first UART's bank is used; the second is merely expected beside it.
bool FirmwareUartPadsPresent() {
    const bool present = CheckedBank(kUart0Bank, LogRow::Sys).has_value();
    CheckedBank(kUart1Bank, LogRow::Sys);
    return present;
}

bool FirmwareUartPadsMuxed() {
    return std::ranges::all_of(kUartPads, [](const UartPad& uart) {
        return kdrv_padmux_getpad(uart.function) == uart.pad && kdrv_padmux_getmode(uart.function) == kUartPadMode;
    });
}

bool FirmwareUartRouted() {
    const std::optional<Bank> uart = QuietBank(kUart0Bank);
    return uart && uart->Get(kUartSource) == kUartFromFirmware;
}

void RouteFirmwareUart(bool on) {
    if (const std::optional<Bank> uart = QuietBank(kUart0Bank)) {
        uart->Set(kUartSource, on ? kUartFromFirmware : 0);
    }
}

}  // namespace vemo::vcodec

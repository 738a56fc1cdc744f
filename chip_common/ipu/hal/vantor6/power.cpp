// Starting and halting the IPU, and the DLA's power switch.
#include <algorithm>

#include "base/time.h"
#include "ipu/hal/ipu.h"
#include "ipu/hal/vantor6/registers.h"

namespace vemo::ipu {
namespace {

// A range of the IPU's addresses that is mapped to memory.
struct WindowRegisters {
    IpuReg enable;
    IpuReg first;
    IpuReg last;
    IpuReg target;
};

constexpr WindowRegisters kCodeWindow{{0x614100}, {0x614104}, {0x614108}, {0x61410C}};
constexpr WindowRegisters kDataWindow{{0x614110}, {0x614114}, {0x614118}, {0x61411C}};

constexpr IpuReg kUnitsRunning{0x420008};  // 0 holds all of them in reset
constexpr IpuReg kBootAddress{0x420044};
constexpr IpuReg kControllerStart{0x42004C};
constexpr IpuReg kFirstBuffer{0x4200C4};
constexpr IpuReg kSecondBuffer{0x4200C8};

constexpr IpuReg kHaltControls[] = {{0x611020}, {0x611120}};
constexpr u32 kHaltAcknowledged = Bit(0).Mask();
constexpr u32 kHaltRequest = Bit(1).Mask();
constexpr u32 kHaltPolls = 1000;
constexpr u32 kHaltPollUs = 100;

constexpr Setting kWakeUp{TopReg(0x101E, 0x1F), 0x0100};
constexpr u32 kWakeUpMs = 1;

constexpr Setting kChipTopStartUp[] = {
    {TopReg(0x1530, 0x17), 0x00, 0x000F},
    kBridgeMode(kBridgeOpen),
    {TopReg(0x1035, 0x62), 0x0001},
    {TopReg(0x1035, 0x11), 0x0080},
    kClockGate(0),
    kBridgeReset(0x00),
    {TopReg(0x1530, 0x21), 0xFFFF},
    {TopReg(0x1530, 0x28), 0x10, 0x00FF},
};

constexpr Setting kChipTopShutDown[] = {kBridgeReset(0xFF), kClockGateLowByte(1)};

struct IpuSetting {
    IpuReg reg;
    u32 value;
};

constexpr IpuSetting kCoreStartUp[] = {
    {{kUnitsRunning.offset, Width::Byte}, 0xFF},
    {{0x000188}, 0xFFFFFFFF},
    {{0x00018C}, 0x155400},
    {{0x46005C}, 0x55555},
    {{0x460060, Width::Half}, 2},
};

void OpenWindow(const WindowRegisters& window, u32 first, u32 size, u32 target) {
    Write(window.first, first);
    Write(window.last, first + size - 1);
    Write(window.target, target);
    Write(window.enable, 1);
}

bool RequestHalt(IpuReg control) {
    Write(control, kHaltRequest);
    const auto acknowledged = [control] { return (Read(control) & kHaltAcknowledged) != 0; };
    return Retry(kHaltPolls, acknowledged, [] { CamOsUsSleep(kHaltPollUs); });
}

}  // namespace

void Start(const IpuInitRecord& firmware) {
    kChipTop.Set(kWakeUp);
    CamOsMsSleep(kWakeUpMs);
    kChipTop.Play(kChipTopStartUp);
    for (const IpuSetting& setting : kCoreStartUp) {
        Write(setting.reg, setting.value);
    }

    const auto codeBase = static_cast<u32>(firmware.codeWindowBase);
    const auto dataBase = static_cast<u32>(firmware.dataWindowBase);
    const auto memory = static_cast<u32>(firmware.firmwareBase);
    OpenWindow(kCodeWindow, codeBase, firmware.codeSize, memory);
    OpenWindow(kDataWindow, dataBase + firmware.codeSize, firmware.dataSize, memory);

    Write(kBootAddress, codeBase);
    Write(kFirstBuffer, dataBase + static_cast<u32>(firmware.firstBufferOffset));
    Write(kSecondBuffer, dataBase + static_cast<u32>(firmware.secondBufferOffset));
    Write(kControllerStart, 1);
}

bool Halt() {
    if (!std::ranges::all_of(kHaltControls, RequestHalt)) {
        return false;
    }
    Write(kUnitsRunning, 0);
    kChipTop.Play(kChipTopShutDown);
    return true;
}

bool IsDlaPowered() {
    return kChipTop.Get(kDlaPowerDown) == 0;
}

void SetDlaPower(bool on) {
    kChipTop.Set(kDlaPowerDown, on ? 0 : 1);
}

}  // namespace vemo::ipu

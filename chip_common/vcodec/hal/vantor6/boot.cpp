// Booting, resetting, putting to sleep and waking the VPU.
#include "base/time.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/interrupt.h"
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kFirmwareLog;

// The arguments of INIT_VPU and WAKEUP_VPU.
namespace boot {
constexpr HostReg kCodeArea{0x110};
constexpr HostReg kCodeParameter{0x118};
constexpr HostReg kTempArea{0x11C};
constexpr HostReg kSramArea{0x124};
constexpr HostReg kUartOption{0x12C};
constexpr HostReg kTimeoutCount{0x130};
constexpr HostReg kVlcSize{0x134};
constexpr HostReg kContextInfoSize{0x138};
constexpr HostReg kBusOptions{0x13C};
constexpr HostReg kTaskCount{0x140};
constexpr HostReg kTaskAddress{0x144};
constexpr HostReg kRamLogArea{0x148};
constexpr HostReg kInfoAddress{0x150};
constexpr HostReg kTaskSize{0x154};
constexpr HostReg kVlcArea{0x158};
constexpr HostReg kControlClock{0x160};
constexpr HostReg kBootWord{0x164};
}  // namespace boot

constexpr u32 kTasks = 3;
constexpr u32 kTaskBytes = 0x18000;
constexpr u32 kBootTimeoutCount = 0xFFFF;
constexpr u32 kControlClockUnitHz = 100'000;
constexpr u32 kImageUnitBytes = 2;
constexpr u32 kImageEndian = 17;  // the bytes of each unit exchanged

constexpr Bits kRemapPages{0, 8};
constexpr u32 kRemapCodeRegion = 0x80000800;

constexpr u32 kUndecodedReason = 0x400;
constexpr u32 kBasicInterrupts = INT_INIT_SEQ | INT_PIC_DONE | INT_BSBUF_FULL;
constexpr u32 kAllInterrupts = kBasicInterrupts | kUndecodedReason | INT_VLC | INT_INST_ERROR | INT_ENC_LOW_LATENCY;
constexpr u32 kEveryInterruptReason = 0xFFFF;

constexpr u32 kResetAllBlocks = 0xFFFFFFF;
constexpr u32 kResetForReInit = 0x7FFFFFF;

constexpr Bits kSecondBusKind = Bit(16);       // of VHI_HW_CONFIG0
constexpr Bits kTwoBusRequestPairs = Bit(26);  // of VHI_HW_CONFIG1

// Behind the fio window. Each request is acknowledged in the register after it.
constexpr u32 kBusProtection = 0xFE0C;
constexpr u32 kFirstKindRequests[] = {0x88F0};
constexpr u32 kPairedRequests[] = {0x8E10, 0x9E10};
constexpr u32 kSingleRequests[] = {0xFE10};
constexpr u32 kFirstKindHold = 0x100;
constexpr u32 kHoldForReInit = 4;
constexpr u32 kHoldForReset = 7;

constexpr u32 kSleepTries = 100;
constexpr u32 kWakeTries = 5;
constexpr u32 kRetryPauseMs = 10;

// Keeps the VPU off the memory bus to the end of the scope, so that a reset cuts no transfer in half.
class BusHold : Pinned {
public:
    ~BusHold() {
        for (const u32 request : _held) {
            codec3_fio_write_register(kCore, request, 0);
        }
    }

    bool Acquire(u32 holdValue) {
        const bool firstKind = CoreAttributes().secondBusKind != 1;
        const std::span<const u32> requests = Requests();
        for (const u32 request : requests) {
            _held = requests.first(_held.size() + 1);
            codec3_fio_write_register(kCore, request, firstKind ? kFirstKindHold : holdValue);
            if (codec3_wait_bus_busy(kCore, __VPU_BUSY_TIMEOUT, request + sizeof(u32)) != 0) {
                return false;
            }
        }
        return true;
    }

    static std::span<const u32> Requests() {
        if (CoreAttributes().secondBusKind != 1) {
            return kFirstKindRequests;
        }
        return CoreAttributes().twoBusRequestPairs == 1 ? std::span<const u32>(kPairedRequests) : kSingleRequests;
    }

private:
    std::span<const u32> _held;
};

bool ResetBlocks(u32 blocks) {
    Write(VHI_RESET_REQ, blocks);
    const bool done = codec3_wait_vpu_busy(kCore, __VPU_BUSY_TIMEOUT, VHI_RESET_STATUS.offset) == 0;
    Write(VHI_RESET_REQ, 0);
    return done;
}

bool CodeAreaHolds(u32 units) {
    return units <= Device().memory.vpu_code_memory.size / kImageUnitBytes;
}

// An odd-sized file lacks the last byte of its last unit.
bool LoadImage(File& image, u32 units) {
    const VpuBuffer& code = Device().memory.vpu_code_memory;
    const u32 bytes = units * kImageUnitBytes - image.Size() % kImageUnitBytes;
    if (image.Read({code.virt_addr, bytes}) != bytes) {
        VEN_ERROR(kLog, "read fw bin failed.");
        return false;
    }
    FlushForDevice(code.virt_addr, code.size);
    return true;
}

u32 UartOption() {
    constexpr u32 kBaudRate = 115'200;
    constexpr u32 kOversampling = 16;
    const BootSettings settings = CurrentBootSettings();
    if (!settings.uartEnabled) {
        return 0;
    }
    const u32 wholeMhz = AlignDown(settings.controlClockHz, kHzPerMhz);
    const u32 bitClock = kBaudRate * kOversampling;
    return kHighHalf.Put((wholeMhz + bitClock / 2) / bitClock);
}

void WriteMemoryArguments() {
    const VpuDeviceInfo& device = Device();
    Write(boot::kVlcSize, codec3_get_vlc_size(device.maxDecodeSize));
    Write(boot::kContextInfoSize, codec3_get_cinfo_size(device.maxDecodeSize));
    WriteAddressAndSize(boot::kVlcArea, device.memory.vpu_vlc_memory.phys_addr, codec3_get_vlc_cinfo_total_size());
    Write(boot::kBusOptions, device.busOptions);
    WriteAddressAndSize(boot::kRamLogArea, device.memory.vpu_ramlog_memory);
}

void MapCode(u32 timeoutCount, u32 uartOption, u32 interrupts) {
    const CommonMemory& memory = Device().memory;
    Write(VHI_REMAP_CTRL, kRemapPages.Put(memory.vpu_code_memory.size / kPageBytes) | kRemapCodeRegion);
    Write(VHI_REMAP_VADDR, 0);
    Write(VHI_REMAP_PADDR, memory.vpu_code_memory.phys_addr);
    WriteAddressAndSize(boot::kCodeArea, memory.vpu_code_memory);
    Write(boot::kCodeParameter, 0);
    WriteAddressAndSize(boot::kTempArea, memory.vpu_temp_memory);
    Write(boot::kTimeoutCount, timeoutCount);
    Write(boot::kUartOption, uartOption);
    Write(VHI_INT_ENABLE, interrupts);
}

bool WriteTaskArea() {
    const VpuBuffer& tasks = Device().memory.vdec_task_memory;
    if (tasks.size == 0) {
        VEN_ERROR(kLog, "vdec_task_memory.size=0x%x phy=0x%x.", tasks.size, Raw(tasks.phys_addr));
        return false;
    }
    Write(boot::kTaskCount, kTasks);
    Write(boot::kTaskSize, kTaskBytes);
    Write(boot::kTaskAddress, tasks.phys_addr);
    return true;
}

enum class Doorbell : bool { Skip, Ring };

RetCode StartCore(Command command, Doorbell doorbell = Doorbell::Skip) {
    VpuBuffer sram{};
    if (codec3_get_sram_memory(kCore, &sram) != 0) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    WriteAddressAndSize(boot::kSramArea, sram);
    Write(VHI_BUSY, 1);
    Write(VHI_CMD_CODE, command);
    if (doorbell == Doorbell::Ring) {
        Write(VHI_HOST_INT_REQ, 1);
    }
    Write(VHI_VPU_REMAP_CORE_START, 1);
    return AwaitAnswer();
}

RetCode Sleep() {
    if (!AwaitFirmware()) {
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    Write(VHI_BUSY, 1);
    Write(VHI_CMD_CODE, SLEEP_VPU);
    Write(VHI_HOST_INT_REQ, 1);
    const RetCode answer = AwaitAnswer();
    if (answer == RETCODE_FAILURE) {
        VEN_PRINT(kLog, kLogDebug, "[ven-d]", "SLEEP_VPU failed [0x%x]", Read(VHI_RET_FAIL_REASON));
    }
    return answer;
}

RetCode Wake(u32 units) {
    if (!CodeAreaHolds(units)) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    Write(VHI_POWER_ON_CONFIG, 0);
    if (!ResetBlocks(kResetAllBlocks)) {
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    WriteMemoryArguments();
    MapCode(0, UartOption(), kAllInterrupts);
    codec3_fio_write_register(kCore, kBusProtection, 0);
    const RetCode answer = StartCore(WAKEUP_VPU);
    if (answer == RETCODE_SUCCESS) {
        Write(VHI_INT_REASON_CLEAR, kEveryInterruptReason);
        Write(VHI_INT_REASON_HOST, 0);
        Write(VHI_INT_CLEAR, 1);
    }
    return answer;
}

// The pause spins, because a reset runs under the core lock.
RetCode SleepOrWakePersistently(u32 core, bool sleep, u32 tries) {
    RetCode result = RETCODE_FAILURE;
    const auto attempt = [&] {
        result = VfwVpuSleepWake(core, sleep, 0);
        return result == RETCODE_SUCCESS;
    };
    Retry(tries, attempt, [] { CamOsMsDelay(kRetryPauseMs); });
    return result;
}

RetCode ResetWithBusHeld(u32 core) {
    BusHold bus;
    if (!bus.Acquire(kHoldForReset)) {
        if (BusHold::Requests().size() == 1) {
            VEN_ERROR(kLog, "VpuReset Error = %d", CoreAttributes().secondBusKind);
        }
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    if (!ResetBlocks(kResetAllBlocks)) {
        codec3_log(core, kResetLogCode, LogPhase::Timeout);
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    return RETCODE_SUCCESS;
}

bool ResetForReInit(u32 core) {
    BusHold bus;
    return bus.Acquire(kHoldForReInit) &&
           codec3_wait_vcpu_bus_busy(core, __VPU_BUSY_TIMEOUT, VHI_VCPU_BUS_STATE.offset) == 0 &&
           ResetBlocks(kResetForReInit);
}

}  // namespace

void VfwClearCommandBlock() {
    for (u32 index = 0; index < kCommandBlockRegisters; ++index) {
        Write(VHI_CMD_CODE.Next(index), 0);
    }
}

RetCode VfwVpuInit(u32 core, File& image, u32 units) {
    const VpuDeviceInfo& device = Device();
    if (!CodeAreaHolds(units)) {
        VEN_ERROR(kLog, "vpu_code_memory.size=0x%x, size=0x%x.", device.memory.vpu_code_memory.size, units);
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    VEN_INFO(kLog, "VPU INIT Start!!!");
    if (!LoadImage(image, units)) {
        return RETCODE_FAILURE;
    }

    Write(VHI_POWER_ON_CONFIG, 0);
    VfwClearCommandBlock();
    Write(boot::kBootWord, device.bootWord);
    WriteMemoryArguments();
    Write(boot::kInfoAddress, device.memory.firmwareInfo.phys_addr);
    Write(boot::kControlClock, CurrentBootSettings().controlClockHz / kControlClockUnitHz);
    MapCode(kBootTimeoutCount, UartOption(), kAllInterrupts);
    if (!WriteTaskArea()) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    if (kSecondBusKind.Get(Read(VHI_HW_CONFIG0)) != 0) {
        codec3_fio_write_register(core, kBusProtection, 0);
    }

    const RetCode answer = StartCore(INIT_VPU);
    if (answer == RETCODE_VPU_RESPONSE_TIMEOUT) {
        VEN_ERROR(kLog, "VPU init(VHI_VPU_REMAP_CORE_START) timeout");
    } else if (answer == RETCODE_FAILURE) {
        VEN_ERROR(kLog, "VPU init(VHI_RET_SUCCESS) failed(%d) REASON CODE(%08x)", 0, Read(VHI_RET_FAIL_REASON));
    }
    return answer == RETCODE_SUCCESS ? VfwReadCoreAttributes(core) : answer;
}

RetCode VfwVpuReInit(u32 core, std::span<u8> image) {
    const VpuBuffer& code = Device().memory.vpu_code_memory;
    if (image.size() > code.size) {
        return RETCODE_INSUFFICIENT_RESOURCE;
    }
    if (ReadAddress(VHI_REMAP_PADDR) != code.phys_addr) {
        codec3_write_memory(core, code, image, kImageEndian);
        Write(VHI_POWER_ON_CONFIG, 0);
        if (!ResetForReInit(core)) {
            return RETCODE_VPU_RESPONSE_TIMEOUT;
        }
        MapCode(0, 0, kBasicInterrupts);
        codec3_fio_write_register(core, kBusProtection, 0);
        if (const RetCode answer = StartCore(INIT_VPU, Doorbell::Ring); answer != RETCODE_SUCCESS) {
            return answer;
        }
    }
    VfwReadCoreAttributes(core);
    return RETCODE_SUCCESS;
}

RetCode VfwVpuSleepWake(u32, bool sleep, u32 units) {
    return sleep ? Sleep() : Wake(units);
}

RetCode VfwVpuReset(u32 core, ResetMode mode) {
    if (mode > ResetMode::BeforeBoot) {
        return VPU_REFUSE(kLog);
    }
    Write(VHI_BUSY, 0);
    CoreAttributes().secondBusKind |= kSecondBusKind.Get(Read(VHI_HW_CONFIG0));
    CoreAttributes().twoBusRequestPairs |= kTwoBusRequestPairs.Get(Read(VHI_HW_CONFIG1));

    if (mode == ResetMode::AfterSleep) {
        if (const RetCode slept = SleepOrWakePersistently(core, true, kSleepTries); slept != RETCODE_SUCCESS) {
            VEN_ERROR(kLog, "sleep time out");
            return slept;
        }
    }
    if (const RetCode reset = ResetWithBusHeld(core); reset != RETCODE_SUCCESS || mode == ResetMode::BeforeBoot) {
        return reset;
    }
    const RetCode woken = SleepOrWakePersistently(core, false, kWakeTries);
    if (woken != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "wake up time out");
    }
    return woken;
}

}  // namespace vemo::vcodec

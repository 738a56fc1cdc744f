// The exports for the IPU's mapping, firmware, power and interrupts.
#include "ipu/hal/ipu.h"
#include "module/steps.h"

namespace vemo::ipu {
namespace {

// The IPU sees its code from this address on, and its data straight after.
constexpr u32 kFirmwareAddress = 0x20000000;
constexpr IpuFirmwareInfo kFirmware{.codeSize = 512'000, .dataSize = 460'800, .windowSize = 0x400000};

constinit IpuInitRecord gRecord{};

}  // namespace

extern "C" {

void KDRV_IPU_MappingIO() {
    MapRegisters();
}

void IpuReleaseAtUnload() {
    UnmapRegisters();
}

s32 KDRV_IPU_Init(IpuInitRecord* record) {
    if (!IsMapped()) {
        return -1;
    }
    record->codeWindowBase = kFirmwareAddress;
    record->dataWindowBase = kFirmwareAddress;
    record->codeSize = kFirmware.codeSize;
    record->dataSize = kFirmware.dataSize;
    gRecord = *record;
    return VEMO_IPU_Init(record);
}

s32 VEMO_IPU_Init(const IpuInitRecord* record) {
    if (!IsMapped()) {
        return -1;
    }
    Start(*record);
    return 0;
}

s32 KDRV_IPU_Shutdown_RISCV_IPU() {
    return IsMapped() && Halt() ? 0 : -1;
}

void* KDRV_IPU_Get_CCIF_Base() {
    return AddressOf(SharedRegister::CcifControl);
}

void* KDRV_IPU_Get_CCIF_Ctrl() {
    return AddressOf(SharedRegister::CcifControl);
}

void* KDRV_IPU_Get_CCIF_TxPkg() {
    return AddressOf(SharedRegister::CcifTxPackage);
}

void* KDRV_IPU_Get_CCIF_TxWord() {
    return AddressOf(SharedRegister::CcifTxWord);
}

u32 KDRV_IPU_Get_FirmwareDataStart() {
    return kFirmwareAddress + kFirmware.codeSize;
}

u32 KDRV_IPU_Get_FirmwareDataEnd() {
    return KDRV_IPU_Get_FirmwareDataStart() + kFirmware.dataSize;
}

u32 KDRV_IPU_Get_MappingOffset() {
    return static_cast<u32>(gRecord.firmwareBase);
}

void KDRV_IPU_Get_Firmware_Info(IpuFirmwareInfo* info) {
    *info = kFirmware;
}

u32 KDRV_IPU_Get_Full_Fw_Info(IpuInitRecord* record, void** upperRegister, void** lowerRegister) {
    *record = gRecord;
    *upperRegister = AddressOf(SharedRegister::ControllerUpper);
    *lowerRegister = AddressOf(SharedRegister::ControllerLower);
    return static_cast<u32>(gRecord.dataWindowBase);
}

s32 KDRV_IPU_GET_DLAPowerSts() {
    return IsMapped() && IsDlaPowered() ? 1 : 0;
}

void KDRV_IPU_DLA_PowerOn() {
    if (IsMapped()) {
        SetDlaPower(true);
    }
}

void KDRV_IPU_DLA_PowerOff() {
    if (IsMapped()) {
        SetDlaPower(false);
    }
}

s32 KDRV_IPU_clr_irq() {
    return VEMO_IPU_clear_dla_irq();
}

s32 VEMO_IPU_clear_dla_irq() {
    if (!IsMapped()) {
        return -1;
    }
    ClearDlaInterrupts();
    return 0;
}

}  // extern "C"

}  // namespace vemo::ipu

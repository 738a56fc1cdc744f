#include "jpd/hal/vantor6/registers.h"

namespace vemo::jpd {

constinit LogMask gEngineTraces;

namespace {

constexpr u16 kSetting2AtReset = 0x1702;
constexpr Setting kSetting2ForSoftwareVld{BK_NJPD_GLOBAL_SETTING02, 0x2000, 0x2604};
constexpr u16 kEventMaskAtReset = 0xF400;
constexpr u16 kFirstSpareAtReset = 0x02FB;
constexpr u32 kBurstLengthAtReset = 0x10;
constexpr u32 kReadLengthAtReset = 0x1F;
constexpr u16 kAllClocksGated = 0xFF;
constexpr u32 kProtectionUnitBytes = 8;
constexpr u32 kReadUnitMask = 0xF;

bool Traces(EngineTrace trace) {
    return gEngineTraces.Has(trace);
}

void _HAL_NJPD_SetMIUProtectMask(const Engine& engine, bool on) {
    for (const Reg bank : kMemoryUnitBanks) {
        ChipRegistersOf(engine).From(bank).Set(kBlockRequests, on);
    }
}

void TraceArbiterReset(const Engine& engine, ByteBank bank) {
    const u32 value = kLowByte.Get(bank.Read(MARB_RESET));
    if (engine.id == 0) {
        CamOsPrintf("set BK_NJPD1_MARB_RESET(0x%x) to 0x%02x\n", bank.Address(MARB_RESET), value);
    } else {
        CamOsPrintf("set BK_NJPD2_MARB_RESET to 0x%02x\n", value);
    }
}

// The arbiter's two resets are active low.
void HAL_NJPD_ResetMarb(const Engine& engine) {
    const ByteBank bank = ByteBank::AtAddress(engine.bank);
    for (const Flag running : {Flag{MARB_RESET, Bit(0)}, Flag{MARB_RESET, Bit(1)}}) {
        for (const bool level : {false, true}) {
            bank.Set(running, level);
            if (Traces(kTraceRegisters)) [[unlikely]] {
                TraceArbiterReset(engine, bank);
            }
        }
    }
}

void HAL_NJPD_SetIBufReadLength(const Engine& engine, u32 burstLength, u32 readLength) {
    RegistersOf(engine).Set(kBurstLength(burstLength) | kReadLength(readLength));
}

void HAL_NJPD_Rst(const Engine& engine) {
    const auto registers = RegistersOf(engine);
    VEMO_LOG_IF(Traces(kTraceRegisters), "%s : start!!\n", __func__);
    _HAL_NJPD_SetMIUProtectMask(engine, true);
    registers.Write(kEventClear, kAllEvents);
    registers.Write(BK_NJPD_GLOBAL_SETTING00, 0);
    HAL_NJPD_ResetMarb(engine);
    registers.Write(BK_NJPD_GLOBAL_SETTING01, 0, static_cast<u16>(~kGroupTableOutOfReset.Mask()));
    registers.Write(BK_NJPD_GLOBAL_SETTING02, kSetting2AtReset);
    registers.Set(kOutOfReset, true);
    registers.Write(kEventMask, kEventMaskAtReset);
    for (const u32 index : {0, 1, 2}) {
        VEMO_LOG_IF(Traces(kTraceRegisters), "Get BK_NJPD_GLOBAL_SETTING0%u : 0x%04x\n", index,
                    registers.Read(BK_NJPD_GLOBAL_SETTING00.Next(index)));
    }
    registers.Write(kFirstSpare, kFirstSpareAtReset);
    _HAL_NJPD_SetMIUProtectMask(engine, false);
    HAL_NJPD_SetIBufReadLength(engine, kBurstLengthAtReset, kReadLengthAtReset);
    registers.Set(kCrcMode, CrcMode::OverReads);
    VEMO_LOG_IF(Traces(kTraceRegisters), "%s : end!!\n", __func__);
}

void HAL_NJPD_SetMIU(const Engine& engine, u32 unit) {
    const auto registers = RegistersOf(engine);
    ChipRegistersOf(engine).Set(kMemoryUnitSelected, true);
    registers.Set(kMemoryUnit, unit);
    VEMO_LOG_IF(Traces(kTraceRegisters), "NJPD%u, %s NJPD%u(0x%x) : 0x%04x\n", engine.id, __func__, engine.id,
                registers.Address(kReadControl), registers.Read(kReadControl));
}

void KDrv_NJPD_SetMRCStartAddr(const Engine& engine, u32 address) {
    RegistersOf(engine).Set(kReadStart, address);
}

void KDrv_NJPD_SetReadBuffer0(const Engine& engine, u32 start, u32 size) {
    RegistersOf(engine).Set(kFirstHalfStart, start);
    RegistersOf(engine).Set(kFirstHalfEnd, start + size - 1);
}

void KDrv_NJPD_SetReadBuffer1(const Engine& engine, u32 start, u32 size) {
    RegistersOf(engine).Set(kSecondHalfStart, start);
    RegistersOf(engine).Set(kSecondHalfEnd, start + size - 1);
}

// The engine starts in the first half, so that is stretched to hold the first byte.
bool KDrv_NJPD_SetReadBuffer_New(const Engine& engine, u32 start, u32 size, u32 readStart) {
    HAL_NJPD_SetMIU(engine, 0);
    const bool stretched = readStart - start >= size / 2;
    const u32 firstEnd = stretched ? readStart | kReadUnitMask : start + size / 2 - 1;
    const u32 firstSize = firstEnd + 1 - start;

    KDrv_NJPD_SetMRCStartAddr(engine, readStart);
    KDrv_NJPD_SetReadBuffer0(engine, start, firstSize);
    KDrv_NJPD_SetReadBuffer1(engine, start + firstSize, size - firstSize);
    if (Traces(kTraceBuffers)) {
        CamOsPrintf("MRC0 start:%x, MRC0 end:%x, Offset:%x\n", start, firstEnd, readStart);
        PrintReadOffsets(engine);
    }
    return stretched;
}

void KDrv_NJPD_SetWRingBuf_LineNum(const Engine& engine, u8 lines) {
    VEMO_LOG_IF(Traces(kTraceBuffers), "[notice] KDrv_NJPD_SetWbuf_LineNum =%d \n", lines);
    RegistersOf(engine).Set(kRingLines, lines);
}

void KDrv_NJPD_SetOutputFrameBuffer(const Engine& engine, BusAddr address, u8 ringLines) {
    RegistersOf(engine).Set(kWriteStart, Raw(address));
    if (ringLines != 0) {
        KDrv_NJPD_SetWRingBuf_LineNum(engine, ringLines);
    }
}

}  // namespace

bool KDrv_NJPD_InitRegBase(Engine& engine, u32 id, u32 physical) {
    constexpr u32 kBankSize = 0x100;
    engine = {.id = id, .bank = AddressOfPhysical(physical)};
    return physical % sizeof(u32) == 0 && IsOnBus(engine.bank + kBankSize - 1);
}

void KDrv_NJPD_SetDbgLevel(u8 traces) {
    gEngineTraces.Set(traces);
}

void KDrv_NJPD_Rst(const Engine& engine) {
    HAL_NJPD_Rst(engine);
}

bool KDrv_NJPD_InitBuf(Engine& engine, const EngineBuffers& buffers) {
    const u32 input = Raw(buffers.input);
    const bool stretched = KDrv_NJPD_SetReadBuffer_New(engine, input, buffers.inputSize, input + buffers.readOffset);
    KDrv_NJPD_SetOutputFrameBuffer(engine, buffers.output, buffers.ringLines);
    engine.tables = buffers.tables;
    VEMO_LOG_IF(Traces(kTraceBuffers), "u32TablePhyAddr[DevId]=0x%x, VA=0x%x\n", Raw(engine.tables.address),
                AddressBits(engine.tables.bytes));
    return stretched;
}

void KDrv_NJPD_SetMRC_Valid(const Engine& engine, ReadHalf half) {
    RegistersOf(engine).Write(kControl, half == ReadHalf::First ? kFirstHalfValid : kSecondHalfValid);
}

void KDrv_NJPD_ReadLastBuffer(const Engine& engine) {
    RegistersOf(engine).Write(kControl, kLastHalf);
}

void KDrv_NJPD_W2_IMI_Enable(const Engine& engine, bool on) {
    RegistersOf(engine).Set(kOutputOnChip, on);
}

void KDrv_NJPD_SetWRingBuf_ENABLE(const Engine& engine, bool on) {
    RegistersOf(engine).Set(kRingOutput, on);
}

bool KDrv_NJPD_GetWRingBuf_ENABLE(const Engine& engine) {
    return RegistersOf(engine).Get(kRingOutput);
}

void KDrv_NJPD_SetAutoProtect(const Engine& engine, bool on) {
    RegistersOf(engine).Set(kProtectionOn, on);
}

void KDrv_NJPD_SetWPENStartAddr(const Engine& engine, BusAddr address) {
    VEMO_LOG_IF(Traces(kTraceBuffers), "KDrv_NJPD_SetWPENStartAddr=0x%x\n", Raw(address));
    RegistersOf(engine).Set(kProtectionStart, Raw(address) / kProtectionUnitBytes);
}

void KDrv_NJPD_SetWPENEndAddr(const Engine& engine, BusAddr address) {
    RegistersOf(engine).Set(kProtectionEnd, Raw(address) / kProtectionUnitBytes);
}

void KDrv_NJPD_SetPicDimension(const Engine& engine, u32 width, u32 height) {
    RegistersOf(engine).Write(kWidthInBlocks, width / jpeg::kBlockSide);
    RegistersOf(engine).Write(kHeightInBlocks, height / jpeg::kBlockSide);
}

void KDrv_NJPD_SetROI(const Engine& engine, Extent origin, Extent size) {
    const auto registers = RegistersOf(engine);
    registers.Write(kRegionLeft, origin.across);
    registers.Write(kRegionTop, origin.down);
    registers.Write(kRegionWidth, size.across);
    registers.Write(kRegionHeight, size.down);
}

void KDrv_NJPD_SetRSTIntv(const Engine& engine, u16 mcus) {
    RegistersOf(engine).Write(kRestartInterval, mcus);
}

void KDrv_NJPD_SetScalingDownFactor(const Engine& engine, u32 ratio) {
    RegistersOf(engine).Set(kScaleRatio, ratio);
}

void KDrv_NJPD_SetSoftwareVLD(const Engine& engine, bool on) {
    const auto registers = RegistersOf(engine);
    registers.Set(kSetting2ForSoftwareVld);
    registers.Set(kSoftwareVld, on);
    if (on) {
        registers.Set(kHardwareVld, false);
    }
}

void KDrv_NJPD_EnablePowerSaving(const Engine& engine) {
    RegistersOf(engine).Write(kClockGate, kAllClocksGated);
}

void KDrv_NJPD_Set_GlobalSetting00(const Engine& engine, PictureFormat format) {
    RegistersOf(engine).Set(kLumaAcrossLessOne(format.lumaSampling.across - 1) |
                            kLumaDownLessOne(format.lumaSampling.down - 1) | kHasColour(format.hasColour) |
                            kHasRestarts(format.hasRestarts) | kOutOfReset(true));
}

void KDrv_NJPD_DecodeEnable(const Engine& engine) {
    RegistersOf(engine).Write(kControl, kStartDecode);
}

u32 KDrv_NJPD_GetEventFlag(const Engine& engine) {
    return RegistersOf(engine).Get(kEvents);
}

void KDrv_NJPD_SetEventFlag(const Engine& engine, u32 events) {
    RegistersOf(engine).Write(kEventClear, events);
}

}  // namespace vemo::jpd

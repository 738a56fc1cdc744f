// The registers of a decoder engine.
#pragma once

#include "base/log.h"
#include "base/registers.h"
#include "jpd/hal/engine.h"

namespace vemo::jpd {

extern LogMask gEngineTraces;

constexpr Reg BK_NJPD_GLOBAL_SETTING00 = Reg::AtOffset(0x00);
constexpr Field<> kLumaAcrossLessOne{BK_NJPD_GLOBAL_SETTING00, Bits{0, 1}};
constexpr Field<> kLumaDownLessOne{BK_NJPD_GLOBAL_SETTING00, Bit(2)};
constexpr Flag kHasColour{BK_NJPD_GLOBAL_SETTING00, Bit(3)};
constexpr Flag kOutOfReset{BK_NJPD_GLOBAL_SETTING00, Bit(4)};
constexpr Flag kHasRestarts{BK_NJPD_GLOBAL_SETTING00, Bit(5)};
constexpr Flag kThreeQuantisationTables{BK_NJPD_GLOBAL_SETTING00, Bit(7)};
constexpr Flag kThreeHuffmanSets{BK_NJPD_GLOBAL_SETTING00, Bit(8)};

constexpr Reg BK_NJPD_GLOBAL_SETTING01 = Reg::AtOffset(0x02);
constexpr Field<> kScaleRatio{BK_NJPD_GLOBAL_SETTING01, Bits{0, 1}};
constexpr Flag kSoftwareVld{BK_NJPD_GLOBAL_SETTING01, Bit(6)};
constexpr Flag kGroupTableOutOfReset{BK_NJPD_GLOBAL_SETTING01, Bit(10)};
constexpr Flag kReloadSymbols{BK_NJPD_GLOBAL_SETTING01, Bit(11)};
constexpr Flag kReloadGroups{BK_NJPD_GLOBAL_SETTING01, Bit(12)};
constexpr Flag kReloadQuantisers{BK_NJPD_GLOBAL_SETTING01, Bit(13)};
constexpr Flag kOutputOnChip{BK_NJPD_GLOBAL_SETTING01, Bit(15)};

constexpr Reg BK_NJPD_GLOBAL_SETTING02 = Reg::AtOffset(0x04);
constexpr Flag kEngineOwnsTables{BK_NJPD_GLOBAL_SETTING02, Bit(1)};

constexpr Reg kRestartInterval = Reg::AtOffset(0x0A);
constexpr Reg kWidthInBlocks = Reg::AtOffset(0x0C);
constexpr Reg kHeightInBlocks = Reg::AtOffset(0x0E);

// Each bit acts when it is written as 1.
constexpr Reg kControl = Reg::AtOffset(0x10);
enum Control : u16 {
    kStartDecode = 0x01,
    kLoadTables = 0x02,
    kFirstHalfValid = 0x08,
    kSecondHalfValid = 0x10,
    kLastHalf = 0x20,
    kReadTableEntry = 0x40,
};

constexpr Reg kRegionLeft = Reg::AtOffset(0x12);
constexpr Reg kRegionTop = Reg::AtOffset(0x14);
constexpr Reg kRegionWidth = Reg::AtOffset(0x16);
constexpr Reg kRegionHeight = Reg::AtOffset(0x18);
constexpr Reg kClockGate = Reg::AtOffset(0x1A);

// The ends are the last bytes.
constexpr WideField kReadStart{Reg::AtOffset(0x20)};
constexpr WideField kFirstHalfStart{Reg::AtOffset(0x24)};
constexpr WideField kFirstHalfEnd{Reg::AtOffset(0x28)};
constexpr WideField kSecondHalfStart{Reg::AtOffset(0x2C)};
constexpr WideField kSecondHalfEnd{Reg::AtOffset(0x30)};
constexpr WideField kWriteStart{Reg::AtOffset(0x34)};
constexpr WideField kWritePointer{Reg::AtOffset(0x38)};
constexpr WideField kReadPointer{Reg::AtOffset(0x3C)};

constexpr WideField kSymbolTableStart{Reg::AtOffset(0x40)};
constexpr WideField kGroupTableStart{Reg::AtOffset(0x44)};
constexpr WideField kQuantiserTableStart{Reg::AtOffset(0x48)};
constexpr Reg kSymbolTableSize = Reg::AtOffset(0x4C);

constexpr Reg kReadControl = Reg::AtOffset(0x50);
constexpr Field<> kReadLength{kReadControl, Bits{0, 4}};
constexpr Field<> kBurstLength{kReadControl, Bits{5, 9}};
constexpr Field<> kMemoryUnit{kReadControl, Bits{10, 11}};

constexpr Reg kEventClear = Reg::AtOffset(0x52);
constexpr Reg kEventForce = Reg::AtOffset(0x54);
constexpr Reg kEventMask = Reg::AtOffset(0x56);
constexpr Field<> kEvents{Reg::AtOffset(0x58), Bits{0, 11}};
constexpr Reg kCurrentRow = Reg::AtOffset(0x60);
constexpr Reg kCurrentColumn = Reg::AtOffset(0x62);
constexpr Reg kDebugBus = Reg::AtOffset(0x64);  // three registers, the lowest first

constexpr Reg kTableAccess = Reg::AtOffset(0x80);
constexpr Field<> kTableSelect{kTableAccess, kLowByte};
constexpr Field<> kTableEntry{kTableAccess, kHighByte};
constexpr Flag kTableEntryReady{kTableAccess, Bit(4)};
constexpr WideField kTableData{Reg::AtOffset(0x86)};

constexpr Reg kFirstSpare = Reg::AtOffset(0x90);
constexpr Flag kHardwareVld{kFirstSpare, Bit(0)};
constexpr Field<> kRingLines{kFirstSpare.Next(2), Bits{0, 6}};
constexpr Flag kRingOutput{kFirstSpare.Next(2), Bit(15)};

// In units of 8 bytes.
constexpr WideField kProtectionEnd{Reg::AtOffset(0xB0)};
constexpr WideField kProtectionStart{Reg::AtOffset(0xB4), 29};
constexpr Flag kProtectionOn{Reg::AtOffset(0xB6), Bit(13)};

constexpr Reg kReadBurstThreshold = Reg::AtOffset(0xA8);

enum class CrcMode : u16 { OverReads = 0x0200, OverWrites = 0x0300 };
constexpr Field<CrcMode> kCrcMode{Reg::AtOffset(0xDA)};
constexpr Reg kCrcResults = Reg::AtOffset(0xE0);  // four registers
constexpr Reg MARB_RESET = Reg::AtOffset(0xE8);
constexpr Field<u8> kHandshakeCount{MARB_RESET, kHighByte};

// Outside the engine, from the start of the half of the bus that it lies in.
constexpr u32 kBusHalfSize = 0x80000;
constexpr Reg kMemoryUnitBanks[] = {Reg::AtOffset(0x1200), Reg::AtOffset(0x0600)};
constexpr Flag kBlockRequests{Reg::AtOffset(0x86), Bit(7)};  // in each of those banks
constexpr Flag kMemoryUnitSelected{Reg::AtOffset(0x06F4), Bit(7)};
constexpr Reg kClockSelect = Reg::AtOffset(0x3894);
constexpr Reg kDebugFlag = Reg::AtOffset(0x0400);

// The CPU, with kTraceRegisters showing each write and what reads back after it.
struct TracedAccess {
    static u16 Read(u32 address) { return CpuAccess::Read(address); }
    void Write(u32 address, u16 value, u16 mask) const {
        CpuAccess::Write(address, value, mask);
        if (gEngineTraces.Has(kTraceRegisters)) [[unlikely]] {
            CamOsPrintf("%s : 0x%04x\n", caller, value);
            CamOsPrintf("HAL_NJPD%u_Get_0x%02x : 0x%04x\n", engineId + 1, address & 0xFF, Read(address));
        }
    }

    u32 engineId;
    const char* caller;
};

inline BasicBank<TracedAccess> RegistersOf(const Engine& engine, const char* caller = __builtin_FUNCTION()) {
    return BasicBank<TracedAccess>::AtAddress(engine.bank, {engine.id, caller});
}

inline ByteBank ChipRegistersOf(const Engine& engine) {
    return ByteBank::AtAddress(engine.bank - engine.bank % kBusHalfSize);
}

// The 16-byte units, modulo 16, from the halves' starts to the read start and to their ends.
void PrintReadOffsets(const Engine& engine);

}  // namespace vemo::jpd

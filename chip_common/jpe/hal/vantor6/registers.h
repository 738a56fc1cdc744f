// The JPEG encoder's register bank.
#pragma once

#include "base/registers.h"

namespace vemo::jpe::hal {

constexpr Bank kEngineBank = Bank::Number(0x1620);

constexpr Reg kControl = Reg::AtIndex(0x00);
// kStart, kOutOfReset, kPacked422 and kHandshake share kControl, so a write of one has to carry or
// mask the others.
constexpr Flag kStart{kControl, Bit(0)};
constexpr Flag kOutOfReset{kControl, Bit(1)};
constexpr Flag kPacked422{kControl, Bit(3)};
constexpr Field<> kHandshake{kControl, Bits{4, 7}};
// Sets all four bits of kHandshake; QueueBarrier writes it once the job's event has come.
constexpr u32 kHandshakeReleased = 0xF;

constexpr Field<> kCodedWidth{Reg::AtIndex(0x01), Bits{0, 13}};
constexpr Field<> kCodedHeight{Reg::AtIndex(0x02), Bits{0, 13}};
constexpr Flag kCoderEnable{Reg::AtIndex(0x03), Bit(0)};
// Shares its register with kCoderEnable. HalJpeSetQTable holds it at false while entries change
// and sets it again even when an entry fails.
constexpr Flag kTablesInUse{Reg::AtIndex(0x03), Bit(6)};

// Input addresses, in units of 256 bytes.
constexpr WideField kLumaAddress{Reg::AtIndex(0x06), 24};
// 24 bits of 256-byte units span a full 32-bit address.
constexpr WideField kChromaAddress{Reg::AtIndex(0x0A), 24};
constexpr WideField kRingLumaAddress{Reg::AtIndex(0x12), 24};
constexpr WideField kRingChromaAddress{Reg::AtIndex(0x14), 24};

constexpr Field<> kRingMode{Reg::AtIndex(0x11), Bits{0, 1}};
constexpr Field<> kRingRowsToWrap{Reg::AtIndex(0x19), Bits{0, 10}};
constexpr Field<> kRingLastRow{Reg::AtIndex(0x1A), Bits{0, 10}};

constexpr Setting kFetchSetUp{Reg::AtIndex(0x18), 0x80FC};
// Bit 15 is already set in 0x80FC, so staging kFetchSetUp turns fetching on as well; ResetEngine
// drops it around a reset for IMI input.
constexpr Flag kFetchEnable{kFetchSetUp.reg, Bit(15)};

constexpr Field<> kInterruptClear{Reg::AtIndex(0x1D), Bits{0, 10}};
constexpr Reg kInterruptStatus = Reg::AtIndex(0x1E);
constexpr Field<> kBarrierInterrupt{Reg::AtIndex(0x20)};
constexpr Setting kEventSetUp{Reg::AtIndex(0x22), 0x07FE};
constexpr Setting kEventClear{Reg::AtIndex(0x23), 0x07FF};
constexpr Field<> kInterruptMask{Reg::AtIndex(0x26), Bits{0, 10}};

constexpr Field<> kTableOptions{Reg::AtIndex(0x2C), Bits{0, 6}};
constexpr Field<s32> kMacroblockX{Reg::AtIndex(0x35), Bits{0, 8}};
constexpr Field<s32> kMacroblockY{Reg::AtIndex(0x36), Bits{0, 8}};

constexpr Flag kRestartEnable{Reg::AtIndex(0x37), Bit(0)};
constexpr Field<> kRestartIntervalLow{Reg::AtIndex(0x37), Bits{1, 15}};
constexpr Field<> kRestartIntervalHigh{Reg::AtIndex(0x38), Bits{0, 10}};
constexpr Flag kRestartFlag{Reg::AtIndex(0x38), Bit(11)};

constexpr Reg kOutputControl = Reg::AtIndex(0x3B);
constexpr Flag kOutputTake{kOutputControl, Bit(0)};
// The mask spans bits 0 to 5 and 7 to 10, so going idle clears kOutputTake and kOutputUpdate but
// keeps bit 6 and kPointerSelect.
constexpr Setting kOutputIdle{kOutputControl, 0x0000, 0x07BF};
constexpr Flag kOutputUpdate{kOutputControl, Bit(10)};
constexpr Field<> kPointerSelect{kOutputControl, Bits{11, 13}};
constexpr u32 kSelectLastWord = 0;
constexpr u32 kSelectFirstWord = 4;

// The port through which the output buffer's two ends are set, as addresses of 32-bit words.
constexpr WideField kOutputWord{Reg::AtIndex(0x3C), 29};
// Sits above the 13 bits that the high half of kOutputWord needs (29 - 16), so the end flag and
// the high address bits go out in one write.
constexpr Flag kOutputWordIsEnd{Reg::AtIndex(0x3D), Bit(14)};
constexpr Flag kOutputWordWrite{Reg::AtIndex(0x3E), Bit(0)};

constexpr Field<> kLastWordBytes{Reg::AtIndex(0x42), Bits{0, 1}};
constexpr WideField kWordPointer{Reg::AtIndex(0x44)};

// The port to the quantisation tables.
constexpr Flag kTableAccess{Reg::AtIndex(0x48), Bit(12)};
constexpr Reg kTableCommand = Reg::AtIndex(0x49);
constexpr Flag kTableWrite{kTableCommand, Bit(0)};
constexpr Flag kTableAcknowledge{kTableCommand, Bit(1)};
constexpr Flag kTableReady{kTableCommand, Bit(2)};
// Eight bits are enough for the 128 entries: 0 to 63 are luma, 64 to 127 chroma.
constexpr Field<> kTableIndex{kTableCommand, kHighByte};
constexpr Field<u8> kTableDataIn{Reg::AtIndex(0x4A), kLowByte};
constexpr Field<u8> kTableDataOut{Reg::AtIndex(0x4B), kLowByte};

// In units of 16 bytes.
constexpr WideField kDumpAddress{Reg::AtIndex(0x52), 27};
// Shares a register with the upper 11 bits of kDumpAddress, so committing the high half also sends
// the enable.
constexpr Flag kDumpEnable{Reg::AtIndex(0x53), Bit(15)};

// In units of 16 pixels.
constexpr Field<> kLumaStrideLow{Reg::AtIndex(0x5E), kLowByte};
constexpr Field<> kChromaStrideLow{Reg::AtIndex(0x5E), kHighByte};
constexpr Field<> kLumaStrideHigh{Reg::AtIndex(0x62), Bits{0, 1}};
constexpr Field<> kChromaStrideHigh{Reg::AtIndex(0x62), Bits{8, 9}};

constexpr Setting kSourceSetUp{Reg::AtIndex(0x5F), 0x0104};
// 0x0104 has bits 14 and 15 clear, so OR-ing in this flag and kCrFirst is what decides them.
constexpr Flag kFromImi{kSourceSetUp.reg, Bit(14)};
constexpr Flag kCrFirst{kSourceSetUp.reg, Bit(15)};

constexpr Reg kPacing = Reg::AtIndex(0x61);
constexpr Setting kFreeRunning{kPacing, 0x8001};
constexpr Setting kPacedBySource{kPacing, 0x0001};

// Four bits for columns and four for lines, so neither padding can exceed 15.
constexpr Field<> kPadColumns{Reg::AtIndex(0x63), Bits{8, 11}};
constexpr Field<> kPadLines{Reg::AtIndex(0x63), Bits{12, 15}};

constexpr Setting kBusSetUp{Reg::AtIndex(0x6A), 0x3F00};
constexpr Flag kRingHandshake{kBusSetUp.reg, Bit(5)};

constexpr Field<> kMemoryInterface{Reg::AtIndex(0x7C), Bits{5, 6}};
constexpr Reg kSpare = Reg::AtIndex(0x7D);

constexpr Reg kJob = Reg::AtIndex(0x7F);
constexpr Field<u8> kJobNumber{kJob, kLowByte};
constexpr Flag kJobPending{kJob, Bit(8)};
// Covers the whole high byte, the bit of kJobPending included.
constexpr Flag kJobBusy{kJob, kHighByte};

}  // namespace vemo::jpe::hal

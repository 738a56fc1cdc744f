/*
 * Writes to the strobe register start everything here. Load copies a table from memory into _srams
 * at once and marks the engine busy, Finish later clears that and raises the CPU's and the queue's
 * "done", and ReadBack shows one entry in the data registers. The control register's write mode
 * picks the direction: Load needs it on and ReadBack needs it off.
 */
#include "sim/mload.h"

#include <cstring>

namespace vemo::sim {
namespace {

constexpr u32 kBank = 0x130D00;

enum Offset : u32 {
    kSrams = 0x00,
    kLastEntry = 0x02,
    kAddress = 0x06,
    kReadIndex = 0x0A,
    kReadData = 0x0C,
    kStrobes = 0x12,
    kStatus = 0x14,
    kControl = 0x16,
};
enum Strobe : u32 { kLoadStrobe, kEndStrobe, kReadStrobe };
enum ControlBit : u32 { kWriteMode = 8, kEnable = 9, kOutOfReset = 15 };
constexpr u32 kBusy = 1 << 1;
constexpr u32 kAddressUnitBytes = 16;

}  // namespace

Mload::Mload(Chip& chip) : _chip(chip), _interrupts(chip.Get<IspInterrupts>()) {
    chip.registers.OnWrite(kBank + kStrobes, [this](const RegisterWrite& write) {
        _chip.registers.Poke(write.address, 0);
        // One write may carry several strobes; a load is copied before the end strobe schedules
        // Finish.
        if (BitOf(write.OnesWritten(), kLoadStrobe)) {
            Load();
        }
        if (BitOf(write.OnesWritten(), kEndStrobe)) {
            _chip.time.After(kFinishTime, [this] { Finish(); });
        }
        if (BitOf(write.OnesWritten(), kReadStrobe)) {
            ReadBack();
        }
    });
}

u32 Mload::Peek(u32 offset) const {
    return _chip.registers.Peek(kBank + offset);
}

u32 Mload::EntryWords() const {
    // The two-bit field is a power of two: 0 to 3 mean 1, 2, 4 or 8 words.
    return 1u << BitsOf(Peek(kControl), 0, 1);
}

void Mload::Load() {
    const u32 control = Peek(kControl);
    if (!BitOf(control, kWriteMode) || !BitOf(control, kEnable) || !BitOf(control, kOutOfReset)) {
        Fault(Format("MLOAD: a load with control 0x%04x", control));
        return;
    }
    // The register holds the last index, so 255 means 256 entries.
    const u32 entries = Peek(kLastEntry) + 1;
    const u32 entryBytes = EntryWords() * sizeof(u16);
    const u32 address = _chip.registers.PeekPair(kBank + kAddress) * kAddressUnitBytes;
    const std::span<u8> table = _chip.memory.Dma(address, entries * entryBytes, "MLOAD");

    const u32 id = BitsOf(Peek(kSrams), 0, 4);
    // Replaces the whole SRAM, so a shorter table leaves nothing of a longer one.
    _srams[id].assign(entries, {});
    for (u32 index = 0; index < entries; ++index) {
        // The stride is the full entry but the copy stops at three words: a four-word entry
        // advances 8 bytes and keeps 6.
        std::memcpy(_srams[id][index].data(), &table[index * entryBytes], std::min<size_t>(entryBytes, sizeof(Entry)));
    }
    _loads.push_back(id);
    _chip.registers.Poke(kBank + kStatus, kBusy, kBusy);
}

void Mload::Finish() {
    _chip.registers.Poke(kBank + kStatus, 0, kBusy);
    _interrupts.Raise(IspInterrupts::kMloadDone);
    _interrupts.Raise(IspInterrupts::QueueEvent::MloadDone);
}

void Mload::ReadBack() {
    // Unlike Load, a read-back in the wrong mode is ignored without a fault.
    if (BitOf(Peek(kControl), kWriteMode) || !BitOf(Peek(kControl), kEnable)) {
        return;
    }
    const std::vector<Entry>& sram = _srams[BitsOf(Peek(kSrams), 8, 12)];
    const Entry entry = Peek(kReadIndex) < sram.size() ? sram[Peek(kReadIndex)] : Entry{};
    for (u32 word = 0; word < entry.size(); ++word) {
        _chip.registers.Poke(kBank + kReadData + 2 * word, word < EntryWords() ? entry[word] : 0);
    }
}

}  // namespace vemo::sim

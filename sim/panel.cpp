#include "sim/panel.h"

namespace vemo::sim {
namespace {

// The MCU bus: a word is sent from its slot when its fire bit is set.
constexpr u32 kMcuFire = 0x115400;
constexpr u32 kFireIndex = 2;    // bit
constexpr u32 kFireCommand = 4;  // bit
constexpr u32 kFireBits = 1u << kFireIndex | 1u << kFireCommand;
constexpr u32 kIndexWord = 0x115480;
constexpr u32 kCommandWord = 0x115484;

// The DSI host's registers, by byte offset.
constexpr u32 kDsiRun = 0x000;
constexpr u32 kDsiStatus = 0x00C;
constexpr u32 kDsiCommandDone = 0x2;
constexpr u32 kDsiControlMode = 0x014;  // bits 0 and 1; 0 is the command mode
constexpr u32 kDsiQueuedWords = 0x060;
constexpr u32 kDsiClockLane = 0x104;  // bit 0 runs it at high speed
constexpr u32 kDsiQueue = 0x200;
constexpr u32 kQueueWordBytes = 4;
constexpr Time kDsiResponseTime = 20us;

// The first word of the queue. A short packet has its one or two bytes where a long one has its length.
constexpr u32 kLongPacket = 1;  // bit
constexpr u32 kDataTypeShift = 8;
constexpr u32 kShortBytesShift = 16;
constexpr u32 kLongLengthShift = 16;
constexpr u32 kShortWithParameter = 4;  // bit of the data type

// A synthesiser's bank, by byte offset.
constexpr u32 kSynthesiserBand = 0x86;
constexpr u32 kSynthesiserSetValue = 0x90;  // a pair
constexpr double kReferenceHz = 432e6;
constexpr u32 kSetValueFractionBits = 19;
constexpr u32 kTopLoopGain = 16;

}  // namespace

Panel::Panel(Chip& chip) : _chip(chip) {
    chip.registers.OnWrite(kDsiHost + kDsiRun / 2, [this](const RegisterWrite& write) {
        const bool inCommandMode = BitsOf(DsiRegister(kDsiControlMode), 0, 1) == 0;
        if (BitOf(write.Rising(), 0) && inCommandMode && DsiRegister(kDsiQueuedWords) != 0 && dsiAnswers) {
            SendDsiPacket();
        }
    });
    chip.registers.OnWrite(kMcuFire, [this](const RegisterWrite& write) {
        const bool isCommand = BitOf(write.value, kFireCommand);
        if (isCommand || BitOf(write.value, kFireIndex)) {
            mcuWords.push_back({isCommand, _chip.registers.PeekPair(isCommand ? kCommandWord : kIndexWord)});
        }
        _chip.registers.Poke(kMcuFire, 0, kFireBits);
    });
}

double Panel::SynthesiserHz(u32 bank) const {
    const u32 gain = kTopLoopGain >> _chip.registers.Peek(RegisterAt(bank, 0) + kSynthesiserBand);
    return kReferenceHz * (1 << kSetValueFractionBits) * gain /
           _chip.registers.PeekPair(RegisterAt(bank, 0) + kSynthesiserSetValue);
}

void Panel::SendDsiPacket() {
    const u32 header = DsiRegister(kDsiQueue);
    DsiPacket packet{
        static_cast<u8>(header >> kDataTypeShift), {}, _chip.time.Now(), BitOf(DsiRegister(kDsiClockLane), 0)};
    const bool isLong = BitOf(header, kLongPacket);
    const u32 length = isLong ? header >> kLongLengthShift : BitOf(packet.dataType, kShortWithParameter) ? 2 : 1;
    const u32 payloadWords = (length + kQueueWordBytes - 1) / kQueueWordBytes;
    if (DsiRegister(kDsiQueuedWords) != (isLong ? 1 + payloadWords : 1)) {
        Fault("the DSI host's word count does not fit its packet");
    }
    for (u32 at = 0; at < length; ++at) {
        const u32 queueWord = kDsiQueue + kQueueWordBytes * (1 + at / kQueueWordBytes);
        packet.bytes.push_back(static_cast<u8>(isLong ? DsiRegister(queueWord) >> at % kQueueWordBytes * 8
                                                      : header >> (kShortBytesShift + 8 * at)));
    }
    dsiPackets.push_back(packet);
    _chip.time.After(kDsiResponseTime,
                     [this] { _chip.registers.Poke(kDsiHost + kDsiStatus / 2, kDsiCommandDone, kDsiCommandDone); });
}

}  // namespace vemo::sim

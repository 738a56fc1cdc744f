#include "sim/panel.h"

namespace vemo::sim {
namespace {

constexpr u32 kMcuFire = 0x115400;
constexpr u32 kIndexWord = 0x115480;
constexpr u32 kCommandWord = 0x115484;

}  // namespace

Panel::Panel(Chip& chip) : _chip(chip) {
    chip.registers.OnWrite(kDsiHost, [this](const RegisterWrite& write) {
        const bool inCommandMode = BitsOf(DsiRegister(0x014), 0, 1) == 0;
        if (BitOf(write.Rising(), 0) && inCommandMode && DsiRegister(0x060) != 0 && dsiAnswers) {
            SendDsiPacket();
        }
    });
    chip.registers.OnWrite(kMcuFire, [this](const RegisterWrite& write) {
        const bool isCommand = BitOf(write.value, 4);
        if (isCommand || BitOf(write.value, 2)) {
            mcuWords.push_back({isCommand, _chip.registers.PeekPair(isCommand ? kCommandWord : kIndexWord)});
        }
        _chip.registers.Poke(kMcuFire, 0, 0x14);
    });
}

double Panel::SynthesiserHz(u32 bank) const {
    const u32 gain = 16 >> _chip.registers.Peek(bank * 0x100 + 0x86);
    return 432e6 * (1 << 19) * gain / _chip.registers.PeekPair(bank * 0x100 + 0x90);
}

void Panel::SendDsiPacket() {
    const u32 header = DsiRegister(0x200);
    DsiPacket packet{static_cast<u8>(header >> 8), {}, _chip.time.Now(), BitOf(DsiRegister(0x104), 0)};
    const bool isLong = BitOf(header, 1);
    const u32 length = isLong ? header >> 16 : BitOf(packet.dataType, 4) ? 2 : 1;
    if (DsiRegister(0x060) != (isLong ? 1 + (length + 3) / 4 : 1)) {
        Fault("the DSI host's word count does not fit its packet");
    }
    for (u32 at = 0; at < length; ++at) {
        packet.bytes.push_back(
            static_cast<u8>(isLong ? DsiRegister(0x204 + at / 4 * 4) >> at % 4 * 8 : header >> (16 + 8 * at)));
    }
    dsiPackets.push_back(packet);
    _chip.time.After(20us, [this] { _chip.registers.Poke(kDsiHost + 0x00C / 2, 0x2, 0x2); });
}

}  // namespace vemo::sim

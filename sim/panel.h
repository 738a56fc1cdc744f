// What leaves the chip towards a panel: DSI packets and MCU bus words.
//
// Conventions of the model: a synthesiser's set value divides 432 MHz with 19 fractional bits, and its band register
// halves the result for each step down from a loop gain of 16; the MCU fire bits read 0.
#pragma once

#include <vector>

#include "sim/core/chip.h"

namespace vemo::sim {

class Panel {
public:
    static constexpr u32 kDsiHost = RegisterAtPhysical(0x1F347000);
    static constexpr u32 kPanelSynthesiser = 0x1033;  // a bank

    struct DsiPacket {
        u8 dataType;
        std::vector<u8> bytes;
        Time sentAt{};
        bool withFastClock = false;

        bool operator==(const DsiPacket& other) const { return dataType == other.dataType && bytes == other.bytes; }
    };

    struct McuWord {
        bool isCommand;
        u32 value;

        bool operator==(const McuWord&) const = default;
    };

    explicit Panel(Chip& chip);

    // The bit rate of a lane; a parallel output's pixel clock is an eighth of it.
    double SynthesiserHz(u32 bank = kPanelSynthesiser) const;
    u32 DsiRegister(u32 offset) const { return _chip.registers.Peek(kDsiHost + offset / 2); }

    std::vector<DsiPacket> dsiPackets;
    std::vector<McuWord> mcuWords;
    bool dsiAnswers = true;

private:
    void SendDsiPacket();

    Chip& _chip;
};

}  // namespace vemo::sim

// What is plugged into the HDMI connector: a hot-plug line, EDID memory and SCDC registers on the DDC bus, and a
// receiver. The transmitter itself is plain storage, from which the receiver works out what arrives.
//
// The wiring is that of the "velq,hdmitx" node when the model is added. By the model's own convention the lanes carry a
// signal while the core and the PHY are powered and the lanes are switched on, and the PHY's sense bits stay clear.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "sim/i2c_pin_slave.h"

namespace vemo::sim {

class HdmiSink : I2cDevice, I2cByteDevice {
public:
    struct Axis {
        bool operator==(const Axis&) const = default;

        u32 active, front, sync, back;
    };

    struct Timing {
        Axis horizontal;
        Axis vertical;
        bool negativeSync;
    };

    // The header, the checksum and the payload.
    using InfoFrame = std::vector<u8>;
    enum InfoFrameType : u8 { kVendor = 0x81, kAvi = 0x82, kSpd = 0x83, kAudio = 0x84 };

    struct AudioClock {
        u32 n;
        u32 cts;
    };

    explicit HdmiSink(Chip& chip);

    void Plug(std::vector<u8> edid);
    void Unplug();

    bool HasSignal() const;
    bool IsHdmi() const;
    bool ShowsPicture() const;
    bool PlaysAudio() const;
    bool AvMuted() const;
    Timing ReceivedTiming() const;
    // Both are nothing while the packet is not being sent.
    std::optional<InfoFrame> Received(InfoFrameType type) const;
    std::optional<AudioClock> ReceivedAudioClock() const;
    std::array<u8, 6> ChannelStatus() const;

    // The EDID blocks at whose start a read began, in order, and how often any device was addressed.
    std::vector<u32> blocksRead;
    u32 addressings = 0;
    // EDID reads that go unanswered: the next so many, and every read of this block.
    u32 unansweredReads = 0;
    std::optional<u32> silentBlock;
    // A sink of two blocks at most need not have the segment pointer, and then acknowledges no write to it.
    bool hasSegmentPointer = true;
    std::array<u8, 256> scdc{};

private:
    bool Write(u16 address, std::span<const u8> bytes) override;
    bool Read(u16 address, std::span<u8> bytes) override;
    bool Select(u16 address, bool read) override;
    bool Take(u8 byte) override;
    u8 Give() override;
    void Stop() override { _segment = 0; }

    u32 Tx(u32 index) const;
    u8 TxByte(u32 offset) const;
    u32 EdidPosition() const { return _segment * 256 + _offset; }

    Chip& _chip;
    u32 _hotPlugGpio;
    I2cPinSlave _pins;

    bool _plugged = false;
    std::vector<u8> _edid;
    u16 _selected = 0;
    bool _expectsOffset = false;
    u8 _segment = 0;
    u8 _offset = 0;
};

}  // namespace vemo::sim

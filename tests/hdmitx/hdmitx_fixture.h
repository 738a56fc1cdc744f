/*
 * Gives an HDMI test its own board with a sink, and shorthands for what that sink receives. Wire
 * changes the device tree, so it has to come before Start or Board::Load. Start then loads the
 * board and brings the link up, after which Replug can swap the sink.
 */
#pragma once

#include <gtest/gtest.h>

#include "tests/hdmitx/hdmitx_rig.h"

namespace vemo::test {

using namespace edid;
using sim::HdmiSink;

constexpr u32 kTxBank = 0x1459;
constexpr u32 kPhyBank = 0x145A;

// Before the board is loaded.
inline void Wire(Board& board, const char* property, u32 value) {
    board.chip.tree.At("velq,hdmitx").SetCells(property, {value});
}

class HdmiTest : public testing::Test {
protected:
    void Start(const VemoHdmitxAttrConfig& attributes = HdmiAttributes(), const Bytes& sinkEdid = Television()) {
        board.Load();
        hdmi = BringUpHdmi(board, attributes, sinkEdid);
    }

    void Replug(const Bytes& sinkEdid) {
        sink.Unplug();
        board.Run(200ms);
        sink.Plug(sinkEdid);
        ASSERT_TRUE(board.RunUntil(HdmiLinkIsUp, 2s));
    }

    // From PB1 on, of an infoframe that must be there and sum to 0.
    Bytes Payload(HdmiSink::InfoFrameType type) {
        // A missing frame becomes 32 bytes of 0xFF, which fails both checks (8160 % 256 is 224)
        // yet keeps the iterators below valid.
        const Bytes frame = sink.Received(type).value_or(Bytes(32, 0xFF));
        EXPECT_EQ(frame[0], type);
        EXPECT_EQ(std::accumulate(frame.begin(), frame.end(), 0) % 256, 0) << "infoframe " << int{type};
        // Skips three header bytes and the checksum.
        return {frame.begin() + 4, frame.end()};
    }
    Bytes Head(HdmiSink::InfoFrameType type, size_t count) {
        Bytes payload = Payload(type);
        payload.resize(count);
        return payload;
    }
    u8 AviVic() { return Payload(HdmiSink::kAvi)[3]; }

    auto Registers() { return board.chip.registers.Snapshot(); }

    Board board;
    HdmiSink& sink = board.chip.Get<HdmiSink>();
    VemoHdmitxHandle hdmi = nullptr;
};

}  // namespace vemo::test

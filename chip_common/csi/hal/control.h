// A control is a row of a table that is called like a function, with a value for each of its fields:
// HalCsiMac_CkgMac(receiver, select, gate, invert). A kind of receiver that lacks the control ignores the call.
#pragma once

#include <initializer_list>

#include "csi/hal/receiver.h"

namespace vemo::csi {

using Fields = std::initializer_list<Field<>>;

/// Writes each value to its field, neighbours in one register together. Values beyond the last field are ignored.
void WriteFields(ByteBank bank, Fields fields, std::initializer_list<u32> values);

struct Control {
    template <typename... Values>
    void operator()(const Receiver& receiver, Values... values) const {
        WriteFields(receiver.*bank, receiver.hasFourLanes ? fourLane : twoLane, {static_cast<u32>(values)...});
    }

    ByteBank Receiver::*bank;
    Fields twoLane;
    Fields fourLane = twoLane;
};

/// A control that each analog lane has. A lane that the receiver lacks is ignored.
struct LaneControl {
    template <typename... Values>
    void operator()(const Receiver& receiver, u32 lane, Values... values) const {
        if (const std::optional<ByteBank> registers = LaneRegisters(receiver, lane)) {
            WriteFields(*registers, receiver.hasFourLanes ? fourLane : twoLane, {static_cast<u32>(values)...});
        }
    }

    static std::optional<ByteBank> LaneRegisters(const Receiver& receiver, u32 lane);

    Fields twoLane;
    Fields fourLane = twoLane;
};

}  // namespace vemo::csi

// The scaler's banks that DIVP borrows, written by the CPU or through a command queue.
#pragma once

#include <vemo/cmdq.h>

#include "base/owner.h"
#include "base/time.h"
#include "divp/hal/debug.h"
#include "vpe/hal/vantor6/registers.h"

#define DIVP_TRACE_STEP() DIVP_TRACE("// %s\n", __func__)
#define DIVP_TRACE_TIMED_STEP() DIVP_TRACE("// [%d]%s\n", ToMs(MonotonicTime()), __func__)

namespace vemo::divp {

constexpr u32 kPort = 5;
// The scaler's number for the DIP input, and for its groups of interrupts and events.
constexpr u32 kDipInput = vpe::kDipInput;

// After a write that the queue has refused it drops all others, so that no half-programmed job is started.
class Writer : Pinned {
public:
    struct Access {
        void Write(u32 address, u16 value, u16 mask) const { writer->_HAL_DIVP_WriteRegCmdq(address, value, mask); }

        Writer* writer;
    };
    using Registers = BasicBank<Access>;

    explicit Writer(CmdqInterface* queue = nullptr) : _queue(queue) {}

    Registers In(Bank bank) { return bank.Through(Access{this}); }
    Registers Control() { return In(vpe::kControlBank); }
    Registers Outputs() { return In(vpe::kOutputBank); }
    Registers Events() { return In(vpe::event::Group(kDipInput)); }
    Registers ReadDma() { return In(vpe::kDipBank); }
    Registers Crop() { return In(vpe::CropBank(kPort)); }
    Registers Hvsp() { return In(vpe::HvspBank(kPort)); }
    Registers WriteDma() { return In(vpe::WriteDmaBank(kPort)); }
    Registers Rotation() { return In(vpe::kRotationBank); }

    bool WroteAll() const { return !_refused; }

private:
    void _HAL_DIVP_WriteRegCmdq(u32 address, u16 value, u16 mask);

    CmdqInterface* _queue;
    bool _refused = false;
};

}  // namespace vemo::divp

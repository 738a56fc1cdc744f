// The running engine, as the CPU sees it.
#pragma once

#include "jpe/hal/shadow.h"

namespace vemo::jpe::hal {

// Bits of the interrupt status. The engine's other causes are errors.
enum Cause : u16 {
    kPictureDone = 1 << 0,
    kFirstBufferFull = 1 << 1,
    kSecondBufferFull = 1 << 3,
    kImiOverflow = 1 << 8,
    kResetDone = 1 << 9,
    kAllCauses = 0x07FF,
};

// The job that was started last. It is pending until software says otherwise.
struct JobState {
    u8 number;
    bool pending;
};

struct MacroblockPosition {
    s32 x;
    s32 y;

    bool operator==(const MacroblockPosition&) const = default;
};

class Engine {
public:
    void Attach(u32 bankAddress) { _shadow.Attach(bankAddress); }
    // 0 until it is attached.
    u32 BankAddress() const { return _shadow.BankAddress(); }

    JobState Job() const;
    void EndJob(u8 number);
    void ForgetJobs();
    MacroblockPosition Position() const;

    u16 InterruptStatus() const;
    void Acknowledge(Cause causes);
    // Takes back the interrupt that a barrier has raised.
    void WithdrawBarrierInterrupt();
    void MaskDoneInterrupt();

    // In the present output buffer.
    u32 BytesWritten();
    void SetOutputBuffer(u32 address, u32 size);
    // Lets the scaler run on, if it feeds the job through on-chip memory.
    void ReleaseImiInput();

private:
    u32 WordPointer(bool first);

    Shadow _shadow;
};

}  // namespace vemo::jpe::hal

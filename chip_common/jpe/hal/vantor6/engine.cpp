#include "jpe/hal/engine.h"

#include "jpe/hal/job.h"
#include "jpe/hal/vantor6/registers.h"

namespace vemo::jpe::hal {

JobState Engine::Job() const {
    const u16 job = _shadow.Read(kJob);
    return {kJobNumber.From(job), kJobBusy.From(job)};
}

void Engine::EndJob(u8 number) {
    _shadow.Set(kJobNumber(number) | kJobPending(false));
}

void Engine::ForgetJobs() {
    EndJob(0);
}

MacroblockPosition Engine::Position() const {
    return {_shadow.Get(kMacroblockX), _shadow.Get(kMacroblockY)};
}

u16 Engine::InterruptStatus() const {
    return _shadow.Read(kInterruptStatus);
}

void Engine::Acknowledge(Cause causes) {
    _shadow.Strobe(kInterruptClear(causes));
}

void Engine::WithdrawBarrierInterrupt() {
    _shadow.Set(kBarrierInterrupt(0));
}

void Engine::MaskDoneInterrupt() {
    _shadow.Set(kInterruptMask(kPictureDone));
}

u32 Engine::BytesWritten() {
    _shadow.Load(kOutputControl);
    const u32 firstWord = WordPointer(true);
    const u32 lastWord = WordPointer(false);
    return BytesBetween(firstWord, lastWord, _shadow.Get(kLastWordBytes));
}

u32 Engine::WordPointer(bool first) {
    _shadow.Set(kPointerSelect(first ? kSelectFirstWord : kSelectLastWord));
    const u32 low = _shadow.Get(kWordPointer.Low());
    return low | _shadow.Get(kWordPointer.High()) << kWordPointer.Low().bits.Width();
}

void Engine::SetOutputBuffer(u32 address, u32 size) {
    hal::SetOutputBuffer(_shadow, address, size);
}

void Engine::ReleaseImiInput() {
    if (_shadow.Get(kFromImi)) {
        _shadow.Load(kControl);
        _shadow.Set(kStart(false) | kHandshake(kHandshakeReleased));
    }
}

}  // namespace vemo::jpe::hal

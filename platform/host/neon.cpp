// A process owns its vector registers, so a NEON section has nothing to save. It must not sleep, like the holder of a
// spin lock, and stands in as one.
#include <platform/neon.h>
#include <platform/sync.h>

namespace {

CamOsSpinlock gSection;

}  // namespace

void kernel_neon_begin() {
    CamOsSpinLockIrqSave(&gSection);
}

void kernel_neon_end() {
    CamOsSpinUnlockIrqRestore(&gSection);
}

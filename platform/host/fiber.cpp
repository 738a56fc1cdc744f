/*
 * Switches between stacks on one thread by saving and restoring contexts. Depart notes both fibers
 * in gLeaving and gArriving and jumps; the other side continues in Arrive, reached from Enter on a
 * fiber's first run and from SwitchTo afterwards. The two globals carry what the jump cannot pass
 * as arguments, so they must be set before it.
 */
#include "platform/host/fiber.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdlib>

// Present only under AddressSanitizer, which has to be told which stack is in use.
#pragma weak __sanitizer_start_switch_fiber
#pragma weak __sanitizer_finish_switch_fiber

namespace vemo::host {
namespace {

constexpr size_t kStackSize = 1 << 20;

Fiber* gLeaving = nullptr;
Fiber* gArriving = nullptr;

}  // namespace

Fiber::Fiber(std::function<void()> body) : _body(std::move(body)), _stackSize(kStackSize) {
    _ownStack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    _stackBottom = _ownStack;
    getcontext(&_context);
    _context.uc_stack = {.ss_sp = _ownStack, .ss_flags = 0, .ss_size = kStackSize};
    makecontext(&_context, Enter, 0);
}

Fiber::~Fiber() {
    if (_ownStack != nullptr) {
        // Frames that were abandoned on this stack leave poisoned shadow behind, which would cause
        // false reports if a later mapping got the same addresses.
        ASAN_UNPOISON_MEMORY_REGION(_ownStack, kStackSize);
        munmap(_ownStack, kStackSize);
    }
}

// Not swapcontext, which the sanitizer intercepts and warns about.
void Fiber::SwitchTo(Fiber& next) {
    void* sanitizerState = nullptr;
    // getcontext returns a second time when another fiber jumps back here, and the flag tells the
    // two apart. It is volatile so that it is read from the stack, not from a register restored to
    // its old value.
    volatile bool resumed = false;
    getcontext(&_context);
    if (!resumed) {
        resumed = true;
        Depart(next, &sanitizerState);
    }
    Arrive(sanitizerState);
}

void Fiber::LeaveFor(Fiber& next) {
    // A null state tells AddressSanitizer that this fiber will not come back, so its fake stack
    // can be released.
    Depart(next, nullptr);
}

void Fiber::Enter() {
    Arrive(nullptr);
    gArriving->_body();
}

void Fiber::Arrive(void* sanitizerState) {
    if (__sanitizer_finish_switch_fiber != nullptr) {
        // Also stores the bounds of the stack just left, which is how a default-constructed fiber
        // learns its own before anyone switches back to it.
        __sanitizer_finish_switch_fiber(sanitizerState, &gLeaving->_stackBottom, &gLeaving->_stackSize);
    }
}

void Fiber::Depart(Fiber& next, void** sanitizerState) {
    gLeaving = this;
    gArriving = &next;
    if (__sanitizer_start_switch_fiber != nullptr) {
        __sanitizer_start_switch_fiber(sanitizerState, next._stackBottom, next._stackSize);
    }
    setcontext(&next._context);
    // Reached only if setcontext fails, since on success it does not return.
    std::abort();
}

}  // namespace vemo::host

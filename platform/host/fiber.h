// A stack of its own and a place on it. Fibers take turns by switching to one another; nothing runs in parallel.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <functional>

namespace vemo::host {

class Fiber {
public:
    // Stands for the stack that the program is on.
    Fiber() = default;
    // The body never returns: it ends by switching away for good.
    explicit Fiber(std::function<void()> body);
    Fiber(const Fiber&) = delete;
    ~Fiber();

    // From this fiber, which is the running one. Returns when another switches back.
    void SwitchTo(Fiber& next);
    void LeaveFor(Fiber& next);

private:
    static void Enter();
    static void Arrive(void* sanitizerState);
    void Depart(Fiber& next, void** sanitizerState);

    std::function<void()> _body;
    ucontext_t _context{};
    void* _ownStack = nullptr;
    const void* _stackBottom = nullptr;
    size_t _stackSize = 0;
};

}  // namespace vemo::host

#include "sim/cmdq.h"

#include <cstring>

namespace vemo::sim {
namespace {

constexpr u32 kBanks[CommandQueues::kEngines] = {0x1120, 0x1123, 0x1124, 0x1125, 0x1126, 0x1127, 0x1128, 0x1129};
constexpr u32 kEnginesPerGroup = 4;
constexpr u32 kFirstInterruptLine = 128;
constexpr u32 kDefaultClockHz = 432'000'000;
constexpr u32 kCyclesPerTick = 4;
constexpr u32 kCommandBytes = 8;
constexpr u32 kLineBytes = 16;

enum RegisterIndex : u32 {
    kGlobal = 0x00,
    kEnable = 0x01,
    kMode = 0x02,
    kPulses = 0x03,
    kStartPointer = 0x04,
    kEndPointer = 0x06,
    kWritePointer = 0x08,
    kReadPointer = 0x0A,
    kMemoryUnit = 0x10,
    kTimerLow = 0x28,
    kTimerHigh = 0x29,
    kRun = 0x31,
    kCurrentOpcode = 0x3D,
    kDebugEngine = 0x3E,
    kDebugStrobe = 0x3F,
    kDebugData = 0x40,
    kDebugWord = 0x43,
    kFinalStatus = 0x44,
    kRawStatus = 0x45,
    kInterruptMask = 0x47,
    kInterruptClear = 0x48,
    kTriggerClear = 0x54,
};

constexpr u32 kResetAll = 1 << 8;
constexpr u32 kRingMode = 1 << 2;
constexpr u32 kSecondUnitSelected = 1 << 1;
constexpr u32 kStartPulse = 1 << 1;
constexpr u32 kRewindPulse = 1 << 2;
constexpr u32 kLatchPulse = 1 << 8;
constexpr u32 kGoOnAfterTimeout = 1 << 7;
constexpr u32 kTimeoutFlag = 1 << 8;
constexpr u32 kIdleFlag = 1 << 11;

// An unmet poll is tried again after this share of the time that it has waited.
constexpr int kPollIntervalDivisor = 64;

// Calls the action with the ones that are written to a register that always reads 0.
void OnStrobe(RegisterFile& registers, u32 address, std::function<void(u32 ones)> action) {
    registers.OnWrite(address, [&registers, action](const RegisterWrite& write) {
        registers.Poke(write.address, 0);
        action(write.OnesWritten());
    });
}

}  // namespace

CmdqEngine::CmdqEngine(Chip& chip, u32 number) : _chip(chip), _number(number) {
    HookControl();
    HookStatus();
    chip.triggers.Listen([this](u16 wires) { OnTrigger(wires); });
}

u32 CmdqEngine::Register(u32 index) const {
    return RegisterAt(kBanks[_number], index);
}

u32 CmdqEngine::PointerAt(u32 index) const {
    return _chip.registers.PeekPair(Register(index)) * kLineBytes;
}

bool CmdqEngine::IsRing() const {
    return (Peek(kMode) & kRingMode) != 0;
}

Time CmdqEngine::TimeLimit() const {
    const TreeNode* node = _chip.tree.Find(Format("velq,cmdq%u", _number));
    const BoardClock* clock = node != nullptr ? _chip.clocks.Of(*node, 0) : nullptr;
    const u32 hertz = clock != nullptr ? clock->Rate() : kDefaultClockHz;

    const u64 count = BitsOf(Peek(kTimerHigh), 0, 3) << 16 | Peek(kTimerLow);
    const u64 cycles = count * BitsOf(Peek(kTimerHigh), 8, 15) * kCyclesPerTick;
    return Time(cycles * std::nano::den / hertz);
}

void CmdqEngine::HookControl() {
    RegisterFile& registers = _chip.registers;
    OnStrobe(registers, Register(kPulses), [this](u32 pulses) { OnPulses(pulses); });
    OnStrobe(registers, Register(kTriggerClear), [this](u32 wires) { _triggers &= ~wires; });

    const auto resetWhenLow = [this](const RegisterWrite& write) {
        if (!BitOf(write.value, 0)) {
            Reset();
        }
    };
    registers.OnWrite(Register(kRun), resetWhenLow);
    registers.OnWrite(Register(kEnable), resetWhenLow);
}

void CmdqEngine::HookStatus() {
    RegisterFile& registers = _chip.registers;
    OnStrobe(registers, Register(kInterruptClear), [this](u32 flags) { SetFlags(_flags & ~flags); });
    registers.OnWrite(Register(kInterruptMask), [this](const RegisterWrite&) { SetFlags(_flags); });

    registers.OnRead(Register(kFinalStatus), [this](u32, u32) { return _flags & ~Peek(kInterruptMask); });
    registers.OnRead(Register(kRawStatus), [this](u32, u32) {
        return _flags | (HasTimedOut() ? kTimeoutFlag : 0) | (IsIdle() ? kIdleFlag : 0);
    });
    registers.OnRead(Register(kCurrentOpcode), [this](u32, u32) { return BitsOf(_words[3], 8, 15); });
}

void CmdqEngine::OnPulses(u32 pulses) {
    if ((pulses & kRewindPulse) != 0) {
        _next = PointerAt(kStartPointer);
    }
    if ((pulses & kLatchPulse) != 0) {
        _chip.registers.PokePair(Register(kReadPointer), _next / kLineBytes);
    }
    if ((pulses & kStartPulse) != 0) {
        Start();
    }
}

void CmdqEngine::OnTrigger(u16 wires) {
    _triggers |= wires;
    if (_waitingSince) {
        StepAfter(0ns);
    }
}

void CmdqEngine::Reset() {
    _chip.time.Cancel(_step);
    _state = State::Idle;
    _next = PointerAt(kStartPointer);
    _waitingSince.reset();
    SetFlags(0);
}

void CmdqEngine::Start() {
    if (!BitOf(Peek(kEnable), 0) || !BitOf(Peek(kRun), 0)) {
        return;
    }
    _limit = PointerAt(IsRing() ? kWritePointer : kEndPointer);
    if (!IsIdle()) {
        return;
    }
    if (!IsRing()) {
        _next = PointerAt(kStartPointer);
    }
    if (_next != _limit) {
        _state = State::Running;
        StepAfter(kCommandTime);
    }
}

void CmdqEngine::StepAfter(Time delay) {
    _chip.time.Cancel(_step);
    _step = _chip.time.After(delay, [this] { Step(); });
}

void CmdqEngine::Step() {
    if (_chip.time.Now() < _stalledUntil) {
        StepAfter(_stalledUntil - _chip.time.Now());
        return;
    }
    const Command command = Fetch();
    if (IsSatisfied(command)) {
        Finish(command);
    } else {
        KeepWaiting(command);
    }
}

CmdqEngine::Command CmdqEngine::Fetch() {
    const u32 unit = (Peek(kMemoryUnit) & kSecondUnitSelected) != 0 ? Memory::kSecondUnit : 0;
    std::memcpy(_words.data(), _chip.memory.Dma(_next | unit, kCommandBytes, "command queue").data(), kCommandBytes);

    Command command{
        .opcode = static_cast<Opcode>(BitsOf(_words[3], 8, 15)),
        .address = (BitsOf(_words[3], 0, 6) << 16 | _words[2]) * 2,
        .value = _words[1],
        .mask = static_cast<u16>(~_words[0]),
    };
    if (command.opcode == Opcode::Write && command.mask == 0) {
        command.mask = 0xFFFF;
    }
    return command;
}

bool CmdqEngine::IsSatisfied(const Command& command) {
    const auto isEqual = [&] { return ((_chip.registers.Read(command.address) ^ command.value) & command.mask) == 0; };
    switch (command.opcode) {
    case Opcode::Nop:
    case Opcode::Write:
        return true;
    case Opcode::Wait:
        return (_triggers & command.mask) != 0;
    case Opcode::PollEqual:
        return isEqual();
    case Opcode::PollNotEqual:
        return !isEqual();
    }
    Fault(Format("command queue %u: unknown command %04x%04x at 0x%08x", _number, _words[3], _words[2], _next));
    return true;
}

void CmdqEngine::KeepWaiting(const Command& command) {
    const Time now = _chip.time.Now();
    if (!_waitingSince) {
        _waitingSince = now;
        _deadline = now + TimeLimit();
    }
    if (now < _deadline) {
        const Time interval =
            std::clamp((now - *_waitingSince) / kPollIntervalDivisor, kCommandTime, kLongestPollInterval);
        StepAfter(std::min(interval, _deadline - now));
        return;
    }

    SetFlags(_flags | kTimeoutFlag);
    if ((Peek(kTimerHigh) & kGoOnAfterTimeout) != 0) {
        Finish(command);
    } else {
        _waitingSince.reset();
        _state = State::TimedOut;
    }
}

void CmdqEngine::Finish(const Command& command) {
    _executed.push_back(command);
    _waitingSince.reset();
    _next += kCommandBytes;
    if (IsRing() && _next == PointerAt(kEndPointer) + kLineBytes) {
        _next = PointerAt(kStartPointer);
    }
    if (_next == _limit) {
        _state = State::Idle;
    } else {
        StepAfter(kCommandTime);
    }
    // Last, since the write may be one that resets or restarts this very engine.
    if (command.opcode == Opcode::Write) {
        _chip.registers.Write(command.address, command.value, command.mask);
    }
}

void CmdqEngine::SetFlags(u32 flags) {
    _flags = flags;
    _chip.interrupts.Drive(kFirstInterruptLine + _number, (_flags & ~Peek(kInterruptMask)) != 0);
}

CommandQueues::CommandQueues(Chip& chip) {
    for (u32 number = 0; number < kEngines; ++number) {
        _engines.emplace_back(chip, number);
    }
    for (u32 leader = 0; leader < kEngines; leader += kEnginesPerGroup) {
        HookDebugPort(chip.registers, leader);
    }
    chip.registers.OnWrite(_engines[0].Register(kGlobal), [this](const RegisterWrite& write) {
        if (((write.value ^ write.old) & kResetAll) != 0) {
            std::ranges::for_each(_engines, &CmdqEngine::Reset);
        }
    });
}

void CommandQueues::HookDebugPort(RegisterFile& registers, u32 leader) {
    registers.OnRead(_engines[leader].Register(kDebugData), [this, &registers, leader](u32, u32) -> u32 {
        const auto peek = [&](u32 index) { return registers.Peek(kBanks[leader], index); };
        const CmdqEngine& engine = _engines[leader + peek(kDebugEngine) % kEnginesPerGroup];
        return peek(kDebugStrobe) == 1 ? engine.CurrentWord(peek(kDebugWord)) : 0;
    });
}

}  // namespace vemo::sim

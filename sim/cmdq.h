// The eight command-queue engines. They fetch commands from memory and run them on the chip's register file.
//
// Conventions that the model had to choose:
// - A command takes kCommandTime. An unmet poll is tried again at intervals that grow to kLongestPollInterval.
// - A wait for several trigger bits ends when any one of them is latched. The latches survive a reset.
// - The write pointer is taken at the start pulse. The read pointer is the line of the next command to finish.
// - "Idle" in the raw status is a level, and so is "time-out" for an engine that has stopped: clearing the flag ends
//   the interrupt, and only a reset ends the status.
// - A reset keeps all registers. Increment mode, stepping, skipping, weights and byte mode are only stored.
#pragma once

#include <deque>

#include "sim/core/chip.h"

namespace vemo::sim {

class CmdqEngine {
public:
    static constexpr Time kCommandTime = 50ns;
    static constexpr Time kLongestPollInterval = 100us;

    enum class Opcode : u8 { Nop = 0x00, Write = 0x10, Wait = 0x20, PollEqual = 0x30, PollNotEqual = 0xB0 };

    struct Command {
        Opcode opcode;
        u32 address;
        u16 value;
        // The bits that are written, compared or waited for.
        u16 mask;

        bool operator==(const Command&) const = default;
    };

    CmdqEngine(Chip& chip, u32 number);
    CmdqEngine(const CmdqEngine&) = delete;

    // The address of one of the engine's own registers.
    u32 Register(u32 index) const;

    bool IsIdle() const { return _state == State::Idle; }
    bool HasTimedOut() const { return _state == State::TimedOut; }
    // Every command that the engine has finished, in order. A test may clear it.
    std::vector<Command>& Executed() { return _executed; }

    // Keeps the engine from its next command for a while, as a busy memory would.
    void Stall(Time duration) { _stalledUntil = _chip.time.Now() + duration; }
    void Reset();

    // What the group's debug port shows: the four words of the command that was fetched last.
    u16 CurrentWord(u32 index) const { return _words[index % _words.size()]; }

private:
    enum class State { Idle, Running, TimedOut };

    u32 Peek(u32 index) const { return _chip.registers.Peek(Register(index)); }
    u32 PointerAt(u32 index) const;
    bool IsRing() const;
    Time TimeLimit() const;

    void HookControl();
    void HookStatus();
    void OnPulses(u32 pulses);
    void OnTrigger(u16 wires);
    void Start();
    void StepAfter(Time delay);
    void Step();
    Command Fetch();
    bool IsSatisfied(const Command& command);
    void KeepWaiting(const Command& command);
    void Finish(const Command& command);
    void SetFlags(u32 flags);

    Chip& _chip;
    u32 _number;
    State _state = State::Idle;
    // Bus addresses, without the memory unit.
    u32 _next = 0;
    u32 _limit = 0;
    std::array<u16, 4> _words{};
    u16 _triggers = 0;
    u32 _flags = 0;
    std::optional<Time> _waitingSince;
    Time _deadline{};
    Time _stalledUntil{};
    VirtualClock::Event _step;
    std::vector<Command> _executed;
};

class CommandQueues {
public:
    static constexpr u32 kEngines = 8;

    explicit CommandQueues(Chip& chip);

    CmdqEngine& operator[](u32 number) { return _engines.at(number); }

private:
    void HookDebugPort(RegisterFile& registers, u32 leader);

    std::deque<CmdqEngine> _engines;
};

}  // namespace vemo::sim

// A real command queue on the modelled engines, for any test that links the cmdq component:
//
//     CmdqRig queue(board);                          after board.Load()
//     VEMO_LDC_Process(instance, queue, ...);        it converts to CmdqInterface*
//     ASSERT_TRUE(queue.Flush());                    kicks off, and runs until the engine is idle
//
// Events for its waits come from board.chip.triggers.Raise(wires).
#pragma once

#include <vemo/cmdq.h>

#include "sim/cmdq.h"
#include "tests/support/board.h"

namespace vemo::test {

// The block that a board's rings are cut from.
struct CommandBlock {
    static constexpr u32 kBytes = 1024 * 1024;

    explicit CommandBlock(sim::Chip& chip) : buffer(chip.memory.Allocate(kBytes, "command memory")) {}

    sim::Memory::Buffer buffer;
};

inline s32 InitCommandMemory(const sim::Memory::Buffer& buffer) {
    const CmdqMmapInfo memory{.busAddress = buffer.bus, .virtualAddress = buffer.data(), .size = buffer.size()};
    return VEMO_CMDQ_InitCmdqMmapInfo(&memory);
}

// Adds the engines to the chip and hands the driver its command memory: all that a component needs which gets its
// records by itself.
inline sim::CommandQueues& SetUpCommandQueues(Board& board) {
    sim::CommandQueues& engines = board.chip.Get<sim::CommandQueues>();
    InitCommandMemory(board.chip.Get<CommandBlock>().buffer);
    return engines;
}

struct CmdqRigOptions {
    u32 ringBytes = 128 * 1024;
    bool force = false;
    // The lowest free one, if negative.
    s32 id = -1;
};

class CmdqRig {
public:
    explicit CmdqRig(Board& board, CmdqRigOptions options = {})
        : _board(board), _engines(SetUpCommandQueues(board)), _id(VEMO_CMDQ_GetSpecificId(options.id)) {
        const CmdqRingRequest ring{.size = options.ringBytes, .alignment = 16};
        _record = VEMO_CMDQ_GetSysCmdqService(Id(), &ring, options.force);
        if (_record == nullptr) {
            sim::Fatal("no command queue:\n" + board.Log());
        }
    }
    CmdqRig(const CmdqRig&) = delete;
    ~CmdqRig() {
        VEMO_CMDQ_ReleaseSysCmdqService(Id());
        VEMO_CMDQ_ReleaseId(_id);
    }

    CmdqInterface* Get() const { return _record; }
    operator CmdqInterface*() const { return _record; }
    CmdqInterface* operator->() const { return _record; }

    u32 Id() const { return static_cast<u32>(_id); }
    sim::CmdqEngine& Engine() const { return _engines[Id()]; }

    // Answers the number of commands fired, or -1.
    s32 Kick() const { return _record->KickOffCmdq(_record); }

    // False when the engine has timed out, or is still busy at the limit.
    [[nodiscard]] bool RunUntilIdle(Time limit = 10s) const {
        return _board.RunUntil([this] { return Engine().IsIdle() || Engine().HasTimedOut(); }, limit) &&
               Engine().IsIdle();
    }

    [[nodiscard]] bool Flush(Time limit = 10s) const { return Kick() >= 0 && RunUntilIdle(limit); }

private:
    Board& _board;
    sim::CommandQueues& _engines;
    s32 _id;
    CmdqInterface* _record = nullptr;
};

}  // namespace vemo::test

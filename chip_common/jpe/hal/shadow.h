// The engine's registers are written whole, from a copy in memory: a command queue cannot read them first.
#pragma once

#include <array>

#include "base/registers.h"
#include "jpe/hal/command_list.h"

namespace vemo::jpe {

class Shadow {
public:
    // Writes go to the list if there is one. Without a bank nothing is written, and registers read 0.
    void Attach(u32 bankAddress, CommandList* commands = nullptr) {
        _bankAddress = bankAddress;
        _commands = commands;
    }
    u32 BankAddress() const { return _bankAddress; }
    CommandList* Commands() const { return _commands; }

    // These change only the copy: the field, or the whole register with 0 outside the setting.
    void Stage(Setting setting) { _values[setting.reg.Index()] = With(setting); }
    void StageWhole(Setting setting) { _values[setting.reg.Index()] = setting.value; }

    void Commit(Reg reg) const { Write(reg, _values[reg.Index()]); }
    void Set(Setting setting) {
        Stage(setting);
        Commit(setting.reg);
    }
    void Store(Setting setting) {
        StageWhole(setting);
        Commit(setting.reg);
    }
    // Writes the register with the setting, which the copy does not keep.
    void Strobe(Setting setting) const { Write(setting.reg, With(setting)); }
    // For a command list only: waits until the bits of `mask` are as in the copy with the setting.
    void Poll(Setting setting, u16 mask) const {
        _commands->AddPoll(_bankAddress + setting.reg.offset, With(setting), mask);
    }

    // These read the hardware. Load also takes the value into the copy.
    u16 Read(Reg reg) const { return _bankAddress != 0 ? CpuAccess::Read(_bankAddress + reg.offset) : 0; }
    template <typename T>
    T Get(Field<T> field) const {
        return field.From(Read(field.reg));
    }
    u16 Load(Reg reg) { return _values[reg.Index()] = Read(reg); }

private:
    static constexpr u32 kRegisters = 128;

    u16 With(Setting setting) const { return Merge(_values[setting.reg.Index()], setting.value, setting.mask); }

    void Write(Reg reg, u16 value) const {
        if (_commands != nullptr) {
            _commands->AddWrite(_bankAddress + reg.offset, value);
        } else if (_bankAddress != 0) {
            CpuAccess::Write(_bankAddress + reg.offset, value);
        }
    }

    std::array<u16, kRegisters> _values{};
    u32 _bankAddress = 0;
    CommandList* _commands = nullptr;
};

}  // namespace vemo::jpe

// What each engine has been given to do, for /proc/cmdq/stat.
#pragma once

#include <platform/os.h>

#include <array>

#include "base/math.h"
#include "cmdq/command.h"

namespace vemo::cmdq {

enum class Category : u8 { Nop, Write, Wait, PollEqual, PollNotEqual, Invalid };

inline constexpr std::array gDrvCmdqCmdStr = {"NULL", "WRITE", "WAIT", "POLLEQ", "POLLNEQ", "INVALID"};

// By opcode. A table, since every queued command goes through it.
inline constexpr auto kCategories = [] {
    std::array<Category, 256> categories{};
    categories.fill(Category::Invalid);
    categories[Raw(Opcode::Nop)] = Category::Nop;
    categories[Raw(Opcode::Write)] = Category::Write;
    categories[Raw(Opcode::Wait)] = Category::Wait;
    categories[Raw(Opcode::PollEqual)] = Category::PollEqual;
    categories[Raw(Opcode::PollNotEqual)] = Category::PollNotEqual;
    return categories;
}();

constexpr Category CategoryOf(Opcode opcode) {
    return kCategories[Raw(opcode)];
}

constexpr const char* NameOf(Opcode opcode) {
    return gDrvCmdqCmdStr[Raw(CategoryOf(opcode))];
}

struct Kick {
    BusAddr writeAddress;
    u32 commands;
    CamOsTimespec time;
};

struct Statistics {
    static constexpr u32 kHistoryLength = 10;

    std::array<Kick, kHistoryLength> history;
    // The entry that the next kick-off fills.
    u32 cursor;
    std::array<u32, gDrvCmdqCmdStr.size()> commandCounts;
};

extern constinit std::array<Statistics, kCmdqEngineCount> gDrvCmdqStatInfo;

void DrvCmdqStatInit();
void DrvCmdqStatClear(u32 engine);
void DrvCmdqStatKickInfoPut(u32 engine, BusAddr writeAddress, u32 commands);

inline void DrvCmdqStatCmdCountIncrease(u32 engine, Category category, u32 count) {
    gDrvCmdqStatInfo[engine].commandCounts[Raw(category)] += count;
}

}  // namespace vemo::cmdq

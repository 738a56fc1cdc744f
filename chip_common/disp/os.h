// The display's view of the operating system. The exported part of it is declared in <vemo/disp.h>.
#pragma once

#include <platform/board.h>
#include <vemo/disp.h>
#include <vemo/imi.h>

#include <array>

#include "base/device_tree.h"
#include "base/engine_os.h"
#include "base/file.h"
#include "base/tokeniser.h"

namespace vemo::disp {

inline constexpr auto DrvDispOsUsSleep = CamOsUsSleep;
inline constexpr auto DrvDispOsMsDelay = CamOsMsDelay;
inline constexpr auto DrvDispOsUsDelay = CamOsUsDelay;

constexpr u32 kImiBank = 0;

inline s32 DrvDispOsImiHeapAlloc(u32 size, u32* offset) {
    return ImiHeapMalloc(kImiBank, size, offset);
}

inline s32 DrvDispOsImiHeapFree(u32 offset) {
    return ImiHeapFree(kImiBank, offset);
}

inline bool DrvDispOsPadMuxActive() {
    return kdrv_padmux_active() != 0;
}

// Clocks: the first four of the device-tree node. Another node, or none, gives back those of the one before.
bool DrvDispOsSetDeviceNode(DeviceNode node);
// Sets all rates, in Hz, and switches on what is not `running` already.
bool DrvDispOsSetClkOn(std::span<const bool> running, std::span<const u32> rates);
// Switches off what was switched on here, and so never upsets the framework's count.
bool DrvDispOsSetClkOff();

// Files. They close with their owner; reads and writes start at position 0 and answer the bytes moved.
File DrvDispOsOpenFile(const char* path, u32 flags, u16 mode);
size_t DrvDispOsReadFile(File& file, std::span<u8> bytes);
size_t DrvDispOsWriteFile(File& file, std::span<const u8> bytes);

// A text taken apart. It is too large for the stack.
struct WordList {
    static constexpr u32 kMostWords = 256;

    std::span<const std::string_view> Words() const { return {words.data(), count}; }

    u32 count = 0;
    std::array<std::string_view, kMostWords> words;
};

u32 DrvDispOsSplit(std::span<std::string_view> words, std::string_view text, std::string_view delimiters);
u32 DrvDispOsSplitByToken(WordList& list, std::string_view text, std::string_view delimiters);

// Answers 0, or a negated error number and a value of 0.
int DrvDispOsStrToL(std::string_view text, Radix radix, u16& value);

}  // namespace vemo::disp

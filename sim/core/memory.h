// The memory that the hardware reaches. Only the buffers in use exist, so a stray access is caught.
#pragma once

#include <vemo/types.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vemo::sim {

class Memory {
public:
    static constexpr u32 kPhysicalBase = 0x20000000;
    static constexpr u32 kSecondUnit = 0x80000000;

    struct Buffer {
        BusAddr bus{};
        std::span<u8> bytes;

        u8* data() const { return bytes.data(); }
        u32 size() const { return static_cast<u32>(bytes.size()); }
        u32 Physical() const { return Raw(bus) + kPhysicalBase; }
    };

    Memory() = default;
    Memory(const Memory&) = delete;
    ~Memory();

    // Zeroed and page-aligned, with guard bytes behind it. Addresses are not used again soon, so stale ones show.
    Buffer Allocate(u32 size, const std::string& name = "a test's buffer");
    // At an address of the caller's choice: in the second unit, say.
    Buffer AllocateAt(BusAddr bus, u32 size, const std::string& name = "a test's buffer");
    void Free(BusAddr bus);

    // The bytes for a DMA. Unless they lie in one live buffer that is a fault, and they are scratch.
    std::span<u8> Dma(u32 bus, size_t size, const char* who = "DMA");

    // The bytes, if they lie in one live buffer.
    std::optional<std::span<u8>> Find(BusAddr bus, size_t size) const;
    std::optional<BusAddr> BusOf(const void* byte) const;

private:
    struct Block {
        u8* bytes;
        u32 size;
        std::string name;
    };

    bool IsFree(u32 bus, u32 size) const;
    static void Release(const Block& block);

    std::map<u32, Block> _blocks;
    u32 _next = 0;
    std::vector<u8> _scratch;
};

}  // namespace vemo::sim

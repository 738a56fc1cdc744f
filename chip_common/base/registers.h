// Registers as named, typed data.
//
// A register address is bank * 256 + byte offset, and names 16 bits. The same fields serve the CPU, a command queue
// and a register image: only the Access that a BasicBank is given differs.
#pragma once

#include <platform/bus.h>

#include <span>
#include <type_traits>

namespace vemo {

// A register's place inside its bank. Index and byte offset are different things, so say which one is meant.
struct Reg {
    static constexpr Reg AtIndex(u32 index) { return Reg{index * 2}; }
    static constexpr Reg AtOffset(u32 bytes) { return Reg{bytes}; }

    // The register `count` places further on.
    constexpr Reg Next(u32 count = 1) const { return Reg{offset + count * 2}; }
    constexpr u32 Index() const { return offset / 2; }
    constexpr bool operator==(const Reg&) const = default;

    u32 offset;

private:
    constexpr explicit Reg(u32 bytes) : offset(bytes) {}
};

// A run of bits, both ends included.
struct Bits {
    u8 low;
    u8 high;

    constexpr u32 Width() const { return high - low + 1u; }
    constexpr u32 Mask() const { return (0xFFFFFFFFu >> (32 - Width())) << low; }
    constexpr u32 Put(u32 value) const { return (value << low) & Mask(); }
    constexpr u32 Get(u32 word) const { return (word & Mask()) >> low; }
};

constexpr Bits Bit(u8 position) {
    return Bits{position, position};
}

constexpr Bits kWholeRegister{0, 15};
constexpr Bits kLowByte{0, 7};
constexpr Bits kHighByte{8, 15};
constexpr u16 kFullMask = 0xFFFF;

// One masked write: a row of a set-up table, or what `field(value)` gives.
struct Setting {
    Reg reg;
    u16 value;
    u16 mask = kFullMask;
};

// Joins the settings of two fields of the same register into one write.
constexpr Setting operator|(Setting a, Setting b) {
    return {a.reg, static_cast<u16>(a.value | b.value), static_cast<u16>(a.mask | b.mask)};
}

// Some bits of a register, holding a T. A value wider than the field is cut.
template <typename T = u32>
struct Field {
    Reg reg;
    Bits bits = kWholeRegister;

    constexpr u16 Mask() const { return static_cast<u16>(bits.Mask()); }
    constexpr T From(u16 word) const { return static_cast<T>(bits.Get(word)); }
    constexpr Setting operator()(T value) const {
        return {reg, static_cast<u16>(bits.Put(static_cast<u32>(value))), Mask()};
    }
    // The same field, `count` registers further on.
    constexpr Field Next(u32 count = 1) const { return {reg.Next(count), bits}; }
};

using Flag = Field<bool>;

// Short forms, for registers that are known by their byte offset.
constexpr Flag FlagAt(u32 offset, u32 bit) {
    return {Reg::AtOffset(offset), Bit(static_cast<u8>(bit))};
}
constexpr Field<> FieldAt(u32 offset, Bits bits = kWholeRegister) {
    return {Reg::AtOffset(offset), bits};
}

// A value whose low 16 bits fill one register and whose other bits are the lowest of the next.
struct WideField {
    Reg reg;
    u8 width = 32;

    constexpr Field<> Low() const { return {reg}; }
    constexpr Field<> High() const { return {reg.Next(), Bits{0, static_cast<u8>(width - 17)}}; }
};

// Where the CPU finds the byte at a register address: each register has a slot of four bytes.
constexpr u32 CpuAddress(u32 address) {
    return CAM_BUS_BASE + address * 2 - (address & 1);
}

// The register address that a CPU or a physical address stands for.
constexpr u32 AddressOfCpu(u32 cpuAddress) {
    return (cpuAddress - CAM_BUS_BASE) / 2;
}
constexpr u32 AddressOfPhysical(u32 physical) {
    return (physical - CAM_BUS_PHYSICAL) / 2;
}

// Whether the CPU can reach a register address; for addresses that come from outside.
constexpr bool IsOnBus(u32 address) {
    return address < CAM_BUS_SIZE / 2;
}

constexpr u16 Merge(u16 old, u16 value, u16 mask) {
    return static_cast<u16>((old & ~mask) | (value & mask));
}

// The CPU, sixteen bits at a time. A full mask writes without reading.
struct CpuAccess {
    static u16 Read(u32 address) { return CamBusRead16(CpuAddress(address)); }
    static void Write(u32 address, u16 value, u16 mask = kFullMask) {
        CamBusWrite16(CpuAddress(address), mask == kFullMask ? value : Merge(Read(address), value, mask));
    }
};

// The CPU, touching only the bytes that hold the field: for registers whose other byte must not be written back.
struct CpuByteAccess {
    static u8 ReadByte(u32 address) { return CamBusRead8(CpuAddress(address)); }
    static void WriteByte(u32 address, u8 value, u8 mask = 0xFF) {
        CamBusWrite8(CpuAddress(address),
                     mask == 0xFF ? value : static_cast<u8>(Merge(ReadByte(address), value, mask)));
    }

    static u16 Read(u32 address) { return CpuAccess::Read(address); }
    static void Write(u32 address, u16 value, u16 mask = kFullMask) {
        if (kHighByte.Get(mask) == 0) {
            WriteByte(address, static_cast<u8>(value), static_cast<u8>(mask));
        } else if (kLowByte.Get(mask) == 0) {
            WriteByte(address + 1, static_cast<u8>(value >> 8), static_cast<u8>(mask >> 8));
        } else {
            CpuAccess::Write(address, value, mask);
        }
    }
};

// A bank of registers. An Access is a small value with Write(address, value, mask) and, if it is read, Read(address).
template <typename Access>
class BasicBank {
public:
    static constexpr BasicBank Number(u32 bank, Access access = {}) { return {bank << 8, access}; }
    static constexpr BasicBank AtAddress(u32 address, Access access = {}) { return {address, access}; }

    constexpr u32 Address(Reg reg = Reg::AtOffset(0)) const { return _base + reg.offset; }
    // The same registers through another Access.
    template <typename Other>
    constexpr BasicBank<Other> Through(Other access) const {
        return BasicBank<Other>::AtAddress(_base, access);
    }
    // The same layout repeated further on, as for the n-th window of an engine.
    constexpr BasicBank From(Reg first) const { return {Address(first), _access}; }

    u16 Read(Reg reg) const { return _access.Read(Address(reg)); }
    void Write(Reg reg, u32 value, u16 mask = kFullMask) const {
        _access.Write(Address(reg), static_cast<u16>(value), mask);
    }

    template <typename T>
    T Get(Field<T> field) const {
        return field.From(Read(field.reg));
    }
    u32 Get(WideField field) const {
        const u32 low = Get(field.Low());
        return low | Get(field.High()) << 16;
    }

    // Changes the field and keeps the register's other bits.
    void Set(Setting setting) const { Write(setting.reg, setting.value, setting.mask); }
    template <typename T>
    void Set(Field<T> field, std::type_identity_t<T> value) const {
        Set(field(value));
    }
    void Set(WideField field, u32 value) const {
        Set(field.Low(), value);
        Set(field.High(), value >> 16);
    }

    // Writes the whole register: the bits outside the setting become 0.
    void Store(Setting setting) const { Write(setting.reg, setting.value); }

    void Pulse(Flag flag) const {
        Set(flag, true);
        Set(flag, false);
    }

    void Play(std::span<const Setting> table) const {
        for (const Setting& setting : table) {
            Set(setting);
        }
    }

private:
    constexpr BasicBank(u32 base, Access access) : _base(base), _access(access) {}

    u32 _base;
    [[no_unique_address]] Access _access;
};

using Bank = BasicBank<CpuAccess>;
using ByteBank = BasicBank<CpuByteAccess>;

// All registers as one bank, for fields that are known by their whole address.
constexpr Bank kChip = Bank::Number(0);

}  // namespace vemo

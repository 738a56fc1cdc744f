// The one way to read bytes that come from a file, a device or user space.
#pragma once

#include <vemo/types.h>

#include <cstring>
#include <span>
#include <type_traits>

namespace vemo {

// A read past the end gives zeros and clears Ok for good, so a parser may read a whole record and then test once.
class ByteReader {
public:
    constexpr ByteReader() = default;
    constexpr explicit ByteReader(std::span<const u8> bytes) : _bytes(bytes) {}
    ByteReader(const void* data, size_t size) : _bytes(static_cast<const u8*>(data), data != nullptr ? size : 0) {}

    constexpr bool Ok() const { return _ok; }
    constexpr size_t Size() const { return _bytes.size(); }
    constexpr size_t Position() const { return _position; }
    constexpr size_t Remaining() const { return Size() - _position; }
    constexpr bool AtEnd() const { return Remaining() == 0; }

    // The next `count` bytes, or none when fewer are left.
    constexpr std::span<const u8> Bytes(size_t count) {
        if (count > Remaining()) {
            Fail();
            return {};
        }
        _position += count;
        return _bytes.subspan(_position - count, count);
    }
    constexpr bool Skip(size_t count) { return Bytes(count).size() == count; }
    constexpr bool Seek(size_t position) {
        if (position > Size()) {
            Fail();
            return false;
        }
        _position = position;
        return true;
    }

    // Readers of a stretch, which are not Ok when it does not fit: the next bytes, or some anywhere.
    constexpr ByteReader Take(size_t count) {
        ByteReader stretch(Bytes(count));
        stretch._ok = stretch.Size() == count;
        return stretch;
    }
    constexpr ByteReader Slice(size_t offset, size_t count) const {
        ByteReader whole(_bytes);
        return whole.Seek(offset) ? whole.Take(count) : whole;
    }

    constexpr u8 U8() { return static_cast<u8>(LittleEndian(1)); }
    constexpr u16 Le16() { return static_cast<u16>(LittleEndian(2)); }
    constexpr u32 Le32() { return LittleEndian(4); }
    constexpr u16 Be16() { return __builtin_bswap16(Le16()); }
    constexpr u32 Be32() { return __builtin_bswap32(Le32()); }

    // Copies a record, or an array of them, in the machine's layout. It is zeroed when it does not fit.
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    bool Read(T& record) {
        const std::span<const u8> source = Bytes(sizeof record);
        if (source.empty()) {
            std::memset(static_cast<void*>(&record), 0, sizeof record);
            return false;
        }
        std::memcpy(static_cast<void*>(&record), source.data(), sizeof record);
        return true;
    }

private:
    constexpr void Fail() {
        _ok = false;
        _position = Size();
    }
    constexpr u32 LittleEndian(size_t count) {
        u32 value = 0;
        u32 shift = 0;
        for (const u8 byte : Bytes(count)) {
            value |= u32{byte} << shift;
            shift += 8;
        }
        return value;
    }

    std::span<const u8> _bytes;
    size_t _position = 0;
    bool _ok = true;
};

}  // namespace vemo

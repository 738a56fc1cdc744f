// The bytes and the bits of a stream that lies in two pieces. Neither reader ever leaves them.
#pragma once

#include <algorithm>
#include <limits>
#include <span>

#include "base/jpeg_standard.h"

namespace vemo::jpd {

// Past its end a stream reads as end-of-image markers, so every loop over it comes to an end.
class Stream {
public:
    constexpr Stream() = default;
    Stream(std::span<const u8> first, std::span<const u8> second)
        : _next(first.data()), _end(_next + first.size()), _second(second), _size(first.size() + second.size()) {}

    size_t Remaining() const { return (_end - _next) + _second.size(); }
    size_t Position() const { return _size - Remaining(); }

    u8 Byte() {
        if (_next == _end && !EnterSecondPiece()) {
            _pastEndOdd = !_pastEndOdd;
            return _pastEndOdd ? jpeg::kMarkerPrefix : u8{jpeg::kEoi};
        }
        return *_next++;
    }
    u16 Word() {
        const u8 high = Byte();
        return static_cast<u16>(high << 8 | Byte());
    }
    void Read(std::span<u8> bytes) {
        std::ranges::generate(bytes, [this] { return Byte(); });
    }
    void Skip(size_t count) {
        do {
            const size_t step = std::min<size_t>(count, _end - _next);
            _next += step;
            count -= step;
        } while (count != 0 && EnterSecondPiece());
    }

    // A byte of entropy-coded data, unstuffed. It stops before a marker, and reads ones from there on.
    u8 EntropyByte() {
        if (_next != _end && *_next != jpeg::kMarkerPrefix) [[likely]] {
            return *_next++;
        }
        return UnusualEntropyByte();
    }

private:
    bool EnterSecondPiece() {
        if (_second.empty()) {
            return false;
        }
        _next = _second.data();
        _end = _next + _second.size();
        _second = {};
        return true;
    }

    [[gnu::noinline]] u8 UnusualEntropyByte() {
        Stream ahead = *this;
        const u8 byte = ahead.Remaining() != 0 ? ahead.Byte() : jpeg::kMarkerPrefix;
        if (byte != jpeg::kMarkerPrefix || (ahead.Remaining() != 0 && ahead.Byte() == 0)) {
            *this = ahead;
        }
        return byte;
    }

    const u8* _next = nullptr;
    const u8* _end = nullptr;
    std::span<const u8> _second;
    size_t _size = 0;
    bool _pastEndOdd = false;
};

// Most significant bit first. It is small, so that the decoder's loops keep it in registers.
class BitReader {
public:
    explicit BitReader(Stream& stream) : _stream(&stream) {}

    // The next 16 bits, which stay until they are dropped.
    u32 Peek16() {
        if (_count < jpeg::kLongestCode) {
            Refill();
        }
        return static_cast<u32>(_bits >> (kWidth - jpeg::kLongestCode));
    }
    void Drop(u32 count) {
        _bits <<= count;
        _count -= count;
    }

    // Up to 16 bits.
    u32 Take(u32 count) {
        const u32 value = Peek16() >> (jpeg::kLongestCode - count);
        Drop(count);
        return value;
    }
    bool Bit() {
        if (_count == 0) {
            Refill();
        }
        const bool set = _bits >> (kWidth - 1) != 0;
        Drop(1);
        return set;
    }
    // A signed value of `count` bits, from 1 to 15: the EXTEND procedure of T.81 F.2.2.1.
    s32 Signed(u32 count) {
        const s32 value = static_cast<s32>(Take(count));
        return value >> (count - 1) != 0 ? value : value - (1 << count) + 1;
    }

private:
    using Word = uintptr_t;
    static constexpr u32 kWidth = std::numeric_limits<Word>::digits;

    void Refill() {
        do {
            _bits |= Word{_stream->EntropyByte()} << (kWidth - 8 - _count);
            _count += 8;
        } while (_count <= kWidth - 8);
    }

    Stream* _stream;
    Word _bits = 0;  // from the top down
    u32 _count = 0;
};

}  // namespace vemo::jpd

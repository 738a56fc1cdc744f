// A group's block has one window through which the registers of its four sub-channels are written and read back.
#pragma once

#include "base/sync.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {

// Holds the window for as long as it lives, so that a report cannot redirect a set-up that is half done.
class IndirectWindow {
public:
    enum class Function : u32 { DataFormat = 1, Crop = 2, LineCount = 3 };

    static constexpr u32 kUsualSettleRounds = 3;

    explicit IndirectWindow(u32 channel) : _guard(_lock), _block(ChannelBlock(channel)), _channel(channel) {}

    void ReadBack(Function function, u32 settleRounds = kUsualSettleRounds) const {
        Select(function);
        _block.Set(kReadBackEnable, true);
        Settle(settleRounds);
    }

    // A word of what was last read back.
    u32 Word(u32 index) const { return _block.Read(kReadBackWords.Next(index)); }

    void Write(Function function, std::initializer_list<u32> words) const {
        Select(function);
        u32 index = 0;
        for (const u32 word : words) {
            _block.Write(kDataWords.Next(index++), word);
        }
        _block.Set(kWriteStrobe, true);
        Settle(kUsualSettleRounds);
    }

    // The sub-channels run on the pixel clock; these writes only pass the time until a change has crossed over.
    void Settle(u32 rounds) const {
        for (u32 round = 0; round < rounds; ++round) {
            _block.Set(kSettleLow, 0);
            _block.Set(kSettleHigh, 0);
        }
    }

private:
    static constexpr Field<> kSettleLow{At(0x3E), {1, 7}};
    static constexpr Field<> kSettleHigh{At(0x3E), kHighByte};
    static constexpr Field<> kSubChannel{At(0x40), {0, 3}};
    static constexpr Flag kWriteStrobe{At(0x40), Bit(8)};
    static constexpr Field<Function> kFunction{At(0x40), {9, 12}};
    static constexpr Flag kReadBackEnable{At(0x40), Bit(15)};
    static constexpr Reg kDataWords = At(0x42);
    static constexpr Reg kReadBackWords = At(0x46);

    void Select(Function function) const {
        _block.Set(kFunction, function);
        _block.Set(kSubChannel, SubChannelOf(_channel));
    }

    static inline constinit SpinLock _lock;

    Guard<SpinLock> _guard;
    ByteBank _block;
    u32 _channel;
};

// The data-format word.
constexpr Bits kFormatGroup{0, 1};
constexpr Bits kEmbeddedSync{2, 3};
constexpr Bits kPrecisionCode{4, 5};
constexpr Bits kDecimation{8, 11};

enum CropWord { kCropLeft, kCropRight, kCropTop, kCropBottom };
enum LineCountWord { kFirstLine, kSecondLine, kPixelsLow, kPixelsHigh };

// Direct fields that both the set-up and the report use.
constexpr Field<> kSource{At(0x00), {8, 12}};
constexpr Field<> kCropEnables{At(0x4B)};

}  // namespace vemo::vif

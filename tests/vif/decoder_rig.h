// An analog video decoder on a BT656 bus: up to four channels of YUV 4:2:2, each on a pipe of its own.
#pragma once

#include "tests/vif/camera_rig.h"

namespace vemo::test {

// Plays a decoder on the simulated board and sets up the driver to receive it. StartSending feeds
// test pictures into the chip model, while ConfigureGroup and then ConfigureDevice bring up the
// group, its device and the route to a pipe. Luma and Chroma are the shared pattern: the sender
// builds its samples from them, and a test can compute the same bytes for comparison. The port
// attributes and the layout describe that same 64 by 24 picture.
class DecoderRig {
public:
    static constexpr u16 kWidth = 64;
    static constexpr u16 kHeight = 24;
    static constexpr u32 kPitch = 2 * kWidth;
    static constexpr Time kPeriod = 20ms;

    // The sum wraps at 256: picture 0, channel 3, x 63, y 23 gives 48 + 63 + 161 = 272, stored as
    // 16.
    static u8 Luma(u32 picture, u32 channel, u32 x, u32 y) { return picture + 16 * channel + x + 7 * y; }
    static u8 Chroma(u32 x, u32 y) { return x % 2 == 0 ? 0x40 + y : 0xC0 + y; }

    // Sends pictures for as long as the board lives; when interlaced, those with odd numbers are second fields.
    static void StartSending(Board& board, u32 group, u32 channels, bool interlaced, u32 picture = 0) {
        // Each callback books the next one, so the first picture comes one period after the call.
        // The board is held by reference and must outlive the callbacks.
        board.chip.time.After(kPeriod, [=, &board] {
            for (u32 channel = 0; channel < channels; ++channel) {
                const auto sample = [=](u32 x, u32 y) -> u16 {
                    // Chroma takes the low byte and luma the high one, which is UYVY order in
                    // little-endian memory.
                    return Chroma(x, y) | Luma(picture, channel, x, y) << 8;
                };
                const sim::Picture sent{kWidth, kHeight, 16, 64us, interlaced ? picture % 2 : 0, sample};
                board.chip.Get<sim::Vif>().Receive(group, channel, sent);
            }
            StartSending(board, group, channels, interlaced, picture + 1);
        });
    }

    static void ConfigureGroup(u32 group, VifMultiplexMode multiplex) {
        const VifGroupAttr attr{.interfaceMode = kVifIntfBt656, .multiplexMode = multiplex};
        VEMO_REQUIRE_OK(Vemo_VIF_GroupSetConfig(group, &attr, nullptr));
        VEMO_REQUIRE_OK(Vemo_VIF_GroupEnable(group));
    }

    static void ConfigureDevice(u32 device, u32 pipe, VifPixelFormat format = kVifPixelUyvy) {
        const VifDevAttr attr{.crop = {0, 0, kWidth, kHeight}, .pixelFormat = format};
        const VifPipeAttr routed{.enable = 1};
        VEMO_REQUIRE_OK(Vemo_VIF_DevSetConfig(device, &attr));
        VEMO_REQUIRE_OK(Vemo_VIF_DevEnable(device));
        VEMO_REQUIRE_OK(Vemo_VIF_PipeSetConfig(device, pipe, &routed));
    }

    static constexpr VifPortAttr kYuvPort{.enable = 1, .workMode = kVifFrameMode, .pixelFormat = kVifPixelUyvy};
    static constexpr VifPortAttr kScaledPort{.enable = 1,
                                             .crop = {0, 0, kWidth, kHeight},
                                             .outputHeight = kHeight / 2,
                                             .outputWidth = kWidth / 2,
                                             .workMode = kVifFrameMode,
                                             .pixelFormat = kVifPixelBayerFirst};
    static constexpr FrameQueue::Layout kLayout{{0, 0, kWidth, kHeight}, kPitch, kPitch* kHeight};
};

}  // namespace vemo::test

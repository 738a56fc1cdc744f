// Channel 0 behind the board's sensor, to send requests to as plain bytes. It loads the module.
#pragma once

#include "tests/ispmid/pipeline_rig.h"

namespace vemo::test {

class RequestRig {
public:
    static constexpr u32 kChannel = 0;
    // The smallest image that AE measures.
    static constexpr u32 kWidth = 320;
    static constexpr u32 kHeight = 256;

    explicit RequestRig(Board& board, bool realTime = false)
        : _middleware(board),
          _camera(_middleware, {.realTime = realTime, .crop = VifRect{.width = kWidth, .height = kHeight}}) {}

    // Frames a sixth the size, for where speed matters and AE does not.
    struct SmallFrames {};
    RequestRig(Board& board, SmallFrames)
        : _middleware(board), _camera(_middleware, {.resolution = kDemoSensor128x96}) {}

    void Open() {
        _camera.input.Mask();
        VEMO_REQUIRE(_camera.channel.Open(_camera.Format()));
        _camera.input.Unmask();
    }

    void Close() {
        _camera.input.Mask();
        VemoVpeIspInputClose(_camera.channel);
    }

    void RunFrames(u32 count) { _camera.SkipFrames(count); }

    static s32 Set(u32 id, std::span<u8> payload) {
        return VemoIspApiSet(0, kChannel, id, static_cast<u32>(payload.size()), payload.data());
    }
    static s32 Get(u32 id, std::span<u8> payload) {
        return VemoIspApiGet(0, kChannel, id, static_cast<u32>(payload.size()), payload.data());
    }

private:
    Middleware _middleware;
    LiveCamera _camera;
};

}  // namespace vemo::test

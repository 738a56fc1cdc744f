// The upper layer's side of DIVP: an initialised device with one instance, and job records made from surfaces.
#pragma once

#include <vemo/divp.h>

#include "tests/vpe/scaler_rig.h"

namespace vemo::test {

// Turns a pair of surfaces into the input and output records that the driver takes, and hands them
// to it through a rig that owns the board. A test builds a DivpJob, may alter its public records,
// and passes it to Start, which only submits it, or to Convert, which also lets the board run.
// Register and Pair then show what was written.
struct DivpJob {
    DivpJob(const Surface& from, const Surface& to, DivpWindow crop = {})
        : input{.picture = PictureOf(from), .format = CodeOf(from), .crop = crop},
          output{.picture = PictureOf(to), .format = CodeOf(to)} {}

    static DivpPicture PictureOf(const Surface& surface) {
        return {.planes = {{surface.address[0]}, {surface.address[1]}, {surface.address[2]}},
                .width = surface.width,
                .height = surface.height,
                .stride = static_cast<u16>(surface.stride[0])};
    }

    // A surface names RGB formats by their bytes, and DIVP by their words.
    static u32 CodeOf(const Surface& surface) {
        // The table is built once. A format missing from it makes at() throw instead of sending a
        // wrong code.
        static const std::map<SclColorFormat, u32> kCodes{
            {kSclFormatYuyv, 0},  {kSclFormatBgra, 1},  {kSclFormatRgba, 2},  {kSclFormatNv12, 11},
            {kSclFormatNv21, 12}, {kSclFormatUyvy, 14}, {kSclFormatYvyu, 15}, {kSclFormatVyuy, 16},
        };
        return kCodes.at(surface.format);
    }

    DivpInputInfo input;
    DivpOutputInfo output;
};

struct DivpRig {
    // The board must be loaded before the driver is called, and Init must succeed before an
    // instance is asked for.
    DivpRig() {
        board.Load();
        if (VEMO_DIVP_Init(0) != 0 || VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &instance) != 0) {
            sim::Fatal("no DIVP:\n" + board.Log());
        }
    }

    s32 Set(DivpAttribute id, u32 value) const { return VEMO_DIVP_SetAttr(instance, id, &value); }
    void SetMirrorFlip(bool mirror, bool flip) const {
        const DivpMirrorFlip value{mirror, flip};
        VEMO_DIVP_SetAttr(instance, kDivpAttrMirrorFlip, &value);
    }

    s32 Start(const DivpJob& job, CmdqInterface* queue = nullptr) const {
        return VEMO_DIVP_ProcessDramData(instance, &job.input, &job.output, queue);
    }
    // By the CPU. The picture is there on return.
    bool Convert(const DivpJob& job) {
        // Time passes even when the job is refused; the result tells only whether it started.
        const bool started = Start(job) == 0;
        board.Run(2 * sim::Scaler::kFrameTime);
        return started;
    }

    u32 Register(u32 address) const { return board.chip.registers.Peek(address); }
    // The lower address holds the low 16 bits.
    u32 Pair(u32 address) const { return board.chip.registers.PeekPair(address); }

    Board board;
    // Declared after the board because it is bound to a part of it.
    sim::Scaler& model = board.chip.Get<sim::Scaler>();
    DivpInstance* instance = nullptr;
};

}  // namespace vemo::test

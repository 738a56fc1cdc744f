#include "tests/support/model.h"

#include <memory>

#include "sim/audio.h"
#include "sim/cmdq.h"
#include "sim/display.h"
#include "sim/graphics.h"
#include "sim/isp.h"
#include "sim/jpeg_decoder.h"
#include "sim/jpeg_encoder.h"
#include "sim/ldc.h"
#include "sim/mload.h"
#include "sim/scaler.h"
#include "tests/support/board.h"

namespace {

using namespace vemo;

std::unique_ptr<test::Board> gModel;

test::Board& Model() {
    if (gModel == nullptr) {
        sim::Fatal("VemoModelLoad has not been called");
    }
    return *gModel;
}

}  // namespace

void VemoModelLoad() {
    if (gModel != nullptr) {
        sim::Fatal("VemoModelLoad is called once in a program");
    }
    gModel = std::make_unique<test::Board>();
    sim::Chip& chip = gModel->chip;
    chip.Get<sim::CommandQueues>();
    chip.Get<sim::Isp>();
    chip.Get<sim::Scaler>();
    chip.Get<sim::Ldc>();
    chip.Get<sim::Mload>();
    chip.Get<sim::JpegEncoder>();
    chip.Get<sim::JpegDecoders>();
    chip.Get<sim::Display>();
    chip.Get<sim::Graphics>();
    chip.Get<sim::Audio>();
    gModel->Load();
}

int VemoModelUnload() {
    Model().Unload();
    gModel.reset();
    return 0;
}

size_t VemoModelPlayed(u32 channel, const u8** bytes) {
    if (channel != 2 && channel != 3) {
        sim::Fatal(sim::Format("audio channel %u does not play", channel));
    }
    const std::vector<u8>& played = Model().chip.Get<sim::Audio>().Played(channel);
    *bytes = played.data();
    return played.size();
}

size_t VemoModelJpegBlocks(u32 engine, const s16** coefficients) {
    if (engine > 1) {
        sim::Fatal(sim::Format("there is no JPEG decoder engine %u", engine));
    }
    const sim::JpegDecoders::Picture& picture = Model().chip.Get<sim::JpegDecoders>().Decoded(engine);
    *coefficients = picture.blocks.empty() ? nullptr : picture.blocks.front().data();
    return picture.blocks.size();
}

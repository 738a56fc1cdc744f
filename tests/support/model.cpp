#include "tests/support/model.h"

#include <memory>
#include <utility>
#include <vector>

#include "sim/audio.h"
#include "sim/cmdq.h"
#include "sim/display.h"
#include "sim/graphics.h"
#include "sim/hdmi_sink.h"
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
bool gSinkPlugged = false;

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
    chip.Get<sim::HdmiSink>();
    gSinkPlugged = false;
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

void VemoModelPlugHdmiSink(const u8* edid, size_t size) {
    constexpr size_t kBlockBytes = 128;
    constexpr size_t kMostBlocks = 512;
    if (edid == nullptr || size == 0 || size % kBlockBytes != 0 || size > kMostBlocks * kBlockBytes) {
        sim::Fatal(
            sim::Format("an EDID is 1 to %zu blocks of %zu bytes, not %zu bytes", kMostBlocks, kBlockBytes, size));
    }
    sim::HdmiSink& sink = Model().chip.Get<sim::HdmiSink>();
    if (std::exchange(gSinkPlugged, true)) {
        sim::Fatal("an HDMI sink is plugged in already");
    }
    sink.Plug(std::vector<u8>(edid, edid + size));
}

void VemoModelUnplugHdmiSink() {
    sim::HdmiSink& sink = Model().chip.Get<sim::HdmiSink>();
    if (std::exchange(gSinkPlugged, false)) {
        sink.Unplug();
    }
}

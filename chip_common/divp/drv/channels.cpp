#include "divp/drv/channels.h"

#include "divp/hal/engine.h"

namespace vemo::divp {

constinit Resources gstDivpRes{};
constinit std::array<DivpHalInst, kDivpChannels> gstHalDivpInst{};

namespace {

using enum DivpPixelFormat;

struct KnownFormat {
    u32 code;
    DivpPixelFormat format;
};

constexpr KnownFormat kFormats[] = {
    {kDivpFormatYuyv, Yuyv},     {kDivpFormatArgb8888, Argb8888}, {kDivpFormatAbgr8888, Abgr8888},
    {kDivpFormatRgb565, Rgb565}, {kDivpFormatYuv420Sp, Yuv420Sp}, {kDivpFormatYvu420Sp, Yvu420Sp},
    {kDivpFormatUyvy, Uyvy},     {kDivpFormatYvyu, Yvyu},         {kDivpFormatVyuy, Vyuy},
    {kDivpFormatTile, Tile},
};

constinit bool gInterruptAtFrameDone = false;

Frame FrameOf(const DivpPicture& picture, u32 code) {
    const auto known = std::ranges::find(kFormats, code, &KnownFormat::code);
    Frame frame{
        .width = picture.width,
        .height = picture.height,
        .pitch = 0,
        .planes = {picture.planes[0].bus, picture.planes[1].bus, picture.planes[2].bus},
        .format = known != std::end(kFormats) ? known->format : Unknown,
    };
    frame.pitch = static_cast<u16>(picture.stride / frame.PixelBytes());
    return frame;
}

constexpr bool Crops(const DivpWindow& window, const Frame& input) {
    const bool narrows = window.width != 0 && window.width != input.width;
    const bool shortens = window.height != 0 && window.height != input.height;
    return narrows || shortens || window.x != 0 || window.y != 0;
}

constexpr Stage WholeScaling(const DivpHalInst& job) {
    const bool turned = job.IsQuarterTurn();
    return {
        {job.cropped ? job.crop.width : job.input.width, turned ? job.output.height : job.output.width, 0},
        {job.cropped ? job.crop.height : job.input.height, turned ? job.output.width : job.output.height, 0},
    };
}

}  // namespace

void DRV_DIVP_Init() {
    HAL_DIVP_Init();
    HAL_DIVP_HvspInit();
}

void DRV_DIVP_DeInit() {
    HAL_DIVP_DeInit();
}

void DRV_DIVP_CreateInstance(u32 channel) {
    gstHalDivpInst[channel].used = true;
}

void DRV_DIVP_DestroyInstance(u32 channel) {
    gstHalDivpInst[channel] = {};
}

bool DRV_DIVP_Process(const DivpInstance& instance, const DivpInputInfo& input, const DivpOutputInfo& output,
                      CmdqInterface* queue) {
    DivpHalInst& job = gstHalDivpInst[instance.channel];
    ++job.frames;
    job.input = FrameOf(input.picture, input.format);
    job.output = FrameOf(output.picture, output.format);
    job.crop = input.crop;
    job.cropped = Crops(job.crop, job.input);

    // The engine makes a half turn by mirroring and flipping.
    const bool halfTurn = instance.rotation == kDivpRotate180;
    job.rotation = instance.rotation;
    job.mirror = instance.mirror != halfTurn;
    job.flip = instance.flip != halfTurn;

    job.hvsp = WholeScaling(job);
    job.source = instance.source;
    job.interrupts = gInterruptAtFrameDone;
    job.queue = queue;
    return HAL_DIVP_CheckLimitation(job) && HAL_DIVP_Process(job);
}

void DRV_DIVP_EnableFrameDoneIsr(bool enable) {
    gInterruptAtFrameDone = enable;
}

}  // namespace vemo::divp

/*
 * Holds the constant tables that describe each logical audio device, and gathers them in one Card.
 * A device names its DMA channel, the mux settings that join it to a converter or port, the gain
 * stages on its way and, for capture, a binding that tells how the writer builds its frame. The
 * small functions Dac, Adc, DigitalMic and I2sIn fill in what devices of one kind share. The
 * descriptions hold spans and pointers into the other tables, so those must stay objects at
 * namespace scope.
 */
#include "audio/drv/card.h"

namespace vemo::audio {
namespace {

constexpr AudMuxSetting kDacRoutes[] = {{kReader1Mux, 1}, {kReader1RouteMux, 0}, {kDacLeftMux, 0}, {kDacRightMux, 0}};
// Covers both readers, and both split devices use it, so whichever is set up first lays the whole
// route. Unlike kDacRoutes, it gives the left and right muxes different values.
constexpr AudMuxSetting kSplitDacRoutes[] = {{kReader1Mux, 1},      {kReader2Mux, 1}, {kReader1RouteMux, 0},
                                             {kReader2RouteMux, 0}, {kDacLeftMux, 0}, {kDacRightMux, 5}};
constexpr AudMuxSetting kI2sOutRoutes[] = {{kI2sOutMux, 2}, {kI2sMux, 1}, {kReader2RouteMux, 1}};

constexpr Dpga kDacGains[] = {kReader1Gain};
constexpr Dpga kSplitDacGains[] = {kReader1Gain, kReader2Gain};
constexpr Dpga kI2sOutGains[] = {kI2sOutGain};

constexpr AudDevDesc Dac(DmaChannel dma, std::span<const AudMuxSetting> routes, std::span<const Dpga> gains,
                         bool feedsHdmi = false) {
    return {.dma = dma,
            .analog = kDacPath,
            .routes = routes,
            .gains = gains,
            .feedsHdmi = feedsHdmi,
            .converterGain = kConverterGain};
}

// Card takes this as a span of fixed extent, so a missing or surplus device does not compile. A
// wrong order would compile, so keep it in step with the output device numbers.
constexpr AudDevDesc kOutputs[] = {
    Dac(AUD_DMA_READER1, kDacRoutes, kDacGains),
    {.dma = AUD_DMA_READER2,
     .i2s = kI2sOut,
     .i2sRoutes = kI2sOutRoutes,
     .gains = kI2sOutGains,
     .converterGain = kConverterGain},
    Dac(AUD_DMA_READER1, kSplitDacRoutes, kSplitDacGains),
    Dac(AUD_DMA_READER2, kSplitDacRoutes, kSplitDacGains),
    Dac(AUD_DMA_READER1, kDacRoutes, kDacGains, true),
};

// Without the ADC mux, unlike kAdcToWriter1Routes; the digital microphones need only the writer's
// own.
constexpr AudMuxSetting kWriter1Routes[] = {{kWriter1Mux, 1}};
constexpr AudMuxSetting kWriter2Routes[] = {{kWriter2Mux, 1}};
constexpr AudMuxSetting kAdcToWriter1Routes[] = {{kAdcMux, 1}, {kWriter1Mux, 1}};
constexpr AudMuxSetting kAdcToWriter2Routes[] = {{kAdcMux, 1}, {kWriter2Mux, 1}};
constexpr AudMuxSetting kI2sToWriter1Routes[] = {{kI2sMux, 1}, {kWriter1Mux, 1}};
constexpr AudMuxSetting kI2sToWriter2Routes[] = {{kI2sMux, 1}, {kWriter2Mux, 1}};

constexpr Dpga kFirstPairGains[] = {kAdcLeftGain, kAdcRightGain};
constexpr Dpga kSecondPairGains[] = {kSecondAdcGain};
constexpr Dpga kBothPairsGains[] = {kAdcLeftGain, kAdcRightGain, kSecondAdcGain};

// The converter's pair is what is being played, at the capture rate: the reference for echo cancellation.
constexpr AudMchBind::Entry kFirstPairFrames[] = {
    {1, 4, {kAdc01, kConverter, kNoSource, kNoSource}},
    {2, 4, {kAdc01, kConverter, kNoSource, kNoSource}},
};
// Each source supplies a pair of samples, so a frame of 4 has two sources and a frame of 8 has
// four. A caller of one channel gets the row of two, and FrameChannels then halves the frame for
// mono mode.
constexpr AudMchBind::Entry kSecondPairFrames[] = {
    {1, 4, {kAdc23, kConverter, kNoSource, kNoSource}},
    {2, 4, {kAdc23, kConverter, kNoSource, kNoSource}},
};
// The only row is for 4 channels, so any other count is refused. Three pairs carry sound, and the
// fourth fills the frame up to 8.
constexpr AudMchBind::Entry kBothPairsFrames[] = {
    {4, 8, {kAdc01, kAdc23, kConverter, kNoSource}},
};
// The converter stays in the second place in every row. With four microphones their pairs move
// behind it, and the first place is empty.
constexpr AudMchBind::Entry kDigitalMicFrames[] = {
    {1, 4, {kDigitalMic01, kConverter, kNoSource, kNoSource}},
    {2, 4, {kDigitalMic01, kConverter, kNoSource, kNoSource}},
    {4, 8, {kNoSource, kConverter, kDigitalMic01, kDigitalMic23}},
};
// No converter here, so frame and caller have the same number of channels. There is no row for
// mono, which HasBindingEntry therefore refuses.
constexpr AudMchBind::Entry kI2sFrames[] = {
    {2, 2, {kI2s01, kNoSource, kNoSource, kNoSource}},
    {4, 4, {kI2s01, kI2s23, kNoSource, kNoSource}},
    {8, 8, {kI2s01, kI2s23, kI2s45, kI2s67}},
};

// The first number is the writer, and must match the DMA channel of the device that uses the
// binding: 0 goes with AUD_DMA_WRITER1 and 1 with AUD_DMA_WRITER2.
constexpr AudMchBind kFirstPairBinding{0, kFirstPairFrames, kAdcClock};
constexpr AudMchBind kSecondPairBinding{1, kSecondPairFrames, kAdcClock};
constexpr AudMchBind kBothPairsBinding{1, kBothPairsFrames, kAdcClock};
constexpr AudMchBind kDigitalMicBindings[] = {{0, kDigitalMicFrames, kDigitalMicClock},
                                              {1, kDigitalMicFrames, kDigitalMicClock}};
constexpr AudMchBind kI2sBindings[] = {{0, kI2sFrames, kI2sClock}, {1, kI2sFrames, kI2sClock}};

constexpr I2sPrivateConfig kI2sInPrivate{kReceivePort, 2};

// The binding is kept by address, so it must be one of the constants above and not a temporary.
constexpr AudDevDesc Adc(DmaChannel dma, AdcSelection selection, std::span<const AudMuxSetting> routes,
                         std::span<const Dpga> gains, const AudMchBind& binding) {
    return {.dma = dma,
            .analog = selection == kLineIn ? AUD_ADC_LINEIN : AUD_ADC_MICIN,
            .routes = routes,
            .gains = gains,
            .binding = &binding,
            .adc = selection,
            .usesConverter = true};
}

// The channel doubles as the index of the binding, so only the two writers fit. As these tables
// are constexpr, an index out of range does not compile.
constexpr AudDevDesc DigitalMic(DmaChannel dma, std::span<const AudMuxSetting> routes) {
    return {
        .dma = dma, .routes = routes, .binding = &kDigitalMicBindings[dma], .digitalMic = true, .usesConverter = true};
}

constexpr AudDevDesc I2sIn(DmaChannel dma, std::span<const AudMuxSetting> routes) {
    return {
        .dma = dma, .i2s = kI2sIn, .i2sRoutes = routes, .binding = &kI2sBindings[dma], .i2sPrivate = &kI2sInPrivate};
}

constexpr AudDevDesc kInputs[] = {
    Adc(AUD_DMA_WRITER1, kFirstMicPair, kAdcToWriter1Routes, kFirstPairGains, kFirstPairBinding),
    DigitalMic(AUD_DMA_WRITER1, kWriter1Routes),
    I2sIn(AUD_DMA_WRITER1, kI2sToWriter1Routes),
    Adc(AUD_DMA_WRITER1, kLineIn, kAdcToWriter1Routes, kFirstPairGains, kFirstPairBinding),
    Adc(AUD_DMA_WRITER2, kSecondMicPair, kWriter2Routes, kSecondPairGains, kSecondPairBinding),
    Adc(AUD_DMA_WRITER2, kBothMicPairs, kAdcToWriter2Routes, kBothPairsGains, kBothPairsBinding),
    DigitalMic(AUD_DMA_WRITER2, kWriter2Routes),
    I2sIn(AUD_DMA_WRITER2, kI2sToWriter2Routes),
};

// In the order of I2sInterfaceId: kI2sIn first, then kI2sOut. The transmit side has no private
// configuration, and its callback is null.
constexpr I2sInterface kI2sInterfaces[] = {
    {kReceivePort, PadGroup::I2sReceive, HalAudCfgI2sIfPrivateCb},
    {kTransmitPort, PadGroup::I2sTransmit, nullptr},
};

}  // namespace

// The extern declaration in the header gives this external linkage; constexpr alone would keep it
// inside this file.
constexpr Card card{kOutputs, kInputs, kI2sInterfaces, PadGroup::DigitalMic};

}  // namespace vemo::audio

// Auto-exposure, auto-white-balance and auto-focus on a tuning file with any values in it, taking any requests between
// frames of any statistics. A request that is refused must change nothing, and white-balance gains stay in range.
// Build: COMPONENTS ae awb af RUNS 1000 MAX_LEN 2048
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>

#include "ispalgo/ae/context.h"
#include "ispalgo/af/context.h"
#include "ispalgo/awb/context.h"
#include "ispalgo/tuning/item_table.h"
#include "tests/ae/ae_rig.h"
#include "tests/support/board.h"

using namespace vemo;

namespace {

// One input becomes a whole session: a Channel builds its tuning file and three contexts from it,
// and each Act then spends more of it on a request or on a run of frames. All choices are drawn
// from the same Input, so adding, removing or moving a draw changes what existing inputs mean.
// Requests made through RequestOneOf are compared byte for byte around the call. Frames feeds the
// outputs of auto-exposure and auto-focus back as their next inputs, so the effects of a strange
// setting can build up.
constexpr int kMaxActions = 40;
// An index, not a count: UpTo includes its upper end.
constexpr u32 kLastAlgorithmItem = 248;
// Small counts, powers of two, and the places where 16-bit and signed or unsigned 32-bit values
// run out.
constexpr u32 kEdgeWords[] = {0,    1,    2,     3,     4,     16,     17,         255,        470,        1023,
                              1024, 8192, 65535, 65536, 33333, 100000, 0x00010001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

class Input : public FuzzedDataProvider {
public:
    using FuzzedDataProvider::FuzzedDataProvider;

    // Half of the words are edge values, which random bits would hardly ever hit. When the input
    // is used up, this gives 0, the first edge word.
    u32 Word() { return ConsumeBool() ? ConsumeIntegral<u32>() : PickValueInArray(kEdgeWords); }
    u32 UpTo(u32 most) { return ConsumeIntegralInRange<u32>(0, most); }

    // Overwrites a few words, so that a valid record stays nearly valid.
    void Spoil(void* record, size_t size) {
        for (u32 count = UpTo(6); count > 0; --count) {
            const u32 word = Word();
            // Offsets are multiples of 4 and the last word may be cut. For a record of 10 bytes
            // they are 0, 4 and 8, and at 8 only 2 bytes are copied. The size must not be 0, or
            // size - 1 wraps around.
            const size_t offset = 4 * UpTo((size - 1) / 4);
            std::memcpy(static_cast<u8*>(record) + offset, &word, std::min(sizeof word, size - offset));
        }
    }
};

std::vector<u8> TuningFile(Input& input) {
    std::vector<u8> image = test::BuiltInImage();
    for (u32 count = input.UpTo(8); count > 0; --count) {
        const tuning::ItemRow& item = tuning::kItems[input.UpTo(kLastAlgorithmItem)];
        // Spoil cannot take an empty record.
        if (item.ValueBytes() != 0) {
            // The offset passes the image header and the item's own header, so only the value is
            // damaged and both headers stay intact.
            input.Spoil(&image[sizeof(CfgImageHeader) + item.storeOffset + tuning::kItemHeaderBytes],
                        item.ValueBytes());
        }
    }
    return image;
}

// Holds everything that one session needs. The input records point at its own members, for example
// _aeInput.control at _aeControl, so a Channel has to stay where it was built.
class Channel {
public:
    // The tuning file takes the first draws, because _store is initialised before this body runs.
    // The limits and the motor are spoiled before the Init calls, so these must cope with bad
    // values as well.
    explicit Channel(Input& input) : _input(input), _store(TuningFile(input)) {
        _input.Spoil(&_limits, sizeof _limits);
        AfMotorInfo motor{0, 1023, 1, 100, 0};
        _input.Spoil(&motor, sizeof motor);
        _ae = AeInit(_store, &_limits, &_aeInput, &_aeOutput);
        _awb = AwbInit(_store, &_awbInput, &_awbOutput, 0);
        _af = AfInit(_store, &motor, &_afInput, &_afOutput);
        _af->framesToSkip = 0;
        SwitchFeaturesOn();
    }
    // Members are destroyed after this body, so the store and the records still exist while the
    // contexts are released.
    ~Channel() {
        AeRelease(_ae);
        AwbRelease(_awb);
        AfRelease(_af);
    }

    void Act() {
        constexpr void (Channel::*kActions[])() = {&Channel::AskAe, &Channel::AskAwb, &Channel::AskAf,
                                                   &Channel::Frames};
        (this->*_input.PickValueInArray(kActions))();
    }

private:
    // Chance alone would take long to find the exact values that these need.
    void SwitchFeaturesOn() {
        const AeFuncPtr& ops = _ae->ops;
        // Gives 0 or 1, for switches that are held as numbers.
        const auto maybe = [&] { return u32{_input.ConsumeBool()}; };
        ops.SetExpMode(_ae, _input.UpTo(AE_MODE_MANUAL));
        ops.SetFlickerMode(_ae, _input.UpTo(AE_FLICKER_MANUAL));
        _ae->toneTuning.balanceEnable = maybe();
        // This and the similar assignments write to the context directly, without a setter that
        // could refuse the value.
        _ae->pending.strategy.strategy = _input.UpTo(AE_STRATEGY_AUTO);
        _ae->pending.strategyEx.enable = maybe();
        _ae->pending.rgbIr.enable = maybe();
        _ae->pending.stabilizer.enable = maybe();
        _ae->pending.flickerEx.enable = maybe();
        // Only three entries are given; the rest of the table is zero.
        AePlainExpoTbl iris{.u2NumPoints = 3,
                            .entries = {{56, 100, 1024, 1024}, {28, 3000, 4096, 2048}, {18, 3300, 65536, 32768}}};
        if (maybe()) {
            ops.SetPlainExpTbl(_ae, &iris);
        }
        _awb->ops.SetAwbAlgMode(_awb, _input.UpTo(AWB_ALG_MULTI_LIGHT));
        _awb->ops.SetAwbAdvMode(_awb, maybe());
        _awb->ops.SetUserExtraArea(_awb, {maybe(), {{1024, 1024, 0, 32, 0, 0}, {2048, 2048, 0, 32, 0, 1}}});
        _awb->multiLight.enable = maybe();
    }

    template <class Context>
    static void Request(Context* context, const std::function<s32()>& request) {
        // A string serves as a plain byte buffer here; the explicit length keeps zero bytes.
        // Memory that the context merely points to is not compared.
        const std::string before(reinterpret_cast<const char*>(context), sizeof *context);
        // A request that returns 0 may change whatever it likes, so the comparison is skipped.
        if (request() != 0 && std::memcmp(before.data(), context, sizeof *context) != 0) {
            sim::Fatal("a refused request changed the context");
        }
    }

    // Reads a record, spoils it and sets it.
    template <class Context, class Record, class Argument>
    std::function<s32()> Edit(Context* context, s32 (*get)(Context*, Record*), s32 (*set)(Context*, Argument)) {
        // Nothing is drawn from the input until the returned function runs. That matters because
        // RequestOneOf gets a full list but calls a single entry.
        return [=, this] {
            // Zeroed first, so that a field which the getter leaves alone has a defined value.
            Record record{};
            get(context, &record);
            _input.Spoil(&record, sizeof record);
            // Some setters take the record by pointer and others by value; only the matching
            // branch is compiled.
            if constexpr (std::is_pointer_v<Argument>) {
                return set(context, &record);
            } else {
                return set(context, record);
            }
        };
    }

    template <class Context, class... Numbers>
    std::function<s32()> Call(Context* context, s32 (*set)(Context*, Numbers...)) {
        // Draws one word for each parameter of the setter. The cast cuts it to the parameter's
        // type, so 65536 arrives as 0 in a u16.
        return [=, this] { return set(context, static_cast<Numbers>(_input.Word())...); };
    }

    template <class Context>
    void RequestOneOf(Context* context, const std::vector<std::function<s32()>>& requests) {
        // The list must not be empty. With the eight requests of AskAf the index runs from 0 to 7.
        Request(context, requests[_input.UpTo(requests.size() - 1)]);
    }

    void AskAe() {
        const AeFuncPtr& ops = _ae->ops;
        // The speeds are two arrays instead of one record, so Edit does not fit. They lie in one
        // block and are spoiled together.
        const auto setSpeed = [&] {
            u32 points[2][AE_SPEED_POINTS];
            ops.GetConvergeSpeed(_ae, points[0], points[1]);
            _input.Spoil(points, sizeof points);
            return ops.SetConvergeSpeed(_ae, points[0], points[1]);
        };
        const auto setLimits = [&] {
            // The damage stays in _limits and adds up over calls, even when the conversion refuses
            // it. Request does not notice, as _limits lies outside the context.
            _input.Spoil(&_limits, sizeof _limits);
            return AeInitParamConversion(_ae, &_limits);
        };
        RequestOneOf(_ae, {Call(_ae, ops.SetEVComp),
                           Call(_ae, ops.SetExpMode),
                           Call(_ae, ops.SetManualExpo),
                           Call(_ae, ops.SetManualExpoShort),
                           Call(_ae, ops.Pause),
                           Call(_ae, ops.Resume),
                           Call(_ae, ops.SetConvergeThd),
                           Call(_ae, ops.SetMinMaxShutterUS),
                           Call(_ae, ops.SetMinMaxAperture),
                           Call(_ae, ops.SetMaxGains),
                           Call(_ae, ops.SetMinGains),
                           Call(_ae, ops.SetAEWinWgtType),
                           Call(_ae, ops.SetFlicker),
                           Call(_ae, ops.SetFlickerMode),
                           Edit(_ae, ops.GetTarget, ops.SetTarget),
                           Edit(_ae, ops.GetPlainExpTbl, ops.SetPlainExpTbl),
                           Edit(_ae, ops.GetPlainShortExpTbl, ops.SetPlainShortExpTbl),
                           Edit(_ae, ops.GetFlickerModeEX, ops.SetFlickerModeEX),
                           Edit(_ae, ops.GetAEStrategy, ops.SetAEStrategy),
                           Edit(_ae, ops.GetAEStrategyEX, ops.SetAEStrategyEX),
                           Edit(_ae, ops.GetRGBIRAE, ops.SetRGBIRAE),
                           Edit(_ae, ops.GetAeHdrRatio, ops.SetAeHdrRatio),
                           Edit(_ae, ops.GetStabilizerParam, ops.SetStabilizerParam),
                           Edit(_ae, ops.GetDayNightDetectionParam, ops.SetDayNightDetectionParam),
                           setSpeed,
                           setLimits});
    }

    void AskAwb() {
        const AwbFuncPtr& ops = _awb->ops;
        const auto setColumn = [&] {
            u16 column[AWB_LIGHT_AREAS] = {};
            _input.Spoil(column, sizeof column);
            const auto set =
                _input.PickValueInArray({ops.SetLvColorTempWeight, ops.SetPreferRRatio, ops.SetPreferBRatio});
            // The upper end is included, so the index just past a table of AWB_LV_STEPS entries is
            // tried too.
            return set(_awb, _input.UpTo(AWB_LV_STEPS), column);
        };
        // One word is repeated for every zone. The temporary vector lives until the call has
        // returned.
        const auto setZones = [&] { return ops.SetWeightWin(_awb, std::vector(AWB_ZONES, _input.Word()).data()); };
        const auto calibrate = [&] {
            // Starts from filled-in values, because a record of zeros with a few random words
            // would be a poorer start.
            AwbUnitCaliData data{{}, 2, {{2100, 1400}, {1150, 3500}}, {{2000, 1450}, {1100, 3600}}};
            _input.Spoil(&data, sizeof data);
            return ops.ApplyUnitCalibration(_awb, &data);
        };
        RequestOneOf(_awb,
                     {Call(_awb, ops.SetApiState), Call(_awb, ops.SetApiMode), Call(_awb, ops.SetConvergeSpeed),
                      Call(_awb, ops.SetConvergeThd), Call(_awb, ops.SetAwbAlgMode), Call(_awb, ops.SetAwbAdvMode),
                      Call(_awb, ops.SetGainStrength), Edit(_awb, ops.GetMwbAttr, ops.SetMwbAttr),
                      Edit(_awb, ops.GetCtLimit, ops.SetCtLimit), Edit(_awb, ops.GetCTMwb, ops.SetCTMwb),
                      Edit(_awb, ops.GetUserExtraArea, ops.SetUserExtraArea),
                      Edit(_awb, ops.GetDayNightDetectionParam, ops.SetDayNightDetectionParam),
                      Edit(_awb, ops.GetGoldenLightArea, ops.SetGoldenLightArea),
                      Edit(_awb, ops.GetStabilizer, ops.SetStabilizer), setColumn, setZones, calibrate});
    }

    void AskAf() {
        const AfFuncPtr& ops = _af->ops;
        const AfRoiMode matrix{1, _input.Word()};
        // Called before every auto-focus request and outside Request, so its own effect on the
        // context is not compared.
        ops.SetHWRoiMode(_af, &matrix);
        RequestOneOf(_af, {Call(_af, ops.Trigger), Edit(_af, ops.GetAttr, ops.SetAttr),
                           Edit(_af, ops.GetMotor, ops.SetMotor), Edit(_af, ops.GetAccWeight, ops.SetAccWeight),
                           Edit(_af, ops.GetOneShot, ops.SetOneShot), Edit(_af, ops.GetSceneChange, ops.SetSceneChange),
                           Edit(_af, ops.GetSearchStart, ops.SetSearchStart), Edit(_af, ops.GetSearch, ops.SetSearch)});
    }

    // A short pattern over the whole buffer: flat, striped or noisy.
    void FillStatistics() {
        std::string pattern = _input.ConsumeRandomLengthString(24);
        // An empty pattern becomes a single zero byte; with a length of 0 the loop below would
        // never advance.
        pattern.resize(std::max<size_t>(pattern.size(), 1));
        auto* bytes = reinterpret_cast<char*>(_statistics.get());
        for (size_t at = 0; at < sizeof *_statistics; at += pattern.size()) {
            // Copies at most what is left, so the last repetition may be cut short. With 24 bytes
            // of pattern and 100 of buffer, the copy at 96 takes 4.
            pattern.copy(bytes + at, sizeof *_statistics - at);
        }
    }

    void Frames() {
        FillStatistics();
        // The bit AE_TRACE_IR_HISTOGRAM is kept clear in every mask.
        _aeControl.mask = _input.ConsumeBool() ? _input.ConsumeIntegral<u16>() & ~AE_TRACE_IR_HISTOGRAM : 0;
        _aeInput.hdrKind = _input.UpTo(3);
        _aeInput.frameRate = _input.Word();
        // Half of the time the usual grid, otherwise anything from 0 to 33, so empty grids occur.
        _aeInput.gridWidth = _input.ConsumeBool() ? _input.UpTo(33) : kIspAeBlocksAcross;
        _aeInput.gridHeight = _input.ConsumeBool() ? _input.UpTo(33) : kIspAeBlocksDown;
        // Only the fields in front of meanLuma are spoiled. Those that the loop below copies into
        // _aeInput reach the next DoAe as if they had been its own results.
        _input.Spoil(&_aeOutput, offsetof(AeOutputParam, meanLuma));
        _awbInput.hdr = _input.ConsumeBool();
        _awbInput.bv = _input.Word();
        DoAwb(_awb, &_awbInput, &_awbOutput);
        ++_awbInput.frameCount;
        const auto [r, gr, gb, b] = _awbOutput.gains;
        // The largest of the four gains decides, and kMaxGain itself is still allowed.
        if (std::max({r, gr, gb, b}) > awb::kMaxGain) {
            sim::Fatal("a white-balance gain does not fit its register");
        }
        // Between 1 and 21 rounds on the same statistics, while white balance ran just once above.
        for (u32 frames = 1 + _input.UpTo(20); frames > 0; --frames) {
            _aeInput.longExposure = _aeOutput.longExposure;
            _aeInput.shortExposure = _aeOutput.shortExposure;
            _aeInput.fNumber = _aeOutput.fNumber;
            _aeInput.previousLuma = _aeOutput.luma;
            DoAe(_ae, &_aeInput, &_aeOutput);
            // The lens is taken to have reached its last target before the next frame.
            _afInput.position = _afOutput.targetPosition;
            DoAf(_af, &_afInput, &_afOutput);
        }
    }

    Input& _input;
    test::TuningStore _store;
    // Must stay above the input records, whose initialisers dereference it; members are
    // initialised in the order of declaration.
    std::unique_ptr<IspStatsBuffer> _statistics = std::make_unique<IspStatsBuffer>();
    AeSensorLimits _limits = test::TypicalSensor();
    AeControlWords _aeControl{.run = 1};
    AwbControlWords _awbControl{.run = 1};
    AfControlWords _afControl{.run = 1};
    AeInputParam _aeInput{.histogram = _statistics->histogram[0],
                          .irHistogram = _statistics->rgbIr,
                          .statistics = _statistics->ae,
                          .secondStatistics = _statistics->ae,
                          .control = &_aeControl};
    AwbInputParam _awbInput{
        .statistics = _statistics->awb, .hdrStatistics = _statistics->awbHdr, .control = &_awbControl};
    AfInputParam _afInput{.statistics = _statistics->af[0], .control = &_afControl};
    AeOutputParam _aeOutput{};
    AwbOutputParam _awbOutput{};
    AfOutputParam _afOutput{};
    AeContext* _ae;
    AwbContext* _awb;
    AfContext* _af;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    // Declared first and therefore destroyed last, after the channel has released its contexts.
    test::Board board;
    Input input(data, size);
    Channel channel(input);
    // Stops when the input is used up, since further actions would only repeat the default
    // choices.
    for (int action = 0; action < kMaxActions && input.remaining_bytes() > 0; ++action) {
        channel.Act();
    }
    return 0;
}

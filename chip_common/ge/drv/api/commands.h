// The command layer: each handler takes the engine, runs an operation and maps its result.
#pragma once

#include "ge/drv/api/drawing.h"
#include "ge/drv/api/fire_info.h"
#include "ge/drv/api/text.h"

namespace vemo::ge {

enum class Outcome : s32 { Done = 0, Failed = 1, Invalid = 2 };

// A handler's arguments. The record's type follows from the handler and the sub-command, and is named beside each.
struct Command {
    template <typename Sub, typename Record>
    static Command Of(Sub sub, Record& record) {
        return {static_cast<u32>(sub), const_cast<std::remove_const_t<Record>*>(&record)};
    }
    template <typename Record>
    Record& As() const {
        return *static_cast<Record*>(record);
    }

    u32 sub;
    void* record;
};

// For a handler that has no sub-commands.
constexpr u32 kOnlySub = 0;

using Handler = Outcome (*)(InstancePrivate& self, const Command& command);

// GfxConfig, which may be missing.
Outcome Ioctl_GFX_Init(InstancePrivate& self, const Command& command);

template <typename Shape>
struct Drawing {
    const FireInfo& state;
    const Shape& shape;
};

struct Blit {
    const GfxDrawRect& draw;
    u32 flags;
    const GfxScale* scale;
};

struct TwoSourceBlit {
    const GfxBuffer& second;
    const GfxTwoSourceDraw& draw;
    u32 flags;
};

struct TextOut {
    const GfxFont& font;
    const StringCopy& string;
    const GfxText& text;
};

struct CharacterOut {
    const GfxCharacter& character;
    const GfxText& text;
};

enum class FontCommand : u32 { Text = 1, Character = 2 };

// Each takes a Drawing of the shape that is named.
Outcome Ioctl_GFX_LineDraw(InstancePrivate& self, const Command& command);      // GfxLine
Outcome Ioctl_GFX_RectFill(InstancePrivate& self, const Command& command);      // GfxRectFill
Outcome Ioctl_GFX_TriFill(InstancePrivate& self, const Command& command);       // GfxTriangle
Outcome Ioctl_GFX_SpanFill(InstancePrivate& self, const Command& command);      // GfxSpanFill
Outcome Ioctl_GFX_DrawOval(InstancePrivate& self, const Command& command);      // GfxOval
Outcome Ioctl_GFX_BitBlt(InstancePrivate& self, const Command& command);        // Blit
Outcome Ioctl_GFX_TwoSrcBitBlt(InstancePrivate& self, const Command& command);  // TwoSourceBlit
Outcome Ioctl_GFX_Bitmap(InstancePrivate& self, const Command& command);        // GfxBitmapDraw
Outcome Ioctl_GFX_Font(InstancePrivate& self, const Command& command);          // TextOut or CharacterOut

struct QueueSettings {
    bool enable;
    QueueBuffer buffer;
    u8 readThread;
    u8 writeThread;
};

struct Italic {
    u8 startHigh;
    u8 startLow;
    u8 step;
};

struct Burst {
    bool enable;
    u16 length;
};

enum class ConfigCommand : u32 {
    Clock,              // bool
    Flush,              // nothing
    SetTag,             // u16
    SetNextTag,         // u16, answered
    WaitForTag,         // u16
    OnePixelMode,       // bool
    Dither,             // bool
    VirtualQueue,       // QueueSettings
    SourceMirror,       // Mirror
    DestinationMirror,  // Mirror
    Rotation,           // u32
    Italic,             // Italic
    Nearest,            // bool
    Palette,            // PaletteRange
    Clip,               // Clip
    WriteProtect,       // WriteProtection
    AlphaCompare,       // SwitchedOperation
    Conversion,         // ConversionMode
    Burst,              // Burst
};
Outcome Ioctl_GFX_SetConfig(InstancePrivate& self, const Command& command);

enum class MiscCommand : u32 {
    Exit = 1,             // nothing
    ClearByWord,          // Clearing
    ClearByByte,          // Clearing
    ResetLinePattern,     // nothing
    SetLinePattern,       // LinePattern
    BeginDraw,            // nothing
    EndDraw,              // nothing
    DebugLevel,           // u32
    SetHk,                // bool
    GetHk,                // bool, answered
    PatchMode,            // u8
    StretchKey,           // StretchKey
    SetAlphaOfSetBit,     // u8
    GetAlphaOfSetBit,     // u8, answered
    SetAlphaThreshold,    // u8
    GetAlphaThreshold,    // u8, answered
    SetScaleCoefficient,  // u16
    GetScaleCoefficient,  // u16, answered
};
Outcome Ioctl_GFX_MISC(InstancePrivate& self, const Command& command);

struct BufferPair {
    GfxBuffer source;
    GfxBuffer destination;
};

struct NextTag {
    bool advance;
    u16 tag;
};

struct Intensity {
    u32 index;
    u32 format;
    GfxColour colour;
};

// All are answered in their records.
enum class InfoCommand : u32 {
    Buffers,    // BufferPair
    Tag,        // u16
    NextTag,    // NextTag
    Clip,       // Clip
    Intensity,  // Intensity
    Debug,      // GfxDebugInfo
};
Outcome Ioctl_GFX_GetInfo(InstancePrivate& self, const Command& command);

// A key that is null stays as it is.
struct ColourKeys {
    const ColourKey* source;
    const ColourKey* destination;
};

enum class BlendCommand : u32 {
    Alpha,            // AlphaBlending
    Keys,             // ColourKeys
    RasterOperation,  // SwitchedOperation
    Dfb,              // DfbBlending
    Intensity,        // Intensity
};
Outcome Ioctl_GFX_SetABL(InstancePrivate& self, const Command& command);

enum class CallbackCommand : u32 { Font = 1, Bitmap = 2 };
Outcome Ioctl_GFX_CB(InstancePrivate& self, const Command& command);

struct TableBases {
    u64 source;
    u64 destination;
};

enum class TranslationCommand : u32 {
    Mode,   // u32
    Bases,  // TableBases
    Flush,  // bool
    Tag,    // u16
};
Outcome Ioctl_GFX_TLB(InstancePrivate& self, const Command& command);

struct CapsQuery {
    u32 id;
    void* record;
    u32 size;
};
Outcome Ioctl_GFX_GetCaps(InstancePrivate& self, const Command& command);

// The rest do not take the engine for the command.

// GfxConfig, answered.
constexpr u32 kStartUpConfigSub = 6;
Outcome Ioctl_GFX_GetConfig(InstancePrivate& self, const Command& command);
// u32, a GFX_POWER_*. Suspending takes the engine and resuming gives it back.
Outcome Ioctl_GFX_PowerState(InstancePrivate& self, const Command& command);

struct TagQuery {
    u16 tag;
    bool finished;
};
Outcome Ioctl_GFX_TagIsFinish(InstancePrivate& self, const Command& command);
Outcome Ioctl_GFX_EnableInterrupt(InstancePrivate& self, const Command& command);
Outcome Ioctl_GFX_DisableInterrupt(InstancePrivate& self, const Command& command);
Outcome Ioctl_GFX_ClearInterrupt(InstancePrivate& self, const Command& command);
// bool, answered.
Outcome Ioctl_GFX_SupportInterrupt(InstancePrivate& self, const Command& command);
u32 Ioctl_GFX_GetIrqNum();

}  // namespace vemo::ge

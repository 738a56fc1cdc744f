// The handlers that set or read something, by sub-command.
#include "ge/drv/api/bracket.h"
#include "ge/drv/blit.h"
#include "ge/drv/unsupported.h"

namespace vemo::ge {
namespace {

// Answers nothing for a sub-command that it does not know.
using Switch = std::optional<Status> (*)(InstancePrivate&, const Command&);

Outcome RunSubCommand(InstancePrivate& self, const Command& command, Switch run, Caller caller = {}) {
    return WithEngine(self, [&] {
        const std::optional<Status> status = run(self, command);
        return status ? *status : UnknownSubCommand(command, caller);
    });
}

// The queue goes on only once it has a buffer, or the engine would write its commands to address 0.
Status SetUpQueue(InstancePrivate& self, const QueueSettings& queue) {
    if (queue.buffer.address != 0) {
        if (const Status status = KApi_GFX_SetVCmdBuffer_U02(self, queue.buffer); status != Status::Ok) {
            return status;
        }
    } else if (queue.enable) {
        return Status::Failed;
    }
    KDrv_GE_EnableVCmdQueue(self.drv, queue.enable);
    KDrv_GE_SetVCmd_R_Thread(self.drv, queue.readThread);
    KDrv_GE_SetVCmd_W_Thread(self.drv, queue.writeThread);
    return Status::Ok;
}

std::optional<Status> Configure(InstancePrivate& self, const Command& command) {
    GeDrvContext& drv = self.drv;
    switch (ConfigCommand{command.sub}) {
    case ConfigCommand::Clock:
        KDrv_GE_SetClock(drv, command.As<bool>());
        break;
    case ConfigCommand::Flush:
        KDrv_GE_WaitIdle(drv);
        break;
    case ConfigCommand::SetTag:
        KDrv_GE_SetTAGID(drv, command.As<u16>());
        break;
    case ConfigCommand::SetNextTag:
        command.As<u16>() = KDrv_GE_SetNextTAGID(drv);
        break;
    case ConfigCommand::WaitForTag:
        KDrv_GE_WaitTAGID(drv, command.As<u16>());
        break;
    case ConfigCommand::OnePixelMode:
        KDrv_GE_SetOnePixelMode(drv, command.As<bool>());
        break;
    case ConfigCommand::Dither:
        SetDither(self, command.As<bool>());
        break;
    case ConfigCommand::VirtualQueue:
        return SetUpQueue(self, command.As<QueueSettings>());
    case ConfigCommand::SourceMirror:
        self.sourceMirror = command.As<Mirror>();
        break;
    case ConfigCommand::DestinationMirror:
        self.destinationMirror = command.As<Mirror>();
        break;
    case ConfigCommand::Rotation:
        self.quarterTurns = static_cast<u8>(command.As<u32>());
        break;
    case ConfigCommand::Italic: {
        const Italic& italic = command.As<Italic>();
        KDrv_GE_SetItalic(drv, italic.startLow, italic.startHigh, italic.step);
        break;
    }
    case ConfigCommand::Nearest:
        self.nearest = command.As<bool>();
        break;
    case ConfigCommand::Palette:
        return KApi_GFX_SetPaletteOpt_U02(self, command.As<PaletteRange>());
    case ConfigCommand::Clip:
        KApi_GFX_SetClip_U02(self, command.As<Clip>());
        break;
    case ConfigCommand::WriteProtect:
        return KDrv_GE_WriteProtect(drv, command.As<WriteProtection>());
    case ConfigCommand::AlphaCompare:
        KApi_GFX_SetAlphaCmp_U02(self, command.As<SwitchedOperation>());
        break;
    case ConfigCommand::Conversion:
        KApi_GFX_SetDC_CSC_FMT_U02(self, command.As<ConversionMode>());
        break;
    case ConfigCommand::Burst:
        KDrv_GE_SetBurstMiuLen(drv, command.As<Burst>().enable, command.As<Burst>().length);
        break;
    default:
        return std::nullopt;
    }
    return Status::Ok;
}

std::optional<Status> RunMiscellaneous(InstancePrivate& self, const Command& command) {
    switch (MiscCommand{command.sub}) {
    case MiscCommand::ClearByWord:
        return KApi_GFX_ClearFrameBufferByWord_U02(self, command.As<Clearing>());
    case MiscCommand::ClearByByte:
        return KApi_GFX_ClearFrameBuffer_U02(self, command.As<Clearing>());
    case MiscCommand::ResetLinePattern:
        KDrv_GE_ResetLinePattern(self.drv);
        break;
    case MiscCommand::SetLinePattern:
        KApi_GFX_Set_Line_Pattern_U02(self, command.As<LinePattern>());
        break;
    case MiscCommand::BeginDraw:
        return KApi_GFX_BeginDraw_U02(self);
    case MiscCommand::EndDraw:
        return KApi_GFX_EndDraw_U02(self);
    case MiscCommand::DebugLevel:
        KApi_GFX_SetDbgLevel_U02(self, command.As<u32>());
        break;
    case MiscCommand::SetHk:
        KApi_GFX_SetHK_U02(self, command.As<bool>());
        break;
    case MiscCommand::GetHk:
        command.As<bool>() = KApi_GFX_GetHK_U02(self);
        break;
    case MiscCommand::PatchMode:
        self.patchMode = command.As<u8>();
        break;
    case MiscCommand::StretchKey:
        KApi_GFX_SetStrBltSckType_U02(self, command.As<StretchKey>());
        break;
    case MiscCommand::SetAlphaOfSetBit:
        KApi_GFX_SetAlpha_ARGB1555_U02(self, command.As<u8>());
        break;
    case MiscCommand::GetAlphaOfSetBit:
        command.As<u8>() = KApi_GFX_GetAlpha_ARGB1555_U02(self);
        break;
    case MiscCommand::SetAlphaThreshold:
        KApi_GFX_SetAlphaThr_ARGB1555_U02(self, command.As<u8>());
        break;
    case MiscCommand::GetAlphaThreshold:
        command.As<u8>() = KApi_GFX_GetAlphaThr_ARGB1555_U02(self);
        break;
    case MiscCommand::SetScaleCoefficient:
        KDrv_SetBltScaleCoeff(command.As<u16>());
        break;
    case MiscCommand::GetScaleCoefficient:
        command.As<u16>() = KDrv_GetBltScaleCoeff();
        break;
    default:
        return std::nullopt;
    }
    return Status::Ok;
}

std::optional<Status> Inform(InstancePrivate& self, const Command& command) {
    switch (InfoCommand{command.sub}) {
    case InfoCommand::Buffers:
        KApi_GFX_GetBufferInfo_U02(self, command.As<BufferPair>().source, command.As<BufferPair>().destination);
        break;
    case InfoCommand::Tag:
        command.As<u16>() = KDrv_GE_GetTAGID(self.drv);
        break;
    case InfoCommand::NextTag:
        command.As<NextTag>().tag = KDrv_GE_GetNextTAGID(self.drv, command.As<NextTag>().advance);
        break;
    case InfoCommand::Clip:
        command.As<Clip>() = KApi_GFX_GetClip_U02(self);
        break;
    case InfoCommand::Intensity:
        return KDrv_GE_GetIntensity(self.drv, command.As<Intensity>().index, command.As<Intensity>().colour);
    case InfoCommand::Debug:
        KApi_GFX_GetDBGInfo_U02(self, command.As<GfxDebugInfo>());
        break;
    default:
        return std::nullopt;
    }
    return Status::Ok;
}

void SetColourKeys(InstancePrivate& self, ColourKeys keys) {
    if (keys.source != nullptr) {
        KApi_GFX_SetSrcColorKey_U02(self, *keys.source);
    }
    if (keys.destination != nullptr) {
        KApi_GFX_SetDstColorKey_U02(self, *keys.destination);
    }
}

std::optional<Status> SetBlending(InstancePrivate& self, const Command& command) {
    switch (BlendCommand{command.sub}) {
    case BlendCommand::Alpha:
        SetAndKeepAlpha(self, command.As<AlphaBlending>());
        break;
    case BlendCommand::Keys:
        SetColourKeys(self, command.As<ColourKeys>());
        break;
    case BlendCommand::RasterOperation:
        KApi_GFX_SetROP2_U02(self, command.As<SwitchedOperation>());
        break;
    case BlendCommand::Dfb:
        SetDfbBlending(self, command.As<DfbBlending>());
        break;
    case BlendCommand::Intensity: {
        const Intensity& entry = command.As<Intensity>();
        return KApi_GFX_SetIntensity_U02(self, entry.index, entry.format, entry.colour);
    }
    default:
        return std::nullopt;
    }
    return Status::Ok;
}

std::optional<Status> KeepCallback(InstancePrivate& self, const Command& command) {
    switch (CallbackCommand{command.sub}) {
    case CallbackCommand::Font:
        self.fontCallback = command.As<GfxFontCallback>();
        return Status::Ok;
    case CallbackCommand::Bitmap:
        self.bitmapCallback = command.As<GfxBitmapCallback>();
        return Status::Ok;
    }
    return std::nullopt;
}

// What is only kept succeeds, and so does an unknown sub-command; what would need the table fails.
Status SetTranslation(GeDrvContext& drv, const Command& command, Caller caller) {
    switch (TranslationCommand{command.sub}) {
    case TranslationCommand::Mode:
        drv.translation.mode = command.As<u32>();
        return Status::Ok;
    case TranslationCommand::Bases:
        drv.translation.sourceBase = command.As<TableBases>().source;
        drv.translation.destinationBase = command.As<TableBases>().destination;
        return Status::Ok;
    case TranslationCommand::Flush:
        drv.translation.flushPending = command.As<bool>();
        return Status::Failed;
    case TranslationCommand::Tag:
        KDrv_GE_SetTLBTag(drv, command.As<u16>());
        return Status::Failed;
    }
    UnknownSubCommand(command, caller);
    return Status::Ok;
}

}  // namespace

Outcome Ioctl_GFX_SetConfig(InstancePrivate& self, const Command& command) {
    return RunSubCommand(self, command, Configure);
}

Outcome Ioctl_GFX_MISC(InstancePrivate& self, const Command& command) {
    if (MiscCommand{command.sub} == MiscCommand::Exit) {
        self.initialised = false;
        KDrv_GE_Exit(self.drv);
        return Outcome::Done;
    }
    return RunSubCommand(self, command, RunMiscellaneous);
}

Outcome Ioctl_GFX_GetInfo(InstancePrivate& self, const Command& command) {
    return RunSubCommand(self, command, Inform);
}

Outcome Ioctl_GFX_SetABL(InstancePrivate& self, const Command& command) {
    return RunSubCommand(self, command, SetBlending);
}

Outcome Ioctl_GFX_CB(InstancePrivate& self, const Command& command) {
    return RunSubCommand(self, command, KeepCallback);
}

Outcome Ioctl_GFX_TLB(InstancePrivate& self, const Command& command) {
    const Caller handler;
    return WithEngine(self, [&] { return SetTranslation(self.drv, command, handler); });
}

Outcome Ioctl_GFX_GetCaps(InstancePrivate& self, const Command& command) {
    const CapsQuery& query = command.As<CapsQuery>();
    return WithEngine(self, [&] { return KApi_GFX_GetGECaps_U02(self, query.id, query.record, query.size); });
}

}  // namespace vemo::ge

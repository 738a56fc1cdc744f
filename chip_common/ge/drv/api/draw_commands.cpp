#include "ge/drv/api/bracket.h"

namespace vemo::ge {
namespace {

struct Needs {
    bool source = false;
    bool dfbColour = true;
};

Status Prepare(InstancePrivate& self, const FireInfo& state, Needs needs) {
    if (const Status status = GFX_ApplyFireInfo(self, state); status != Status::Ok) {
        return status;
    }
    if (needs.dfbColour) {
        KApi_GFX_SetDFBBldConstColor_U02(self, self.dfbColour);
    }
    const Status source = needs.source ? self.drv.source.lastSetUp : Status::Ok;
    return source != Status::Ok ? source : self.drv.destination.lastSetUp;
}

template <typename Shape, typename Operation>
Outcome Draw(InstancePrivate& self, const Command& command, Operation operation, Needs needs = {}) {
    const Drawing<Shape>& drawing = command.As<Drawing<Shape>>();
    return WithEngine(self, [&] {
        BeginTranslation(self.drv);
        Status status = Prepare(self, drawing.state, needs);
        if (status == Status::Ok) {
            status = operation(self, drawing.shape);
        }
        EndTranslation(self.drv);
        return status;
    });
}

}  // namespace

Outcome Ioctl_GFX_LineDraw(InstancePrivate& self, const Command& command) {
    return Draw<GfxLine>(self, command, KApi_GFX_DrawLine_U02);
}

Outcome Ioctl_GFX_RectFill(InstancePrivate& self, const Command& command) {
    return Draw<GfxRectFill>(self, command, KApi_GFX_RectFill_U02);
}

Outcome Ioctl_GFX_TriFill(InstancePrivate& self, const Command& command) {
    return Draw<GfxTriangle>(self, command, KApi_GFX_TriFill_U02);
}

Outcome Ioctl_GFX_SpanFill(InstancePrivate& self, const Command& command) {
    return Draw<GfxSpanFill>(self, command, KApi_GFX_SpanFill_U02);
}

Outcome Ioctl_GFX_DrawOval(InstancePrivate& self, const Command& command) {
    return Draw<GfxOval>(self, command, KApi_GFX_DrawOval_U02, {.dfbColour = false});
}

Outcome Ioctl_GFX_BitBlt(InstancePrivate& self, const Command& command) {
    const auto operation = [](InstancePrivate& instance, const Blit& blit) {
        return KApi_GFX_BitBlt_U02(instance, blit.draw, blit.flags, blit.scale);
    };
    return Draw<Blit>(self, command, operation, {.source = true});
}

Outcome Ioctl_GFX_TwoSrcBitBlt(InstancePrivate& self, const Command& command) {
    const auto operation = [](InstancePrivate& instance, const TwoSourceBlit& blit) {
        return KApi_GFX_BitbltByTwoSourceBuffer_U02(instance, blit.second, blit.draw, blit.flags);
    };
    return Draw<TwoSourceBlit>(self, command, operation, {.source = true, .dfbColour = false});
}

Outcome Ioctl_GFX_Bitmap(InstancePrivate& self, const Command& command) {
    const GfxBuffer& bitmap = command.As<Drawing<GfxBitmapDraw>>().state.source.buffer;
    const auto operation = [&](InstancePrivate& instance, const GfxBitmapDraw& draw) {
        return KApi_GFX_DrawBitmap_U02(instance, bitmap, draw);
    };
    return Draw<GfxBitmapDraw>(self, command, operation, {.source = true});
}

Outcome Ioctl_GFX_Font(InstancePrivate& self, const Command& command) {
    switch (FontCommand{command.sub}) {
    case FontCommand::Text:
        return Draw<TextOut>(self, command, [](InstancePrivate& instance, const TextOut& out) {
            return KApi_GFX_TextOut_U02(instance, out.font, out.string, out.text);
        });
    case FontCommand::Character:
        return Draw<CharacterOut>(self, command, [](InstancePrivate& instance, const CharacterOut& out) {
            return KApi_GFX_CharacterOut_U02(instance, out.character, out.text);
        });
    }
    return OutcomeOf(UnknownSubCommand(command));
}

}  // namespace vemo::ge

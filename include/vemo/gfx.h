/*
 * The 2D graphics engine: blits, fills, lines and text into frame buffers.
 *
 * Call order: KApi_GFX_Init; the destination buffer, the clip window and, for blits, the source buffer; any drawing
 * functions; KApi_GFX_FlushQueue or a tag before the CPU looks at the pixels; at last KApi_GE_Exit.
 *
 * There is one instance and one drawing state, so callers take turns by themselves. Functions need thread context
 * unless they say otherwise, and answer GFX_SUCCESS or GFX_FAIL; before KApi_GFX_Init has succeeded, and after
 * KApi_GE_Exit, those that need the engine answer GFX_NOT_READY. A command that finds the engine hung resets it a few
 * times and then fails.
 *
 * The engine's colour registers hold a GfxColour as four 8-bit channels whatever the buffer, and the engine draws it
 * in the destination's format: red, 0xFFFF0000, fills an RGB565 buffer with red. Fills hand it the GfxColour as it is
 * (but for PACKED2266 and PACKED1555, which they repack), so give a fill the colour, not the pixel value.
 *
 * On the chip model, bytes move only for solid fills (rectangles, and the rows of triangles, spans, ellipses and buffer
 * clearing), horizontal lines drawn from left to right without a gradient, in one colour whatever the pattern (so a
 * frame shows its top and bottom only), and blits that neither stretch nor turn between formats of the same size of a
 * byte or more, which copy the bytes unconverted, mirrored or not; all of them within the clip window. A blit with
 * GFX_BLIT_STRETCH between rectangles of one size is a stretch by 1.0, which copies too; any other stretch draws
 * nothing there. Unlike the engine, the model's fill writes the low bytes of the colour register into each pixel: in a
 * 16-bit buffer the colour's low 16 bits, so red, 0xFFFF0000, fills it with 0x0000, black. The per-pixel operations
 * (colour keys, raster operations, alpha and DFB blending, alpha compare and dither) reach their registers and
 * succeed, but change no pixel there: a colour-keyed blit copies its keyed pixels too, and a destination key spares no
 * pixel. Nor can a program on the model see a key at work: the only read-back is KApi_GFX_GetInfo's registers, whose
 * fields are not set out here.
 */
#ifndef VEMO_GFX_H
#define VEMO_GFX_H

#include <vemo/gfx_types.h>

VEMO_BEGIN_DECLS

/* Starts the engine. A call that failed may be repeated; a call after a good one ignores `config`. */
GfxResult KApi_GFX_Init(const GfxConfig* config);
/* Gives the engine back if it is held, and forgets the drawing state. */
GfxResult KApi_GE_Exit(void);
/* Reads back what KApi_GFX_Init got. GFX_BAD_PARAMETER unless `kind` is 0 and `size` that of the record. */
GfxResult KApi_GFX_GetConfig(u32 kind, GfxConfig* config, u32 size);
/* Keep the engine over several commands. They nest, and belong in one thread. */
GfxResult KApi_GFX_BeginDraw(void);
GfxResult KApi_GFX_EndDraw(void);

/*
 * The drawing state. These only record; the next drawing function applies what has changed, whether it then succeeds
 * or not. A buffer that the engine refuses fails that function, and all later ones that need the buffer.
 */

/* `flags` is 0 or GFX_BUFFER_TILED. GFX_NOT_READY for a null record. */
GfxResult KApi_GFX_SetSrcBufferInfo(const GfxBuffer* buffer, u32 flags);
GfxResult KApi_GFX_SetDstBufferInfo(const GfxBuffer* buffer, u32 flags);
/* What the two above recorded last. */
GfxResult KApi_GFX_GetBufferInfo(GfxBuffer* source, GfxBuffer* destination);
/* Both corners are inside the window, which at first is the single pixel (0, 0). */
GfxResult KApi_GFX_SetClip(const GfxPoint* topLeft, const GfxPoint* bottomRight);
GfxResult KApi_GFX_GetClip(GfxPoint* topLeft, GfxPoint* bottomRight);
/* Blits read the source, or write the destination, backwards. */
GfxResult KApi_GFX_SetMirror(bool x, bool y);
GfxResult KApi_GFX_SetDstMirror(bool x, bool y);
/* Blits turn by 0 to 3 quarters. */
GfxResult KApi_GFX_SetRotate(u32 quarterTurns);
/* Stretching takes the nearest pixel instead of filtering. */
GfxResult KApi_GFX_SetNearestMode(bool enable);
/* A blit between equal formats switches it off again. */
GfxResult KApi_GFX_SetDither(bool enable);
/*
 * Alpha blending. Coefficients and alpha sources run from 0 to 15; others count as 0. The blend that each stands for
 * is the engine's own, numbered by it: sources reach it as they are, and coefficients renumbered (4 to 7 become its 8
 * to 11, 8 to 11 its 4 to 7, 12 its 15 and 13 to 15 its 12 to 14; 0 to 3 stay). What each computes is the engine's
 * and is not set out here. The driver's own uses: text is drawn with coefficient 2 and alpha source 0, with the text
 * colour's alpha as the constant alpha, from glyph pixels whose intensity entries carry alpha that grows with their
 * level (for 2-bit glyphs 85, 170 and 255); buffer clearing writes with blending off and alpha source 1.
 */
GfxResult KApi_GFX_SetAlpha(bool enable, u32 coefficient, u32 alphaSource, u8 constantAlpha);
GfxResult KApi_GFX_EnableAlphaBlending(bool enable);
GfxResult KApi_GFX_SetAlphaBlending(u32 coefficient, u8 constantAlpha);
GfxResult KApi_GFX_SetAlphaSrcFrom(u32 alphaSource);
/* `operation` is 0 or 1. */
GfxResult KApi_GFX_SetAlphaCmp(bool enable, u32 operation);
/* The DFB blending unit. Operations run from 0 to 15. The colour's alpha is also the constant alpha. */
GfxResult KApi_GFX_EnableDFBBlending(bool enable);
GfxResult KApi_GFX_SetDFBBldOP(u32 sourceOperation, u32 destinationOperation);
GfxResult KApi_GFX_SetDFBBldConstColor(GfxColour colour);
GfxResult KApi_GFX_SetDFBBldFlags(u16 flags);
/*
 * A key is a range of colours from `start` to `end`, both included, given as GfxColours and converted to `format`, a
 * GFX_FORMAT_*: that of the buffer whose pixels the key compares, the source's or the destination's.
 * Operations 0 and 1 compare red, green and blue, 2 and 3 alpha, 4 and 5 both. With the source key, operation 0 skips
 * the source pixels that lie in the range and draws the others, and 1 draws only those that lie in it; the text
 * functions rely on this, keying out the glyphs' background with operation 0 and the range 0x00000000 to 0x01010101.
 * The destination key compares the pixel already there, and spares (leaves as it is) a destination pixel by whether
 * it lies in the range. Its sense bit says which: the even operations set it where they clear the source key's, and
 * the odd ones clear it. Whether a set bit spares the pixels in the range or those outside it is the engine's, and
 * this driver does not know it: try it on a board. On the chip model a destination key spares nothing.
 */
GfxResult KApi_GFX_SetSrcColorKey(bool enable, u32 operation, u32 format, const GfxColour* start, const GfxColour* end);
GfxResult KApi_GFX_SetDstColorKey(bool enable, u32 operation, u32 format, const GfxColour* start, const GfxColour* end);
/* How a stretch treats keyed pixels: type 0 to 2. */
GfxResult KApi_GFX_SetStrBltSckType(u32 type, const GfxColour* colour);
/* The colour conversion's three switches (0 or 1) and two selectors (0 to 3). */
GfxResult KApi_GFX_SetDC_CSC_FMT(u32 firstSwitch, u32 secondSwitch, u32 thirdSwitch, u32 firstSelector,
                                 u32 secondSelector);

/*
 * Drawing. Each returns once the engine has the command. A blit or a rectangle that lies wholly outside the clip
 * window fails. A null record gives GFX_NOT_READY, but GFX_FAIL for lines, text and bitmaps.
 */

/*
 * `flags` are GFX_BLIT_*. Source and destination may overlap, unless the blit stretches, mirrors or turns. Without
 * GFX_BLIT_STRETCH the two rectangles must be of one size: a blit whose sizes differ fails, and the log says only
 * "[Zemora][GE API]: KApi_GFX_BitBlt fail [LINE:n]", n being a line of the driver's source. With the flag, rectangles
 * of one size are a stretch by 1.0, which on the engine copies as the plain blit does.
 */
GfxResult KApi_GFX_BitBlt(const GfxDrawRect* rect, u32 flags);
/* Stretches by the caller's ratios, if there is a record and neither of its phases is 0. */
GfxResult KApi_GFX_BitBltEx(const GfxDrawRect* rect, u32 flags, const GfxScale* scale);
/* Always fails: this engine has one source. */
GfxResult KApi_GFX_BitbltByTwoSourceBuffer(const GfxBuffer* second, const GfxTwoSourceDraw* draw, u32 flags);
GfxResult KApi_GFX_DrawLine(const GfxLine* line);
GfxResult KApi_GFX_RectFill(const GfxRectFill* fill);
/* Four lines, each of which reaches one pixel past the rectangle. */
GfxResult KApi_GFX_RectFrame(const GfxFrame* frame);
GfxResult KApi_GFX_TriFill(const GfxTriangle* triangle);
GfxResult KApi_GFX_SpanFill(const GfxSpanFill* fill);
/* A filled ellipse. It leaves the line pattern solid. */
GfxResult KApi_GFX_DrawOval(const GfxOval* oval);

/* GFX_BAD_PARAMETER for a null callback. They need no KApi_GFX_Init. */
GfxResult KApi_GFX_RegisterGetFontCB(GfxFontCallback callback);
GfxResult KApi_GFX_RegisterGetBMPCB(GfxBitmapCallback callback);
/*
 * Draws the first 256 bytes of a terminated string in a GFX_ENCODING_*. It leaves alpha blending on, the source colour
 * key off and the last glyph as the source buffer. GFX_NO_FONT without a callback or a usable font.
 */
GfxResult KApi_GFX_TextOut(s8 font, const void* string, u32 encoding, const GfxText* text);
/* The string's width in pixels. GFX_NO_FONT as above; GFX_BAD_PARAMETER for a bad pointer or encoding. */
GfxResult KApi_GFX_QueryTextDispLength(s8 font, const void* string, u32 encoding, const GfxText* text, u32* length);
/* Blits one glyph into the text record's box; it becomes the source buffer. */
GfxResult KApi_GFX_CharacterOut(const GfxCharacter* character, const GfxText* text);
/*
 * The bitmap becomes the source buffer. `argument` is for the callback. GFX_NO_BITMAP without a valid one. A source
 * mirrored in x or y is read from the bitmap's last column or row, as an ordinary blit reads it, never past its edge.
 */
GfxResult KApi_GFX_DrawBitmap(s16 bitmap, const GfxBitmapDraw* draw, void* argument);

/* Fill memory, by words at a multiple of 4 or by bytes. They keep the destination, but leave the clip 1920 x 1080. */
GfxResult KApi_GFX_ClearFrameBufferByWord(u32 addressLow, u32 addressHigh, u32 bytes, u32 value);
GfxResult KApi_GFX_ClearFrameBuffer(u32 addressLow, u32 addressHigh, u32 bytes, u8 value);

/* Settings that take effect at once. */

/*
 * The raster operation, 0 to 15: which of the sixteen functions of source and destination pixel each code computes is
 * the engine's own numbering, and the code reaches it unchanged. A code above 15 counts as 0.
 */
GfxResult KApi_GFX_SetROP2(bool enable, u32 operation);
/* The sixteen colours of the 1, 2 and 4-bit formats. */
GfxResult KApi_GFX_SetIntensity(u32 index, u32 format, const GfxColour* colour);
GfxResult KApi_GFX_GetIntensity(u32 index, GfxColour* colour);
/* Entries `first` to `last`, at most 255, from the start of the array. The next blit that needs them loads them. */
GfxResult KApi_GFX_SetPaletteOpt(const GfxColour* entries, u16 first, u16 last);
/* The alpha that a set alpha bit reads as, and the alpha from which that bit is written set. */
GfxResult KApi_GFX_SetAlpha_ARGB1555(u8 alpha);
GfxResult KApi_GFX_GetAlpha_ARGB1555(u8* alpha);
GfxResult KApi_GFX_SetAlphaThr_ARGB1555(u8 threshold);
GfxResult KApi_GFX_GetAlphaThr_ARGB1555(u8* threshold);
/* Six bits of pattern and two of repeat factor; the reset starts it afresh at the next line. */
GfxResult KApi_GFX_Set_Line_Pattern(bool enable, u8 pattern, u8 repeatFactor);
GfxResult KApi_GFX_Line_Pattern_Reset(void);
/* Where a stretch starts sampling, in thousandths of (ratio - 1): 1 to 999, anything else meaning 500. */
GfxResult KApi_GFX_SetScallingCoeff(u16 coefficient);
GfxResult KApi_GFX_GetScallingCoeff(u16* coefficient);
/* The two bytes of the italic start value, and the five bits of its step. */
GfxResult KApi_GFX_SetItalic(u8 ignored, u8 startHigh, u8 startLow, u8 step);
/* One pixel a clock. Blits choose for themselves. */
GfxResult KApi_GFX_SetOnePixelMode(bool enable);
/* Only kept. */
GfxResult KApi_GFX_SetPatchMode(u8 mode);
/* On, as at first, the palette is trusted to stay in the engine; off, it is loaded for every blit that needs it. */
GfxResult KApi_GFX_SetHK(bool on);
GfxResult KApi_GFX_GetHK(bool* on);
/* From level 2 on, arguments that are replaced by 0 are no longer reported. */
GfxResult KApi_GFX_SetDbgLevel(u32 level);

/* Progress. A tag written into the command stream reads back once the engine has got that far. */

/* Waits until the engine is idle. Like every such wait, it writes the latest tag again. */
GfxResult KApi_GFX_FlushQueue(void);
GfxResult KApi_GFX_SetTAGID(u16 tag);
GfxResult KApi_GFX_GetTAGID(u16* tag);
/* Answer the latest tag, which is never 0, or GFX_FAIL or GFX_NOT_READY. The second advances it and writes it. */
u32 KApi_GFX_GetNextTAGID(bool advance);
u32 KApi_GFX_SetNextTAGID(void);
/* Makes the engine wait for the tag, not the caller. */
GfxResult KApi_GFX_WaitForTAGID(u16 tag);

/* These do not take the engine, and work in any context. The upper layer requests the interrupt itself. */

/* GFX_SUCCESS once the tag is passed or the engine is no longer busy. */
GfxResult KApi_GE_TagIsFinish(u16 tag);
GfxResult KApi_GE_SupportInterrupt(void);
GfxResult KApi_GE_EnableInterrupt(void);
GfxResult KApi_GE_DisableInterrupt(void);
GfxResult KApi_GE_ClearInterrupt(void);
/* 0 when the device tree names none. These two need no KApi_GFX_Init. */
GfxResult KAPI_GE_GetIrqNum(u32* irq);
/* Always true. */
GfxResult KApi_GFX_GetStatus(bool* ready);

/* The virtual command queue, which extends the engine's FIFO into memory. It cannot be on without a buffer. */

/* Switches the queue once the engine is idle. GFX_FAIL for on while no buffer has been set. */
GfxResult KApi_GFX_EnableVCmdQueue(bool enable);
/* `sizeCode` 1 to 7 stands for 8 KiB to 512 KiB. */
GfxResult KApi_GFX_SetVCmdBuffer(u32 addressLow, u32 addressHigh, u32 sizeCode);
/* 0 to 15; both start at 4. */
GfxResult KApi_GE_SetVCmd_W_Thread(u8 value);
GfxResult KApi_GE_SetVCmd_R_Thread(u8 value);

/* Power and memory access. */

/* Gate the engine's clock, once it is idle. */
GfxResult KApi_GFX_PowerOn(void);
GfxResult KApi_GFX_PowerOff(void);
/* A GFX_POWER_*. The engine stays taken from suspend to resume. Set the drawing state and the palette again after. */
GfxResult KApi_GFX_SetPowerState(u32 state);
/*
 * Guards area 0 to 2 in mode 0 or 1, or lifts the guard with GFX_PROTECT_OFF. The next blit lifts all of them. The
 * engine keeps bits 0 to 30 of each bound (bit 31 and the high word are not held), so a guard is set only where
 * those bits cover its range whole: both bounds alike above bit 30, and the end at or above the start. Any other
 * range, such as 0x00010000 to 0x80020000, or one whose high words differ, fails and writes nothing. Bounds both at
 * or above 2 GiB guard what their bits 0 to 30 name. GFX_PROTECT_OFF writes no bound and fails only where the end so
 * kept lies below the start.
 */
GfxResult KApi_GFX_WriteProtect(u8 area, u32 ignored, u32 startLow, u32 startHigh, u32 endLow, u32 endHigh, u32 mode);
/* The length of the engine's memory bursts, until the next blit. */
GfxResult KApi_GFX_SetConfig(bool enable, u16 burstLength);

/* Capabilities. */

/* `id` is a GFX_CAP_*, and `size` that of its record. */
GfxResult KApi_GFX_GetGECaps(u32 id, void* record, u32 size);
GfxResult KApi_GFX_QueryDFBBldCaps(u16* flags);
GfxResult KApi_GFX_GetAlignCaps(GfxAlignCaps* caps);
GfxResult KApi_GFX_GetInfo(GfxDebugInfo* info);

/* This engine has no translation table. The first two succeed and the others fail, all without effect. */
GfxResult KApi_GFX_SetTLBMode(u32 mode);
GfxResult KApi_GFX_SetTLBBaseADDR(u32 sourceLow, u32 sourceHigh, u32 destinationLow, u32 destinationHigh);
GfxResult KApi_GFX_SetTLBFlushTable(bool enable);
GfxResult KApi_GFX_SetTLBTag(u16 tag);

/* These succeed and do nothing. */
GfxResult KApi_GFX_TrapezoidFill(const void* fill);
GfxResult KApi_GFX_EnableTrapezoidAA(bool enable);
GfxResult KApi_GFX_EnableTrapSubPixCorr(bool enable);
GfxResult KApi_GFX_SetDFBBldSrcColorMask(GfxColour mask);

VEMO_END_DECLS

#endif

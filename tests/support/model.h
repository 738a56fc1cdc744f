/*
 * The chip model under a program of one's own, in C, and the module loaded on it. docs/program.md says how to build
 * and run such a program, and which blocks of the model are there.
 *
 *     VemoModelLoad();
 *     ...exported calls; CamOsMsSleep where time has to pass...
 *     return VemoModelUnload();
 */
#ifndef VEMO_MODEL_H
#define VEMO_MODEL_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/*
 * Powers the chip model and loads the module, as insmod does on a board. Once in a program. The HDMI connector is
 * empty.
 */
void VemoModelLoad(void);
/*
 * Unloads the module, and checks that neither it nor the program kept memory, an interrupt line, a node or a thread.
 * A fault, here or at any time before, ends the program with a message; so this answers 0, for main to return.
 *
 * Such a message ends in "(seed 0)". The seed picks where the model's threads and interrupts pre-empt one another;
 * tests of the driver run it with other seeds to vary the order, but a program of this header always runs seed 0,
 * the plain order, so that the same program faults at the same place each time it runs.
 */
int VemoModelUnload(void);

/*
 * All that playback DMA channel 2 or 3 (see vemo/audio.h) has taken from its ring since the load, in order: the ring's
 * interleaved frames, also where the writes were planar.
 */
size_t VemoModelPlayed(u32 channel, const u8** bytes);

/*
 * The quantised coefficients that JPEG decoder engine 0 or 1 recovered from the picture that it was last started on:
 * 64 for each block, in zig-zag order, MCU by MCU, each MCU with its luma blocks and then Cb and Cr. The luma blocks
 * of an MCU come as the scan has them, row by row and left to right in each. A block's first coefficient is its DC
 * value itself, the predictions already added, not the difference that the stream codes. Answers the number of
 * blocks; 0 before a start.
 *
 * Only a start that reached the engine counts. A picture that VEMO_JPD_StartDecodeOneFrame refused before it started
 * the engine (any error code but 0x5566) leaves the blocks of the picture before; one that failed in the engine gives
 * the blocks recovered before the fault.
 */
size_t VemoModelJpegBlocks(u32 engine, const s16** coefficients);

/* The light that falls on one place of an image sensor: 1.0 of a colour reaches full scale in 10 ms at a gain of 1. */
typedef struct VemoModelLight {
    double red, green, blue;
} VemoModelLight;

/*
 * What an image sensor looks at: the light at a place of its field. x runs from 0 at the left to 1 at the right and y
 * from 0 at the top to 1 at the bottom of the sensor mode's whole array (1920x1080, say), not of the part that video
 * input crops from it: a crop of the mode's left half sees x from 0 to 0.5. `context` is the one given to
 * VemoModelAttachImageSensor. The model calls it as it exposes the samples of a frame, from within whichever call of
 * the program lets time pass: it may compute, and must call nothing of the driver or the model.
 */
typedef VemoModelLight (*VemoModelScene)(double x, double y, void* context);

/*
 * Attaches the test board's image sensor, looking at `scene`, to sensor pad 0 to 3 of video input, on the pad's I2C
 * bus (1, 2, 3 and 0 for pads 0 to 3), at address 0x36. Call it after VemoModelLoad, once for each pad. Until then the
 * pad is empty, and a sensor driver's first transfer to it times out ("i2c-1 timeout" for pad 0).
 *
 * examples/demo_sensor is its driver: DemoSensorRegister(pad) puts it in <vemo/sensor.h>. It sends 12-bit RGGB Bayer
 * on MIPI in its driver's three modes (1920x1080, 640x360, 128x96): the long exposure on virtual channel 0 and, with
 * HDR, the short one on channel 1. A line takes 25 us. A sample is 4095 x light x shutter / 10 ms x gain / 1024,
 * rounded and held to 0..4095, where the light is that of the sample's colour at the middle of its pixel. A shutter
 * written during frame n shows in frame n + 2, a gain in frame n + 1. A pad out of range, a second sensor on a pad or
 * a NULL scene ends the program with a message.
 */
void VemoModelAttachImageSensor(u32 pad, VemoModelScene scene, void* context);

/*
 * Plugs a sink into the HDMI connector, for the transmitter of <vemo/hdmitx.h>. `edid` is the sink's EDID, `size`
 * bytes of it, block 0 first: 1 to 512 whole blocks of 128 bytes (as many as the DDC segment pointer reaches). The
 * bytes are copied, so the caller's array may change or go at once. The sink's EDID memory answers exactly these
 * blocks, as they are: nothing is checked, and a block that they lack is not acknowledged. A wrong size, or a plug
 * into a connector that has a sink already, ends the program with a message.
 *
 * The plug raises the hot-plug line (GPIO 26 of the test board) at once; the sink acknowledges the DDC addresses of its
 * EDID (0x50, segment pointer 0x30) and of its SCDC registers (0x54), and the PHY's sense bits stay clear, so that
 * KApi_HDMITx_GetRxStatus answers 1 from now on. The test board has no hot-plug interrupt ("hpd_irq" 0), so the
 * driver looks at the line every 100 ms, from VemoHdmitxSetAttrEnd (or KApi_HDMITx_Exhibit) on, and sees the plug
 * within 100 ms. It then reads block 0 and as many extensions as byte 126 of block 0 counts, at most four, about 3 ms
 * a block on the model; it tries a block that does not answer three times, 100 ms apart, and goes on without it. Then
 * it brings the link up: from then on KApi_HDMITx_GetFsmStatus answers HDMITX_LINK_UP and the questions about the EDID
 * answer. So sleep until then, by CamOsMsSleep(10) in a loop or CamOsMsSleep(120) once. VemoHdmitxSetAttrEnd itself
 * looks at the link every 10 ms and returns as soon as it is up, or at its first look after 500 ms (510 ms), up or
 * not, with the same answer either way. So a sink plugged before it whose blocks all answer is read when it returns
 * (the link is up about 110 ms after the call), but each block that does not answer costs some 200 ms more: with one
 * the link is up at about 320 ms, and with two at about 520 ms, after the call has returned. Sleep until
 * KApi_HDMITx_GetFsmStatus answers HDMITX_LINK_UP rather than trust the return. A block 0 that does not start with the
 * EDID header (00 FF FF FF FF FF FF 00) leaves the link down until the next plug or the next VemoHdmitxSetAttrEnd.
 */
void VemoModelPlugHdmiSink(const u8* edid, size_t size);
/*
 * Lowers the hot-plug line, at once: KApi_HDMITx_GetRxStatus, which reads the line, answers 0. The driver sees the
 * unplug at its next look, within 100 ms: then KApi_HDMITx_GetFsmStatus answers HDMITX_LINK_IDLE and the questions
 * about the EDID answer 0. A plug before that is no new plug to the driver, which keeps the EDID that it read: so
 * CamOsMsSleep(100) between an unplug and the next plug. An empty connector is left as it is.
 */
void VemoModelUnplugHdmiSink(void);

VEMO_END_DECLS

#endif

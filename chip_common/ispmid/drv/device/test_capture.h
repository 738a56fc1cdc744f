// A test run's captures. They share one buffer, so each ends the one before it. They take the core mutex themselves.
#pragma once

namespace vemo::ispmid {

// What enters pipe 0 or 1 of channel 0.
void CaptureRawFrame(bool secondPipe);
// The test channel's finished picture; `quietInput` masks the VIF meanwhile.
void CapturePicture(bool quietInput);
// Channel 0's, which has to be 800 x 480.
void CapturePanelPicture();

// Writes the buffer to a file, as far as a picture of the test size goes.
void SaveCapture();

// For shutdown, when every channel is closed.
void ReleaseCaptureBuffer();

}  // namespace vemo::ispmid

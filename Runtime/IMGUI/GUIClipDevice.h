// What a clip stack does to the graphics device during a repaint: the projection that lands local GUI coordinates in
// the top clip, and the clip-texture matrix. Without a device both do nothing (tests and passes before graphics).
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"

struct GuiClipStack;
struct GuiClipEntry;

void ApplyClipToDevice(const GuiClipStack& stack, const GuiClipEntry& top);
void SetDeviceGUIClipMatrix(const Matrix4x4f& matrix);

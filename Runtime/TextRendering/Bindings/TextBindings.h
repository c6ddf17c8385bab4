// The internal calls of the managed VelmoEngine.Font and VelmoEngine.TextMesh (and, through TextGeneratorBindings.h,
// TextGenerator and GUIText): fonts made by managed code, their
// material and metrics, characters asked into a dynamic font's texture, and a text mesh's text, font and sizes.
// The text rendering module sits above the bindings layer, so it registers these calls itself.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallTextBindings();

// Bodies of the GUI target fixtures: only their attributes are read.
#include "BindingsTests.gen.h"

void BindingsTests_GUIOnSecondDisplay_OnGUI(BindingsTests_GUIOnSecondDisplay*, const VmMethodRecord*) {}
void BindingsTests_GUIOnFirstAndThirdDisplays_OnGUI(BindingsTests_GUIOnFirstAndThirdDisplays*, const VmMethodRecord*) {}
void BindingsTests_GUIOnEveryDisplay_OnGUI(BindingsTests_GUIOnEveryDisplay*, const VmMethodRecord*) {}
void BindingsTests_GUIUnmarked_OnGUI(BindingsTests_GUIUnmarked*, const VmMethodRecord*) {}
void BindingsTests_GUIStaticOnly_OnGUI(const VmMethodRecord*) {}

// The native style record behind an address a managed style hands over (its nativeStyle field).
#pragma once

struct GUIStyle;

// An address of 0 raises the null-reference exception "GetRef" instead of being read.
GUIStyle& NativeStyleAt(void* record);

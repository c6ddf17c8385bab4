// The native style record behind an address a managed style hands over (its nativeStyle field).
#pragma once

#include <cstdint>

struct GUIStyle;

// An address of 0 raises the null-reference exception "GetRef" instead of being read.
GUIStyle& NativeStyleAt(void* record);
// A managed IntPtr reaches an internal call as an integer (its shape), so the bindings that take one read it here.
GUIStyle& NativeStyleAt(intptr_t record);

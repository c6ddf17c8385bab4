// The event system's view of the engine's kept component records (EventSystem/EventComponentRecord.json): an
// object's receivers of a kind and a level's raycast filters and canvases in one call each, written into the caller's
// buffer. A program whose engine has no UI bindings cannot install the records: its callers search by type instead.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// The filter record's bits, in the order its classes are handed over.
constexpr uint8_t kRaycastFilterBit = 1;
constexpr uint8_t kCanvasBit = 2;
constexpr uint8_t kCanvasGroupBit = 4;

// The handler kinds below this one have a bit in the handler record (1 << kind); later kinds are searched by type.
constexpr int32_t kRecordedHandlerKinds = 7;

// The answers that fit a stack buffer; an object with more is searched by type.
constexpr int32_t kEventComponentCapacity = 16;

// Whether the engine answers (the records installed once per run of the runtime).
bool EventRecordsAnswer();
// Forget the dispatch's kept answers of no receiver (EventDispatch.cpp) and the filter walk's kept levels
// (GraphicRaycastFilter.cpp): the record's classes were handed over anew.
void ForgetKeptNoReceivers();
void ForgetKeptFilterAnswers();
} // namespace velmo_ui

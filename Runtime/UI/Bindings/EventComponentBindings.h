// The internal calls of the managed VelmoEngine.UI.EventComponentRecord: the event system's questions of which
// components of an object receive a kind of event, and which are raycast filters or canvases, answered from the
// engine's kept per-object records.
#pragma once

class ComponentClassRecord;

// Registers the calls; the UI engine queries' registrar calls it with its own.
void RegisterEventComponentCalls();

// The records the calls answer from (tests look at what they made).
ComponentClassRecord& RaycastFilterClassRecord();
ComponentClassRecord& EventHandlerClassRecord();

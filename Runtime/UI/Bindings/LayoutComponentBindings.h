// The internal calls of the managed VelmoEngine.UI.LayoutComponentRecord: the layout's questions of which components of
// an object are its size sources, controllers or ignorers, answered from the engine's kept per-object record.
#pragma once

class ComponentClassRecord;

// Registers the calls; the canvas bindings' registrar calls it with its own.
void RegisterLayoutComponentCalls();

// The record the calls answer from (tests look at what it made).
ComponentClassRecord& LayoutComponentClassRecord();

// The managed playable values' internal calls (PlayableHandle, PlayableGraph, PlayableOutputHandle): each validates
// its value first, raising the managed exception that names what is wrong with it, then works on the object.
#pragma once
#include "Runtime/Animation/Director/PlayableHandle.h"

// True, or raises: default value, null value, or a value whose object is gone.
bool ValidatePlayableGraph(const PlayableGraphHandle& graph);
bool ValidatePlayableOutputHandle(const PlayableOutputHandle& output);
bool ValidatePlayableHandle(const PlayableHandle& playable, bool allowNull);

// Adds the registrar of the calls; part of the animation bindings' installation.
bool InstallPlayableHandleBindings();

// The internal calls of the managed VelmoEngine.Rendering.CommandBuffer (made, named, recorded into and released by
// scripts) and the camera's AddCommandBuffer, RemoveCommandBuffer and RemoveAllCommandBuffers, which put a buffer in
// the list the camera runs at one of its events.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallCommandBufferBindings();

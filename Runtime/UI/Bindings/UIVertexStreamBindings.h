// The three static list calls of the managed CanvasRenderer that turn the UI package's list of whole vertices into one
// list per vertex channel (and identity indices) and back.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

// Registered with the canvas calls (CanvasBindings.cpp).
void CanvasRendererSplitUIVertexStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0,
                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2, ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                        ScriptingObjectPtr tangents);
void CanvasRendererSplitIndicesStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr indices);
void CanvasRendererCreateUIVertexStream(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0,
                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2, ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                        ScriptingObjectPtr tangents, ScriptingObjectPtr indices);

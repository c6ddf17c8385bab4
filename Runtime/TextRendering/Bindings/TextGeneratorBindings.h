// The internal calls of the managed VelmoEngine.TextGenerator (its native record, populate, extents, counts and the
// records copied into managed lists) and of VelmoEngine.GUIText (its text). Registered with the text bindings.
#pragma once

void RegisterTextGeneratorInternalCalls();

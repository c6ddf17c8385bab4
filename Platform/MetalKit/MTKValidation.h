// Every misuse of the layer (a call on an ended encoder, an index past the limits, a format the pass does
// not have) is reported here and the call is dropped, so Vulkan never sees an undefined use. Reports go to
// the console with the prefix "MetalKit validation: " and are counted; tests read the count and the last text.
#pragma once
#include <cstdint>
#include <string>

void MTKReportValidationError(const char* format, ...) __attribute__((format(printf, 1, 2)));

int32_t MTKValidationErrorCount();
std::string MTKLastValidationError();

// The encoders' calls, one line each ("setRenderPipelineState", "draw 3 at 0" …), kept while logging is on so
// that a test sees what a frame sent; off by default.
void MTKSetCallLogging(bool enabled);
bool MTKCallLoggingEnabled();
void MTKLogCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string MTKTakeCallLog();

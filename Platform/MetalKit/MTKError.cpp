/*
 * Creates no error object at all when the caller passes a null out.
 */
#include "Platform/MetalKit/MTKError.h"

void MTKError::Set(MTKError** out, const std::string& description, const std::string& failureReason)
{
    if (out == nullptr)
        return;
    MTKError* error = new MTKError(description, failureReason);
    error->autorelease();
    *out = error;
}

// The error object the layer's "…error:" calls hand back (autoreleased), with its two texts.
#pragma once
#include <string>
#include "Platform/MetalKit/MTKObject.h"

class MTKError : public MTKObject
{
public:
    MTKError(std::string description, std::string failureReason)
        : MTKObject(kMTKKindError), m_Description(std::move(description)), m_FailureReason(std::move(failureReason)) {}
    const char* localizedDescription() const { return m_Description.c_str(); }
    const char* localizedFailureReason() const { return m_FailureReason.c_str(); }

    // Stores a new autoreleased error into *out when out is given.
    static void Set(MTKError** out, const std::string& description, const std::string& failureReason);

private:
    std::string m_Description;
    std::string m_FailureReason;
};

// Engine version texts such as "2017.1.1f1" parsed into a record that compares field by field.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum VersionReleaseType : int32_t
{
    kVersionReleaseAlpha = 0,         // 'a'
    kVersionReleaseBeta = 1,          // 'b'
    kVersionReleaseFinal = 2,         // 'f'
    kVersionReleasePatch = 3,         // 'p'
    kVersionReleaseExperimental = 4,  // 'x'
};

struct VersionRecord
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t releaseType = 0;
    int32_t releaseNumber = 0;

    VersionRecord() = default;
    explicit VersionRecord(const char* text) { Parse(text); }
    explicit VersionRecord(const core::string& text) { Parse(text.c_str()); }

    // Resets every field to 0 and reads "major[.minor[.patch]][type[number]]". A malformed
    // text logs an error and keeps the fields read before the fault; the rest stay 0.
    void Parse(const char* text);

    bool operator<(const VersionRecord& other) const;
    bool operator==(const VersionRecord& other) const = default;
};

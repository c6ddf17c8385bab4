// The records procedural materials are made of: a graph input, an image input, the description of one graph output
// (shared by the texture that shows it and the material's worker copies) and a computed output with its 8-byte
// descriptor.
#pragma once
#include <cstdint>
#include <set>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum ProceduralMaterialFlags : uint32_t
{
    kClonePending = 0x8,
    kSeedSizeLinked = 0x20,
    kGenerateRequested = 0x40,
    kStoreLinkInPackage = 0x80,
    kBroken = 0x800,
    kReadable = 0x1000,
    kLinkUserCounted = 0x8000,
    kCacheWritten = 0x10000,
    kInputsChangedSinceCache = 0x20000,
    kFrozen = 0x40000,
    kRegenerateAll = 0x80000,
};

enum SubstanceInputFlags : uint32_t
{
    kInputNoHint = 0x1,
    kInputChanged = 0x2,
    kInputAlwaysHint = 0x4,
    kInputForcePush = 0x8,
    kInputClamp = 0x10,
};

enum SubstanceEditorKind : int32_t
{
    kEditorEnumeration = 7,
    kEditorTextureReference = 8,
};

struct SubstanceEnumOption
{
    int32_t value = 0;
    core::string text;
};

struct SubstanceInput
{
    core::string name;   // "$outputsize", "$randomseed" and "$time" are system inputs
    core::string label;  // a second name lookups accept
    core::string group;
    core::string description;
    int32_t editorKind = 0;
    float value[4] = {};
    int32_t textureRef = 0;
    int32_t kitType = 0;
    int32_t kitIndex = -1;
    int32_t uid = 0;
    int32_t workingUid = 0;
    dynamic_array<core::string> visibleIf;
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    int32_t reserved = 0;
    dynamic_array<SubstanceEnumOption> enumOptions;
    uint32_t flags = 0;
    std::set<uint32_t> alteredOutputs;

    bool IsSeedOrSize() const { return name == "$outputsize" || name == "$randomseed"; }
};

struct SubstanceImageInput
{
    int32_t textureId = 0;
    SubstanceImageRecord record = {};
    uint64_t carried[2] = {};
    // The extracted pixels the record points at, RGBA 8-bit, owned here.
    dynamic_array<uint8_t> pixels;
};

enum ProceduralOutputFlags : uint32_t
{
    kOutputUploaded = 0x2,
    kOutputRebindMaterial = 0x4,
};

enum ProceduralOutputState : int32_t
{
    kOutputEmpty = 0,
    kOutputPlaceholder = 1,
    kOutputBaked = 3,
    kOutputGenerated = 4,
};

struct ProceduralOutputInfo
{
    int32_t textureId = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t selectUid = 0;
    int32_t textureFormat = 0;
    int32_t format = 0;  // 0..3; 1 is "RAW"
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t substanceTextureUid = 0;  // authored uid in the high half, working uid in the low half
    uint64_t alphaSourceUid = 0;
    int32_t state = kOutputEmpty;
    bool contentFlag = false;
    int32_t usage = 0;

    uint32_t AuthoredUid() const { return static_cast<uint32_t>(substanceTextureUid >> 32); }
    uint32_t WorkingUid() const { return static_cast<uint32_t>(substanceTextureUid); }
    void SetWorkingUid(uint32_t uid) { substanceTextureUid = (substanceTextureUid & 0xFFFFFFFF00000000ull) | uid; }
    uint32_t AuthoredAlphaUid() const { return static_cast<uint32_t>(alphaSourceUid >> 32); }
    uint32_t WorkingAlphaUid() const { return static_cast<uint32_t>(alphaSourceUid); }
    void SetWorkingAlphaUid(uint32_t uid) { alphaSourceUid = (alphaSourceUid & 0xFFFFFFFF00000000ull) | uid; }
};

// The texture format a procedural texture generates for its stored Format (0..3; anything else reads as 0).
int32_t ProceduralTextureFormatFor(int32_t format);

struct SubstanceOutputResult
{
    void* pixels = nullptr;  // allocated with SubstanceOnMalloc or by the kit; freed with SubstanceFree
    SubstanceOutputDescriptor descriptor = {};
};

// The kit's allocation hook: label "Substance", allowed to fail (logged).
void* SubstanceOnMalloc(size_t bytes, size_t alignment);
void SubstanceFree(void* memory);
void SubstanceFreeResult(SubstanceOutputResult& result);

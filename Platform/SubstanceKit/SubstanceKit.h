// The procedural-graph kit of our own: a linker that joins graph assemblies into one linked block with the
// outputs a caller declares, and an engine that computes those outputs' pixels from the block on the calling
// thread. Every call answers 0 on success or one of the codes below; no call throws or aborts on bad input.
#pragma once
#include <cstddef>
#include <cstdint>

enum SubstanceKitError : int32_t
{
    kSubstanceOk = 0,
    kSubstanceInvalidArgument = 1,
    kSubstanceInvalidVersion = 2,
    kSubstanceInvalidData = 3,   // an assembly or a linked block that does not read
    kSubstanceUnknownUid = 4,
    kSubstanceOutOfMemory = 5,
    kSubstanceIndexOutOfRange = 6,
    kSubstanceTypeMismatch = 7,
    kSubstanceNothingSelected = 8,
    kSubstanceNoHandle = 9,
    kSubstanceHandleBusy = 10,
    kSubstanceUnsupportedFormat = 11,
};

// The only linker version and platform the kit accepts.
inline constexpr uint32_t kSubstanceLinkerVersion = 65537;
inline constexpr uint32_t kSubstanceLinkerPlatform = 27;
inline constexpr int32_t kSubstanceLinkerUidCallback = 4;

// Pixel formats of outputs: 0 RGBA 8 bits a channel, 1 4x4 blocks of 8 bytes with no alpha, 7 4 bits a pixel
// (8x8 at least) with alpha, 11 4x4 blocks of 8 bytes (4x4 at least), 17 4x4 blocks of 16 bytes with alpha.
enum SubstancePixelFormat : uint8_t
{
    kSubstancePixelRGBA8 = 0,
    kSubstancePixelBlock8 = 1,
    kSubstancePixelPacked4 = 7,
    kSubstancePixelTile4 = 11,
    kSubstancePixelBlock16 = 17,
};
bool SubstanceIsKnownPixelFormat(uint32_t format);
// Bytes of one level of width x height in the format (0 for an unknown format or an empty size).
uint64_t SubstancePixelLevelSize(uint32_t width, uint32_t height, uint32_t format);
// Levels 0..mipCount-1, each half the last (at least 1); mipCount 0 is the full chain.
uint64_t SubstancePixelChainSize(uint32_t width, uint32_t height, uint32_t format, uint32_t mipCount);
uint32_t SubstanceFullMipCount(uint32_t width, uint32_t height);

// Input value types: 0..3 float with 1..4 components, 4 integer, 5 image, 6 and 7 unused, 8..10 integer with 2..4
// components.
enum SubstanceInputType : int32_t
{
    kSubstanceInputFloat = 0,
    kSubstanceInputFloat4 = 3,
    kSubstanceInputInt = 4,
    kSubstanceInputImage = 5,
    kSubstanceInputInt2 = 8,
    kSubstanceInputInt4 = 10,
};
int32_t SubstanceInputComponents(int32_t type);  // -1 for 5..7 and anything outside 0..10

// One channel of a declared output: from which output, which of its channels (0 red .. 3 alpha) and the levels
// a..b the channel's 0..1 range is mapped to when the levels flag is set.
struct SubstanceChannelSource
{
    uint32_t outputUid;
    uint32_t channel;
    float levelA;
    float levelB;
};
struct SubstanceChannelBlock
{
    SubstanceChannelSource channels[4];  // red, green, blue, alpha
    uint32_t levelsFlag;
};
static_assert(sizeof(SubstanceChannelBlock) == 68, "the channel block is 68 bytes");

struct SubstanceInputDesc
{
    uint32_t uid;
    int32_t type;
    const float* defaultValue;  // four values (integers as floats); null for an image
};

// The descriptor of a computed output, as the engine stores it: width, height, pixel format, one byte carried
// along, mip count (0 is the full chain), one reserved byte.
struct SubstanceOutputDescriptor
{
    uint16_t width;
    uint16_t height;
    uint8_t pixelFormat;
    uint8_t carried;
    uint8_t mipCount;
    uint8_t reserved;
};
static_assert(sizeof(SubstanceOutputDescriptor) == 8, "the output descriptor is 8 bytes");

// The 16-byte image record an image input takes as its value: RGBA 8-bit pixels, width and height.
struct SubstanceImageRecord
{
    const uint8_t* pixels;
    uint16_t width;
    uint16_t height;
    uint32_t reserved;
};
static_assert(sizeof(SubstanceImageRecord) == 16, "the image record is 16 bytes");

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

typedef void* (*SubstanceLinkerUidChanged)(void* context, uint32_t kind, uint32_t oldUid, uint32_t newUid);
typedef void* (*SubstanceMallocHook)(size_t bytes, size_t alignment);
typedef void (*SubstanceFreeHook)(void* memory);
// An output finished: its uid, the user data of its output request and its pixels (allocated with the context's
// hook; the receiver owns them).
typedef void (*SubstanceOutputCompleted)(SubstanceHandle* handle, uint32_t outputUid, void* userData, void* pixels,
                                         const SubstanceOutputDescriptor& descriptor);
// An image input is about to be read: the receiver may fill the input's record.
typedef void (*SubstanceImageInputNeeded)(SubstanceHandle* handle, uint32_t inputIndex, SubstanceImageRecord& record);

// Linker.
int32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version, uint32_t platform);
int32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, int32_t kind, SubstanceLinkerUidChanged callback);
int32_t substanceLinkerContextRelease(SubstanceLinkerContext* context);
int32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, uint32_t size);
// Declares an output of the linked graph from the channels of pushed outputs; answers its new uid.
int32_t substanceLinkerHandleSetOutputFormat(SubstanceLinkerHandle* handle, uint32_t* newUid, uint32_t pixelFormat,
                                             int32_t mipmaps, uint32_t value, const SubstanceChannelBlock& block);
int32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUid, const int32_t values[4]);
// Mode 2 with uid 0 drops the selection; mode 1 selects a declared output by its uid, or every declared output
// whose red channel reads the pushed output of that uid.
int32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, int32_t mode, uint32_t uid);
// The block stays the handle's until the handle is released or links again.
int32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** block, size_t* size);
int32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

// Engine.
int32_t substanceContextInit(SubstanceContext** context, SubstanceMallocHook allocate, SubstanceFreeHook release);
int32_t substanceContextSetOutputCallback(SubstanceContext* context, SubstanceOutputCompleted callback);
int32_t substanceContextSetImageCallback(SubstanceContext* context, SubstanceImageInputNeeded callback);
int32_t substanceContextRelease(SubstanceContext* context);
// The block is copied; a size of 0 or a block that does not read is refused.
int32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* block, size_t size,
                            const void* preferences);
int32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc);
// Flags 0: value (four floats for types 0..3, four int32 for 4 and 8..10, an image record for 5); 0x800: hint.
int32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value);
// Flags 2 queue the outputs for the next computation; 0x802 only hints them.
int32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count,
                                   void* userData);
// Mode 0: computes every queued output now, on the calling thread.
int32_t substanceHandleStart(SubstanceHandle* handle, uint32_t mode);
int32_t substanceHandleFlush(SubstanceHandle* handle);
// The 112-byte hardware resources block: per-core codes at bytes 4..35, the memory budget at byte 72.
int32_t substanceHandleSetResources(SubstanceHandle* handle, const uint8_t resources[112]);
uint64_t substanceHandleMemoryBudget(const SubstanceHandle* handle);
// 0 released, 9 no handle, 10 computing.
int32_t substanceHandleRelease(SubstanceHandle* handle);

// Outputs computed by every handle since the process started (tests count computations with it).
uint64_t substanceKitComputedOutputs();

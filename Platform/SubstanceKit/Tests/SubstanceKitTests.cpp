// The kit of our own: assemblies and linked blocks read back what was written and refuse damaged bytes; the linker
// renames colliding uids and tells its callback; handles compute deterministic pixels of the graph's rules at the
// declared formats' sizes; every injected error code comes back from its call.
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include "Platform/SubstanceKit/SubstanceAssembly.h"
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include "Platform/SubstanceKit/SubstanceLinkedGraph.h"
#include "Platform/SubstanceKit/SubstanceTestGraphs.h"

namespace
{
// The pixels that reach OnOutput are released there with std::free directly, not through Free, so
// this hook has to stay a plain malloc.
void* Allocate(size_t bytes, size_t) { return std::malloc(bytes); }
void Free(void* p) { std::free(p); }

struct Renamed
{
    uint32_t kind, oldUid, newUid;
};
// Kept at file scope because the callback is a plain function with no fixture to write into; SetUp
// empties it so one test's renames don't leak into the next.
std::vector<Renamed> s_Renames;
// Records the rename and hands back the context pointer it was given.
// ASecondPushOfOneAssemblyRenamesEveryUidAndTellsTheCallback reads kind 0 as an output and other
// kinds as an input.
void* OnRenamed(void* context, uint32_t kind, uint32_t oldUid, uint32_t newUid)
{
    s_Renames.push_back({kind, oldUid, newUid});
    return context;
}

struct Computed
{
    // A copy of the whole mip chain, since OnOutput frees the buffer it was handed before it
    // returns.
    std::vector<uint8_t> pixels;
    SubstanceOutputDescriptor descriptor;
};
// Keyed by the uid the linker returned for the declared output. Computing the same uid again
// overwrites its entry, so a test that compares two runs must copy the first result. Indexing a
// uid that was not computed inserts an empty entry, and Pixel would then read past an empty
// vector.
std::map<uint32_t, Computed> s_Computed;
// Takes over the pixel buffer: it copies the bytes into s_Computed under the output's uid and then
// frees the buffer. The copy has to come first.
void OnOutput(SubstanceHandle*, uint32_t uid, void*, void* pixels, const SubstanceOutputDescriptor& d)
{
    // The descriptor carries no byte count, so the length is worked out from size, format and mip
    // count. If this disagreed with what was allocated, the copy below would read past the end or
    // lose levels.
    const uint64_t size = SubstancePixelChainSize(d.width, d.height, d.pixelFormat, d.mipCount);
    const uint8_t* p = static_cast<uint8_t*>(pixels);
    s_Computed[uid] = {std::vector<uint8_t>(p, p + size), d};
    std::free(pixels);
}

// Builds the identity mapping: channel c of the declared output reads channel c of graph output
// uid, over the levels 0 to 1. Zeroing the block leaves levelsFlag off, so a test that wants
// levels applied has to set it as well as the range.
SubstanceChannelBlock Straight(uint32_t uid)
{
    SubstanceChannelBlock block = {};
    for (uint32_t c = 0; c < 4; ++c)
        block.channels[c] = {uid, c, 0.0f, 1.0f};
    return block;
}

class SubstanceKitTest : public ::testing::Test
{
protected:
    // Errors are cleared first, or one left injected by an earlier test would make the init calls
    // below fail. The callback is set on the linker context before a linker handle is made from
    // it. EachFormatIsComputedAtItsSizeWithItsChain also calls this by hand after TearDown, so it
    // must work more than once on one fixture.
    void SetUp() override
    {
        SubstanceKitClearErrors();
        s_Renames.clear();
        s_Computed.clear();
        m_Assembly = WriteSubstanceAssembly(SubstanceTestAssembly());
        ASSERT_EQ(0, substanceLinkerContextInit(&m_Linker, kSubstanceLinkerVersion, kSubstanceLinkerPlatform));
        ASSERT_EQ(0, substanceLinkerContextSetCallback(m_Linker, kSubstanceLinkerUidCallback, &OnRenamed));
        ASSERT_EQ(0, substanceLinkerHandleInit(&m_LinkerHandle, m_Linker));
        ASSERT_EQ(0, substanceContextInit(&m_Context, &Allocate, &Free));
        substanceContextSetOutputCallback(m_Context, &OnOutput);
    }
    // Clears injected errors before releasing, so that a release can't return a code a test left
    // behind. The handles go before the contexts they were made from.
    void TearDown() override
    {
        SubstanceKitClearErrors();
        // Tests that make no handle leave this null, and releasing null returns kSubstanceNoHandle
        // rather than 0. Setting it back to null below keeps a second TearDown on the same fixture
        // from releasing it twice.
        if (m_Handle != nullptr)
        {
            EXPECT_EQ(0, substanceHandleRelease(m_Handle));
            m_Handle = nullptr;
        }
        substanceLinkerHandleRelease(m_LinkerHandle);
        substanceLinkerContextRelease(m_Linker);
        substanceContextRelease(m_Context);
    }

    // Pushes the test graph, declares one output per uid in the format, links and makes the handle.
    std::vector<uint32_t> LinkOutputs(std::vector<uint32_t> uids, uint32_t format, int32_t mipmaps = 1)
    {
        // EXPECT rather than ASSERT throughout, because the fatal form can't be used in a function
        // that returns a value. A failure here is reported and the later steps still run.
        EXPECT_EQ(0, substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, m_Assembly.data(), uint32_t(m_Assembly.size())));
        std::vector<uint32_t> declared;
        for (uint32_t uid : uids)
        {
            // The linker picks the uid of the declared output and writes it here. That uid, not
            // the graph's own such as 100, is what gets selected, pushed and looked up in
            // s_Computed, so callers must use the returned list, which is in the order of uids.
            uint32_t newUid = 0;
            EXPECT_EQ(0, substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &newUid, format, mipmaps, 2, Straight(uid)));
            EXPECT_EQ(0, substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, newUid));
            declared.push_back(newUid);
        }
        const void* block = nullptr;
        size_t size = 0;
        EXPECT_EQ(0, substanceLinkerHandleLink(m_LinkerHandle, &block, &size));
        EXPECT_EQ(0, substanceHandleInit(&m_Handle, m_Context, block, size, nullptr));
        return declared;
    }

    // Queues the outputs and runs them. Callers read s_Computed straight afterwards, so they rely
    // on OnOutput having been called by the time the start returns. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void Compute(const std::vector<uint32_t>& uids)
    {
        ASSERT_EQ(0, substanceHandlePushOutputs(m_Handle, 2, uids.data(), uint32_t(uids.size()), nullptr));
        ASSERT_EQ(0, substanceHandleStart(m_Handle, 0));
    }

    std::vector<uint8_t> m_Assembly;
    SubstanceLinkerContext* m_Linker = nullptr;
    SubstanceLinkerHandle* m_LinkerHandle = nullptr;
    SubstanceContext* m_Context = nullptr;
    // Null until a test links a block. Tests that link by hand store their handle here too, so
    // that TearDown releases it.
    SubstanceHandle* m_Handle = nullptr;
};

// Assumes four bytes per pixel and the top level, so it suits format 0 and not the block formats.
// There is no range check. In a 4 wide image pixel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20.
const uint8_t* Pixel(const Computed& c, uint32_t x, uint32_t y)
{
    return &c.pixels[(size_t(y) * c.descriptor.width + x) * 4];
}
}

TEST_F(SubstanceKitTest, TheAssemblyReadsBackWhatWasWritten)
{
    SubstanceAssembly read;
    std::string reason;
    ASSERT_TRUE(ReadSubstanceAssembly(m_Assembly.data(), m_Assembly.size(), read, &reason)) << reason;
    ASSERT_EQ(5u, read.inputs.size());
    ASSERT_EQ(3u, read.outputs.size());
    // Inputs keep the order they were written in, so index 2 is uid 3 and index 1 below is uid 2,
    // whose upper limit is 64.
    EXPECT_EQ("$outputsize", read.inputs[2].name);
    EXPECT_EQ(8, read.inputs[2].type);
    EXPECT_EQ(64.0f, read.inputs[1].maximum);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5}), read.outputs[0].alteringInputs);
    EXPECT_EQ(kSubstanceRuleNoise, read.outputs[2].rule);
}

TEST_F(SubstanceKitTest, EveryTruncationAndBitFlipOfAnAssemblyIsRefusedOrReadsSafely)
{
    SubstanceAssembly read;
    // Each strict prefix, the empty one included, must be refused; the message prints the length
    // that was wrongly accepted.
    for (size_t size = 0; size < m_Assembly.size(); ++size)
        EXPECT_FALSE(ReadSubstanceAssembly(m_Assembly.data(), size, read)) << size;
    // One surplus byte must be refused too, so the reader has to account for the exact length and
    // not just stop when it has enough.
    std::vector<uint8_t> longer = m_Assembly;
    longer.push_back(0);
    EXPECT_FALSE(ReadSubstanceAssembly(longer.data(), longer.size(), read));
    // A flipped bit may land in a value where the result is still valid, so both outcomes are
    // allowed. What is tested is that the reader and the linker agree: a push must succeed when
    // the read does, and return kSubstanceInvalidData when it doesn't.
    for (size_t byte = 0; byte < m_Assembly.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> damaged = m_Assembly;
            damaged[byte] ^= uint8_t(1 << bit);
            if (ReadSubstanceAssembly(damaged.data(), damaged.size(), read))
            {
                // What still reads is a sound graph: the linker takes it and its sizes stay in range.
                for (const SubstanceAssemblyOutput& o : read.outputs)
                    EXPECT_LE(o.log2Width, kSubstanceMaxLog2Size);
                // The same linker handle takes every accepted copy, so most uids collide with
                // those already pushed and the renaming runs on damaged graphs as well.
                EXPECT_EQ(0, substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, damaged.data(), uint32_t(damaged.size())));
            }
            else
                EXPECT_EQ(kSubstanceInvalidData,
                          substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, damaged.data(), uint32_t(damaged.size())));
        }
}

TEST_F(SubstanceKitTest, EveryTruncationAndBitFlipOfALinkedBlockIsRefusedOrMakesAWorkingHandle)
{
    LinkOutputs({100, 200}, kSubstancePixelRGBA8);
    const void* block = nullptr;
    size_t size = 0;
    // LinkOutputs has linked already but keeps the block to itself, so the handle is linked again.
    // The bytes are then copied, since the damage must not touch the linker's own block.
    ASSERT_EQ(0, substanceLinkerHandleLink(m_LinkerHandle, &block, &size));
    const std::vector<uint8_t> linked(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + size);
    SubstanceHandle* handle = nullptr;
    // A cut of 0 is an empty block and counts as a bad argument; each longer cut is a block with
    // damaged contents. The codes differ, so the first case is told apart here.
    for (size_t cut = 0; cut < linked.size(); ++cut)
        EXPECT_EQ(cut == 0 ? kSubstanceInvalidArgument : kSubstanceInvalidData,
                  substanceHandleInit(&handle, m_Context, linked.data(), cut, nullptr)) << cut;
    for (size_t byte = 0; byte < linked.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> damaged = linked;
            damaged[byte] ^= uint8_t(1 << bit);
            // Any refusal will do for a damaged block; the rest of the loop is for blocks that
            // were accepted.
            if (substanceHandleInit(&handle, m_Context, damaged.data(), damaged.size(), nullptr) != 0)
                continue;
            SubstanceInputDesc desc;
            std::vector<uint32_t> uids;
            SubstanceLinkedGraph graph;
            // The uids are read back from the damaged bytes, because the flip may have changed one
            // of them and pushing the original would then fail as unknown. A block that made a
            // handle must also be readable here.
            ASSERT_TRUE(ReadSubstanceLinkedGraph(damaged.data(), damaged.size(), graph));
            for (const SubstanceLinkedOutput& o : graph.outputs)
                uids.push_back(o.uid);
            // The result is not checked, as the damaged graph need not match the original's
            // inputs; the call just has to return.
            substanceHandleGetInputDesc(handle, 0, &desc);
            EXPECT_EQ(0, substanceHandlePushOutputs(handle, 2, uids.data(), uint32_t(uids.size()), nullptr));
            EXPECT_EQ(0, substanceHandleStart(handle, 0));
            // This handle is local and TearDown doesn't know it, so each one is released within
            // its own round.
            EXPECT_EQ(0, substanceHandleRelease(handle));
        }
}

TEST_F(SubstanceKitTest, AHandleIsNeverMadeFromAnEmptyBlock)
{
    const uint8_t byte = 0;
    // Starts as a non-null junk value, so the null check below proves that a failed init
    // overwrites the caller's pointer.
    SubstanceHandle* handle = reinterpret_cast<SubstanceHandle*>(1);
    // A valid pointer with size 0, then a null pointer with a size: either alone is enough for the
    // call to be refused.
    EXPECT_EQ(kSubstanceInvalidArgument, substanceHandleInit(&handle, m_Context, &byte, 0, nullptr));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(kSubstanceInvalidArgument, substanceHandleInit(&handle, m_Context, nullptr, 10, nullptr));
    EXPECT_EQ(kSubstanceNoHandle, substanceHandleRelease(nullptr));
}

TEST_F(SubstanceKitTest, ASecondPushOfOneAssemblyRenamesEveryUidAndTellsTheCallback)
{
    for (int push = 0; push < 2; ++push)
        ASSERT_EQ(0, substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, m_Assembly.data(), uint32_t(m_Assembly.size())));
    // Five inputs and three outputs make eight renames. They come from the second push alone, as
    // the first one meets no uids to collide with.
    ASSERT_EQ(8u, s_Renames.size());
    std::map<uint32_t, uint32_t> outputs, inputs;
    for (const Renamed& r : s_Renames)
        (r.kind == 0 ? outputs : inputs)[r.oldUid] = r.newUid;
    EXPECT_EQ(3u, outputs.size());
    EXPECT_EQ(5u, inputs.size());
    // The renamed checker reads the renamed tint: a second material's inputs drive its own copy only.
    uint32_t first = 0, second = 0;
    // The first declaration reads the original checker and the second its renamed copy, so one
    // linked block holds both and their inputs can be told apart.
    ASSERT_EQ(0, substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &first, 0, 1, 2, Straight(100)));
    ASSERT_EQ(0, substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &second, 0, 1, 2, Straight(outputs[100])));
    substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, first);
    substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, second);
    const void* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(0, substanceLinkerHandleLink(m_LinkerHandle, &block, &size));
    ASSERT_EQ(0, substanceHandleInit(&m_Handle, m_Context, block, size, nullptr));
    // Inputs are set by index while the renames are known by uid, so the index is searched for.
    // The loop ends when the index passes the last input and the call returns an error; ~0u left
    // over means the renamed tint was not found.
    uint32_t tintIndex = ~0u;
    SubstanceInputDesc desc;
    for (uint32_t i = 0; substanceHandleGetInputDesc(m_Handle, i, &desc) == 0; ++i)
        if (desc.uid == inputs[1])
            tintIndex = i;
    ASSERT_NE(~0u, tintIndex);
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(0, substanceHandlePushSetInput(m_Handle, 0, tintIndex, 3, green));
    Compute({first, second});
    // Pixel (0, 0) lies in a tint cell. The first checker keeps its default red, while the second
    // has lost its red and gained green, because just the renamed tint was set.
    EXPECT_EQ(255, Pixel(s_Computed[first], 0, 0)[0]);
    EXPECT_EQ(0, Pixel(s_Computed[second], 0, 0)[0]);
    EXPECT_EQ(255, Pixel(s_Computed[second], 0, 0)[1]);
}

TEST_F(SubstanceKitTest, OutputsFollowTheirPixelRules)
{
    const std::vector<uint32_t> uids = LinkOutputs({100, 200, 300}, kSubstancePixelRGBA8);
    Compute(uids);
    // This reference, and the pointers in the table below, stay valid because std::map doesn't
    // move its entries when others are added.
    const Computed& checker = s_Computed[uids[0]];
    ASSERT_EQ(4, checker.descriptor.width);
    struct Case
    {
        const Computed* output;
        uint32_t x, y;
        uint8_t r, g, b, a;
    };
    // Checker cells are two pixels wide here: (2, 0) lies across one boundary and is blue, (2, 2)
    // lies across two and is the tint again. The gradient goes from 0 at x = 0 to 255 at x = 3, so
    // x = 1 gives 255 / 3 = 85, and y has no effect.
    const Case cases[] = {
        {&checker, 0, 0, 255, 0, 0, 255}, {&checker, 1, 1, 255, 0, 0, 255}, {&checker, 2, 0, 0, 0, 255, 255},
        {&checker, 0, 2, 0, 0, 255, 255}, {&checker, 2, 2, 255, 0, 0, 255},
        {&s_Computed[uids[1]], 0, 3, 0, 0, 0, 255}, {&s_Computed[uids[1]], 3, 0, 255, 255, 255, 255},
        {&s_Computed[uids[1]], 1, 0, 85, 85, 85, 255},
    };
    for (const Case& c : cases)
    {
        const uint8_t* p = Pixel(*c.output, c.x, c.y);
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{p[0], p[1], p[2], p[3]})) << c.x << "," << c.y;
    }
    // Noise is deterministic, and changes with the seed.
    const std::vector<uint8_t> noise = s_Computed[uids[2]].pixels;
    // The saved noise is a copy, since this run replaces the map entry it came from.
    Compute({uids[2]});
    EXPECT_EQ(noise, s_Computed[uids[2]].pixels);
    SubstanceInputDesc desc;
    uint32_t seedIndex = 0;
    for (uint32_t i = 0; substanceHandleGetInputDesc(m_Handle, i, &desc) == 0; ++i)
        if (desc.uid == 4)
            seedIndex = i;
    const int32_t seed[4] = {7, 0, 0, 0};
    ASSERT_EQ(0, substanceHandlePushSetInput(m_Handle, 0, seedIndex, 4, seed));
    Compute({uids[2]});
    EXPECT_NE(noise, s_Computed[uids[2]].pixels);
}

TEST_F(SubstanceKitTest, EachFormatIsComputedAtItsSizeWithItsChain)
{
    // A mipmaps value of 0 asks for the full chain, which is three levels for 4x4: 4x4, 2x2 and
    // 1x1. Format 0 shrinks with the level, 64 + 16 + 4 = 84. The others don't get smaller below
    // 4x4, so three levels cost three times the first: 3 * 8 = 24, 3 * 32 = 96 and 3 * 16 = 48.
    const struct
    {
        uint32_t format;
        int32_t mipmaps;
        uint64_t bytes;  // 4x4 outputs
    } cases[] = {
        {0, 1, 64}, {0, 0, 64 + 16 + 4}, {1, 1, 8}, {1, 0, 24}, {7, 1, 32}, {7, 0, 96}, {11, 1, 8}, {11, 0, 24},
        {17, 1, 16}, {17, 3, 48},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bytes, SubstancePixelChainSize(4, 4, c.format, c.mipmaps == 0 ? 0 : uint32_t(c.mipmaps))) << c.format;
        // Each case needs a fresh fixture. Without it LinkOutputs would push the assembly a second
        // time, which renames its uids, and would overwrite m_Handle without releasing the old
        // one.
        TearDown();
        SetUp();
        const std::vector<uint32_t> uids = LinkOutputs({200}, c.format, c.mipmaps);
        Compute(uids);
        const Computed& out = s_Computed[uids[0]];
        EXPECT_EQ(c.bytes, out.pixels.size()) << c.format;
        EXPECT_EQ(c.format, out.descriptor.pixelFormat);
        // The descriptor reports the resolved number of levels, so a request for 0 comes back as
        // 3.
        EXPECT_EQ(c.mipmaps == 0 ? 3 : c.mipmaps, out.descriptor.mipCount);
    }
    uint32_t uid = 0;
    // The fixture of the last case still holds the graph, so uid 200 is known and the format is
    // the reason for the refusal.
    EXPECT_EQ(kSubstanceUnsupportedFormat, substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &uid, 2, 1, 2, Straight(200)));
}

TEST_F(SubstanceKitTest, ConstantsAndLevelsShapeTheLinkedOutput)
{
    ASSERT_EQ(0, substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, m_Assembly.data(), uint32_t(m_Assembly.size())));
    // The size is given as powers of two: 3 and 1 make an output of 8 by 2 pixels, as checked at
    // the end.
    const int32_t size[4] = {3, 1, 0, 0};
    ASSERT_EQ(0, substanceLinkerHandleSetConstantInput(m_LinkerHandle, 3, size));
    EXPECT_EQ(kSubstanceUnknownUid, substanceLinkerHandleSetConstantInput(m_LinkerHandle, 999, size));
    SubstanceChannelBlock block = Straight(200);
    // The levels take effect with this flag; the range 1 to 0 on channel 0 then turns v into 1 -
    // v, and the other channels keep 0 to 1.
    block.levelsFlag = 1;
    block.channels[0] = {200, 0, 1.0f, 0.0f};  // red inverted
    uint32_t uid = 0;
    ASSERT_EQ(0, substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &uid, 0, 1, 2, block));
    // The failed selection must leave nothing selected. Declaring an output doesn't select it
    // either, so the link below still has nothing to do until the real uid is selected.
    EXPECT_EQ(kSubstanceUnknownUid, substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, 12345));
    const void* linked = nullptr;
    size_t bytes = 0;
    EXPECT_EQ(kSubstanceNothingSelected, substanceLinkerHandleLink(m_LinkerHandle, &linked, &bytes));
    ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, uid));
    ASSERT_EQ(0, substanceLinkerHandleLink(m_LinkerHandle, &linked, &bytes));
    ASSERT_EQ(0, substanceHandleInit(&m_Handle, m_Context, linked, bytes, nullptr));
    // A constant is no input of the handle any more.
    SubstanceInputDesc desc;
    for (uint32_t i = 0; substanceHandleGetInputDesc(m_Handle, i, &desc) == 0; ++i)
        EXPECT_NE(3u, desc.uid);
    Compute({uid});
    const Computed& out = s_Computed[uid];
    EXPECT_EQ(8, out.descriptor.width);
    EXPECT_EQ(2, out.descriptor.height);
    // The gradient is 0 at the left, so inverted red is 255 while green stays 0. At x = 7, the
    // last column of 8, the gradient is 255 and red drops to 0.
    EXPECT_EQ(255, Pixel(out, 0, 0)[0]);
    EXPECT_EQ(0, Pixel(out, 0, 0)[1]);
    EXPECT_EQ(0, Pixel(out, 7, 0)[0]);
}

TEST_F(SubstanceKitTest, WrongIndicesTypesAndFlagsAreRefused)
{
    LinkOutputs({100}, kSubstancePixelRGBA8);
    const float value[4] = {};
    EXPECT_EQ(kSubstanceIndexOutOfRange, substanceHandlePushSetInput(m_Handle, 0, 99, 3, value));
    // Input 0 is the tint, whose type is 3, so passing type 4 is refused before the value matters.
    EXPECT_EQ(kSubstanceTypeMismatch, substanceHandlePushSetInput(m_Handle, 0, 0, 4, value));
    EXPECT_EQ(kSubstanceInvalidArgument, substanceHandlePushSetInput(m_Handle, 0, 0, 3, nullptr));
    // With the 0x800 bit the call is a hint that carries no value, so the null that was refused
    // just above is accepted.
    EXPECT_EQ(0, substanceHandlePushSetInput(m_Handle, 0x800, 0, 3, nullptr));
    const uint32_t unknown = 5555;
    EXPECT_EQ(kSubstanceUnknownUid, substanceHandlePushOutputs(m_Handle, 2, &unknown, 1, nullptr));
    EXPECT_EQ(kSubstanceInvalidArgument, substanceHandleStart(m_Handle, 1));
    SubstanceLinkerContext* context = nullptr;
    EXPECT_EQ(kSubstanceInvalidVersion, substanceLinkerContextInit(&context, 65536, kSubstanceLinkerPlatform));
    EXPECT_EQ(kSubstanceInvalidArgument, substanceLinkerContextSetCallback(m_Linker, 3, &OnRenamed));
}

TEST_F(SubstanceKitTest, HintsAndFlushQueueNothing)
{
    const std::vector<uint32_t> uids = LinkOutputs({100}, kSubstancePixelRGBA8);
    // The counter takes no handle and earlier tests may have raised it, so the test compares it
    // with its value at this point rather than with 0.
    const uint64_t before = substanceKitComputedOutputs();
    // 0x802 is the usual flag 2 with the hint bit 0x800 added: the push succeeds but leaves
    // nothing for the start to compute.
    ASSERT_EQ(0, substanceHandlePushOutputs(m_Handle, 0x802, uids.data(), 1, nullptr));
    ASSERT_EQ(0, substanceHandleStart(m_Handle, 0));
    // This is a real push, so the flush has something to drop; the start after it still returns 0
    // with an empty queue.
    ASSERT_EQ(0, substanceHandlePushOutputs(m_Handle, 2, uids.data(), 1, nullptr));
    ASSERT_EQ(0, substanceHandleFlush(m_Handle));
    ASSERT_EQ(0, substanceHandleStart(m_Handle, 0));
    EXPECT_EQ(before, substanceKitComputedOutputs());
    EXPECT_TRUE(s_Computed.empty());
}

TEST_F(SubstanceKitTest, InjectedErrorsComeBackFromTheirCalls)
{
    const std::vector<uint32_t> uids = LinkOutputs({100}, kSubstancePixelRGBA8);
    uint8_t resources[112] = {};
    // The memory budget is read from offset 72 of the block, low byte first, so this single byte
    // gives a budget of 0x40.
    resources[72] = 0x40;
    ASSERT_EQ(0, substanceHandleSetResources(m_Handle, resources));
    EXPECT_EQ(0x40u, substanceHandleMemoryBudget(m_Handle));
    const float value[4] = {};
    // One function can have several injection points: a value and a hint, or selecting one output
    // and the other modes, are separate entries. The kHandleInit case passes the assembly rather
    // than a linked block, so its 77 also requires the injected code to win over whatever that
    // input would give.
    const struct
    {
        SubstanceKitCall call;
        std::function<int32_t()> run;
    } cases[] = {
        {SubstanceKitCall::kSetInputValue, [&] { return substanceHandlePushSetInput(m_Handle, 0, 0, 3, value); }},
        {SubstanceKitCall::kSetInputHint, [&] { return substanceHandlePushSetInput(m_Handle, 0x800, 0, 3, nullptr); }},
        {SubstanceKitCall::kPushOutputs, [&] { return substanceHandlePushOutputs(m_Handle, 2, uids.data(), 1, nullptr); }},
        {SubstanceKitCall::kPushOutputHints, [&] { return substanceHandlePushOutputs(m_Handle, 0x802, uids.data(), 1, nullptr); }},
        {SubstanceKitCall::kStart, [&] { return substanceHandleStart(m_Handle, 0); }},
        {SubstanceKitCall::kSetResources, [&] { return substanceHandleSetResources(m_Handle, resources); }},
        {SubstanceKitCall::kGetInputDesc, [&] { SubstanceInputDesc d; return substanceHandleGetInputDesc(m_Handle, 0, &d); }},
        {SubstanceKitCall::kPushAssembly, [&] { return substanceLinkerHandlePushAssemblyMemory(m_LinkerHandle, m_Assembly.data(), uint32_t(m_Assembly.size())); }},
        {SubstanceKitCall::kSelectOutputs, [&] { return substanceLinkerHandleSelectOutputs(m_LinkerHandle, 2, 0); }},
        {SubstanceKitCall::kSelectOne, [&] { return substanceLinkerHandleSelectOutputs(m_LinkerHandle, 1, uids[0]); }},
        {SubstanceKitCall::kLink, [&] { const void* b; size_t s; return substanceLinkerHandleLink(m_LinkerHandle, &b, &s); }},
        {SubstanceKitCall::kSetConstantInput, [&] { const int32_t v[4] = {}; return substanceLinkerHandleSetConstantInput(m_LinkerHandle, 4, v); }},
        {SubstanceKitCall::kSetOutputFormat, [&] { uint32_t u; return substanceLinkerHandleSetOutputFormat(m_LinkerHandle, &u, 0, 1, 2, Straight(100)); }},
        {SubstanceKitCall::kLinkerHandleInit, [&] { SubstanceLinkerHandle* h; return substanceLinkerHandleInit(&h, m_Linker); }},
        {SubstanceKitCall::kLinkerSetCallback, [&] { return substanceLinkerContextSetCallback(m_Linker, 4, &OnRenamed); }},
        {SubstanceKitCall::kLinkerContextInit, [&] { SubstanceLinkerContext* c; return substanceLinkerContextInit(&c, kSubstanceLinkerVersion, kSubstanceLinkerPlatform); }},
        {SubstanceKitCall::kHandleInit, [&] { SubstanceHandle* h; return substanceHandleInit(&h, m_Context, m_Assembly.data(), m_Assembly.size(), nullptr); }},
    };
    for (const auto& c : cases)
    {
        SubstanceKitInjectError(c.call, 77);
        EXPECT_EQ(77, c.run()) << int(c.call);
        // Cleared in each round so that the next case sees its own injected error alone.
        SubstanceKitClearErrors();
    }
}

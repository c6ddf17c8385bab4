// Mapping code addresses to methods (with and without "SymbolMap-64") and the frames of raised exceptions.
#include "Libraries/libcorvan/vm/StackTrace.h"

#include "Libraries/libcorvan/os/OsImage.h"
#include "Libraries/libcorvan/vm/CodeSymbolLookup.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/SymbolMap.h"
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Stand-ins for generated method bodies, kept together in one section so the test knows where each one's code ends.
// Each calls the next through a pointer and does something after the call, so none is inlined or tail-called away.
#if defined(__clang__)
// Clang makes no specialised clones of a function, so it has no attribute to forbid them.
#define FRAME_CODE __attribute__((noinline, section("corvan_frame_code")))
#else
#define FRAME_CODE __attribute__((noinline, noclone, section("corvan_frame_code")))
#endif
extern "C" char __start_corvan_frame_code[];
extern "C" char __stop_corvan_frame_code[];

namespace
{
using Step = void (*)();
Step volatile s_AfterInner = nullptr;
FRAME_CODE void Frames_Calls_Inner()
{
    s_AfterInner();
    asm volatile("");
}
Step volatile s_ToInner = &Frames_Calls_Inner;
FRAME_CODE void Frames_Calls_Middle()
{
    s_ToInner();
    asm volatile("");
}
Step volatile s_ToMiddle = &Frames_Calls_Middle;
FRAME_CODE void Frames_Calls_Outer()
{
    s_ToMiddle();
    asm volatile("");
}
} // namespace

// An exported stand-in for a method body and, after it in the same section, a native function with no dynamic symbol
// of its own (as the test executables export every function with external linkage).
#define EXPORT_TEST_CODE __attribute__((noinline, section("corvan_export_test_code")))
extern "C" __attribute__((visibility("default"))) EXPORT_TEST_CODE void Frames_ExportedMethodBody()
{
    s_AfterInner();
    asm volatile("");
}
namespace
{
EXPORT_TEST_CODE void Frames_UnexportedNativeHelper()
{
    s_AfterInner();
    asm volatile("");
}
} // namespace

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::RaisedBy;

class StackTraceTest : public testing::ThreadRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "Frames",
          "types": [
            { "namespace": "Frames", "name": "Calls",
              "methods": [
                { "name": "Outer", "attributes": ["static"] },
                { "name": "Middle", "attributes": ["static"] },
                { "name": "Inner", "attributes": ["static"] }
              ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&Frames_Calls_Outer>("Frames.Calls", "Outer");
        SetBody<&Frames_Calls_Middle>("Frames.Calls", "Middle");
        SetBody<&Frames_Calls_Inner>("Frames.Calls", "Inner");
    }

    void TearDown() override
    {
        ResetCodeAddressLookup();
        SetSortedMethodCodeTable(nullptr, 0);
        if (!m_MapPath.empty())
            unlink(m_MapPath.c_str());
        ThreadRuntimeTest::TearDown();
    }

    uint32_t Definition(const char* name) const { return static_cast<uint32_t>(MethodDefinition("Frames.Calls", name)); }
    const VmMethodRecord* Method(const char* name) const { return MethodForDefinition(static_cast<int32_t>(Definition(name))); }

    // Writes the bytes (made by the project's own encoder) to a file of this test and sets the lookup up over it.
    void UseMap(const std::vector<uint8_t>& bytes)
    {
        m_MapPath = "/tmp/corvan-symbolmap-" + std::to_string(getpid());
        std::ofstream(m_MapPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        SetUpCodeAddressLookup(m_MapPath);
    }

    std::string m_MapPath;
};

std::string NameOf(const VmMethodRecord* method)
{
    return method == nullptr ? "<none>" : method->name;
}

TEST(SymbolMapTest, FindsTheEntryHoldingAnOffsetWithItsEndIncluded)
{
    const std::vector<uint8_t> bytes = EncodeSymbolMap({{200, 5}, {100, 10}, {110, 20}});
    const SymbolMapView map = ReadSymbolMap(bytes.data(), bytes.size());
    ASSERT_EQ(map.count, 3u);
    EXPECT_EQ(SymbolMapEntryAt(map, 0).start, 100u) << "the encoder sorts by start";
    struct Case
    {
        uint64_t offset;
        int64_t entry;
    };
    const Case cases[] = {{0, -1},  {99, -1},  {100, 0},  {105, 0},  {110, 0}, {111, 1},
                          {130, 1}, {131, -1}, {199, -1}, {200, 2}, {205, 2}, {206, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindSymbolMapEntry(map, c.offset), c.entry) << c.offset;
}

TEST(SymbolMapTest, CountIsClampedToTheEntriesTheBytesHold)
{
    const std::vector<uint8_t> full = EncodeSymbolMap({{100, 10}, {200, 10}, {300, 10}});
    struct Case
    {
        int32_t count;
        size_t droppedBytes;
        uint32_t expected;
    };
    const Case cases[] = {{3, 0, 3}, {1000, 0, 3}, {0x7FFFFFFF, 0, 3}, {2, 0, 2}, {0, 0, 0},
                          {-5, 0, 0}, {3, 6, 2}, {3, 12, 2}, {3, 36, 0}, {3, 40, 0}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes(full.begin(), full.end() - static_cast<std::ptrdiff_t>(c.droppedBytes));
        const uint32_t count = static_cast<uint32_t>(c.count);
        if (bytes.size() >= 4)
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<uint8_t>(count >> (8 * i));
        const SymbolMapView map = ReadSymbolMap(bytes.data(), bytes.size());
        EXPECT_EQ(map.count, c.expected) << c.count << " minus " << c.droppedBytes << " bytes";
        // Nothing past the bytes is read: the last entry in the file is found only when it is whole.
        EXPECT_EQ(FindSymbolMapEntry(map, 305) >= 0, c.expected == 3) << c.count << " minus " << c.droppedBytes;
    }
}

TEST_F(StackTraceTest, WithoutASymbolMapAnAddressMapsToTheClosestStartBelowIt)
{
    SetUpCodeAddressLookup("");
    const uintptr_t slide = os::OsImage::GetImageBase();
    ASSERT_EQ(CodeAddressSlide(), slide);
    const MethodCodeTableEntry entries[] = {
        {slide + 0x3000, Definition("Inner")}, {slide + 0x1000, Definition("Outer")}, {slide + 0x2001, Definition("Middle")}};
    SetSortedMethodCodeTable(entries, 3);
    struct Case
    {
        uintptr_t offset;
        const char* method;
    };
    const Case cases[] = {{0x0fff, "<none>"}, {0x1000, "Outer"},  {0x1fff, "Outer"},  {0x2000, "Middle"},
                          {0x2ffc, "Middle"}, {0x3000, "<none>"}, {0x3004, "<none>"}, {0x90000, "<none>"}};
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(MethodForCodeAddress(slide + c.offset)), c.method) << std::hex << c.offset;
    if (slide != 0)
    {
        EXPECT_EQ(MethodForCodeAddress(slide - 1), nullptr) << "below the slide";
    }
}

// Without a symbol map, an address past the end of a method's exported symbol (a native function with no dynamic
// symbol, such as a static helper) is no method's code, though the method is the closest start below it.
TEST_F(StackTraceTest, WithoutASymbolMapAnAddressPastAnExportedMethodsEndIsNoMethod)
{
    SetUpCodeAddressLookup("");
    const auto exported = reinterpret_cast<uintptr_t>(&Frames_ExportedMethodBody);
    const auto helper = reinterpret_cast<uintptr_t>(&Frames_UnexportedNativeHelper);
    const MethodCodeTableEntry entries[] = {{exported, Definition("Outer")}};
    SetSortedMethodCodeTable(entries, 1);
    EXPECT_EQ(NameOf(MethodForCodeAddress(exported + 1)), "Outer");
    EXPECT_EQ(MethodForCodeAddress(helper + 1), nullptr);
}

// The kept answers are the dynamic linker's own, the first time and every time after, inside this program's code
// (kept), in a library's (looked up again) and outside every object.
TEST(CodeSymbolLookupTest, AnswersAsTheLinkersLookupDoesEveryTime)
{
    const uintptr_t addresses[] = {reinterpret_cast<uintptr_t>(&Frames_ExportedMethodBody), reinterpret_cast<uintptr_t>(&Frames_ExportedMethodBody) + 1,
                                   reinterpret_cast<uintptr_t>(&Frames_UnexportedNativeHelper) + 1, reinterpret_cast<uintptr_t>(&fclose) + 1, 16};
    for (const uintptr_t address : addresses)
    {
        Dl_info info{};
        void* entry = nullptr;
        const bool inObject = dladdr1(reinterpret_cast<void*>(address), &info, &entry, RTLD_DL_SYMENT) != 0;
        const uint64_t start = inObject ? reinterpret_cast<uint64_t>(info.dli_saddr) : 0;
        const uint64_t size = inObject && start != 0 && entry != nullptr ? static_cast<const ElfW(Sym)*>(entry)->st_size : 0;
        for (int time = 0; time < 2; ++time)
        {
            const CodeSymbol symbol = LookUpCodeSymbol(address);
            EXPECT_EQ(symbol.inObject, inObject) << std::hex << address << " time " << time;
            EXPECT_EQ(symbol.start, start) << std::hex << address << " time " << time;
            EXPECT_EQ(symbol.size, size) << std::hex << address << " time " << time;
        }
    }
    EXPECT_EQ(LookUpCodeSymbol(reinterpret_cast<uintptr_t>(&Frames_ExportedMethodBody)).start, reinterpret_cast<uintptr_t>(&Frames_ExportedMethodBody));
    EXPECT_FALSE(LookUpCodeSymbol(16).inObject);
}

TEST_F(StackTraceTest, WithASymbolMapOnlyAddressesInsideAMethodsCodeMap)
{
    const uintptr_t slide = os::OsImage::GetImageBase();
    const MethodCodeTableEntry entries[] = {
        {slide + 0x1000, Definition("Outer")}, {slide + 0x2000, Definition("Middle")}, {slide + 0x3000, Definition("Inner")}};
    SetSortedMethodCodeTable(entries, 3);
    // The 0x4000 entry has no method in the table.
    UseMap(EncodeSymbolMap({{0x1000, 0x100}, {0x2000, 0x80}, {0x3000, 0x10}, {0x4000, 0x10}}));
    struct Case
    {
        uintptr_t offset;
        const char* method;
    };
    const Case cases[] = {{0x0fff, "<none>"}, {0x1000, "Outer"}, {0x1100, "Outer"}, {0x1101, "<none>"},
                          {0x2080, "Middle"}, {0x2081, "<none>"}, {0x3008, "Inner"}, {0x3011, "<none>"},
                          {0x4004, "<none>"}};
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(MethodForCodeAddress(slide + c.offset)), c.method) << std::hex << c.offset;
}

TEST_F(StackTraceTest, RaisedExceptionsCarryTheirFramesInnermostFirst)
{
    SetMethodCodeTableFromRegistration();
    // The map gives each stand-in the code up to the next one's start (a return address may lie exactly at the end).
    const uintptr_t slide = os::OsImage::GetImageBase();
    std::vector<uintptr_t> starts{reinterpret_cast<uintptr_t>(&Frames_Calls_Outer), reinterpret_cast<uintptr_t>(&Frames_Calls_Middle),
                                  reinterpret_cast<uintptr_t>(&Frames_Calls_Inner)};
    std::sort(starts.begin(), starts.end());
    starts.push_back(reinterpret_cast<uintptr_t>(__stop_corvan_frame_code));
    ASSERT_GE(starts.front(), reinterpret_cast<uintptr_t>(__start_corvan_frame_code));
    std::vector<SymbolMapEntry> symbols;
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        symbols.push_back({starts[i] - slide, static_cast<uint32_t>(starts[i + 1] - starts[i])});
    UseMap(EncodeSymbolMap(symbols));

    static std::vector<std::string> s_Captured;
    s_AfterInner = [] {
        s_Captured.clear();
        const FrameBuffer* buffer = CaptureManagedFrames();
        for (uint32_t i = 0; buffer != nullptr && i < buffer->count; ++i)
            s_Captured.push_back(buffer->frames[i]->name);
    };
    Frames_Calls_Outer();
    EXPECT_EQ(s_Captured, (std::vector<std::string>{"Outer", "Middle", "Inner"})) << "capture lists outermost first";

    s_AfterInner = [] { RaiseManagedException(MakeSystemException()); };
    CorvanObject* raised = RaisedBy([] { Frames_Calls_Outer(); });
    ASSERT_EQ(ClassNameOf(raised), "System.SystemException");
    ManagedArrayHeader* frames = ExceptionFrames(raised);
    ASSERT_NE(frames, nullptr);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < frames->max_length; ++i)
        names.push_back(static_cast<const VmMethodRecord**>(ManagedArrayElements(frames))[i]->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Inner", "Middle", "Outer"}));
    EXPECT_EQ(static_cast<const VmMethodRecord**>(ManagedArrayElements(frames))[0], Method("Inner"));
    s_AfterInner = nullptr;
}
} // namespace
} // namespace corvan::vm

// Stack frames for the class library: the frames an exception recorded, the frame a StackFrame asks for, and the
// image of the calling code, over frame lists and over the real native stack of stand-in method bodies.
#include "Libraries/libcorvan/icalls/mscorlib/System.Diagnostics/StackFrame.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Diagnostics/StackTrace.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Type.h"
#include "Libraries/libcorvan/os/OsImage.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/ManagedCallers.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/StackTrace.h"
#include "Libraries/libcorvan/vm/SymbolMap.h"
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Stand-ins for generated method bodies, kept together in one section so the test knows where each one's code ends.
// Each calls on through a pointer and does something after the call, so none is inlined or tail-called away.
#if defined(__clang__)
// Clang makes no specialised clones of a function, so it has no attribute to forbid them.
#define FRAME_CODE __attribute__((noinline, section("corvan_caller_code")))
#else
#define FRAME_CODE __attribute__((noinline, noclone, section("corvan_caller_code")))
#endif
extern "C" char __start_corvan_caller_code[];
extern "C" char __stop_corvan_caller_code[];

namespace
{
using Step = void (*)();
Step volatile s_InsideInner = nullptr;
FRAME_CODE void Game_Caller_Inner()
{
    s_InsideInner();
    asm volatile("");
}
Step volatile s_ToInner = &Game_Caller_Inner;
FRAME_CODE void Game_Caller_Outer()
{
    s_ToInner();
    asm volatile("");
}
} // namespace

namespace corvan::icalls
{
namespace
{
namespace Diag = mscorlib::System::Diagnostics;
using vm::testing::ClassNameOf;
using vm::testing::RaisedBy;

class StackFrameCallsTest : public vm::testing::ThreadRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
  "assembly": "Game",
  "types": [
    { "namespace": "Game", "name": "Caller",
      "methods": [ { "name": "Outer", "attributes": ["static"] }, { "name": "Inner", "attributes": ["static"] },
                   { "name": "A" }, { "name": "B" }, { "name": "C" }, { "name": "D" }, { "name": "E" } ] }
  ]
})";
    }

    void Prepare() override
    {
        SetBody<&Game_Caller_Outer>("Game.Caller", "Outer");
        SetBody<&Game_Caller_Inner>("Game.Caller", "Inner");
    }

    void SetUp() override
    {
        ThreadRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        vm::InitializeReflection();
        vm::AttachThread(nullptr);
    }

    void TearDown() override
    {
        vm::ResetCodeAddressLookup();
        vm::SetSortedMethodCodeTable(nullptr, 0);
        if (!m_MapPath.empty())
            unlink(m_MapPath.c_str());
        vm::ShutdownReflection();
        ThreadRuntimeTest::TearDown();
    }

    const VmMethodRecord* Method(const char* name)
    {
        return vm::ClassMethodByName(ClassNamed("Game.Caller"), name, -1, 0);
    }

    // A method record of a class the frame rules name, as the class library's own methods would be.
    static VmMethodRecord MethodOfClass(VmClassRecord* klass)
    {
        VmMethodRecord method{};
        method.name = "Frame";
        method.declaring_class = klass;
        return method;
    }

    // An exception that recorded the given frames, innermost first.
    CorvanObject* ExceptionWithFrames(const std::vector<const VmMethodRecord*>& frames)
    {
        CorvanObject* exception = vm::MakeSystemException();
        ManagedArrayHeader* recorded = vm::NewVectorOf(Core().intptr_class, static_cast<int64_t>(frames.size()));
        std::copy(frames.begin(), frames.end(), static_cast<const VmMethodRecord**>(vm::ArrayFirstElement(recorded)));
        vm::ExceptionField<ManagedArrayHeader*>(exception, vm::kExceptionFramesOffset) = recorded;
        return exception;
    }

    static const VmMethodRecord* MethodOfFrame(CorvanObject* frame)
    {
        const VmFieldRecord* field = vm::ClassFieldByName(frame->klass, "m_method");
        CorvanObject* method = nullptr;
        vm::FieldGetValue(frame, field, &method);
        return method != nullptr ? reinterpret_cast<ReflectionMethodObject*>(method)->method : nullptr;
    }

    // The stand-ins' code is known to the lookup through a symbol map over their section.
    void MapStandIns()
    {
        vm::SetMethodCodeTableFromRegistration();
        const uintptr_t slide = os::OsImage::GetImageBase();
        std::vector<uintptr_t> starts{reinterpret_cast<uintptr_t>(&Game_Caller_Outer),
                                      reinterpret_cast<uintptr_t>(&Game_Caller_Inner)};
        std::sort(starts.begin(), starts.end());
        starts.push_back(reinterpret_cast<uintptr_t>(__stop_corvan_caller_code));
        std::vector<vm::SymbolMapEntry> symbols;
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            symbols.push_back({starts[i] - slide, static_cast<uint32_t>(starts[i + 1] - starts[i])});
        const std::vector<uint8_t> bytes = vm::EncodeSymbolMap(symbols);
        m_MapPath = "/tmp/corvan-caller-symbolmap-" + std::to_string(getpid());
        std::ofstream(m_MapPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        vm::SetUpCodeAddressLookup(m_MapPath);
    }

    std::string m_MapPath;
};

TEST_F(StackFrameCallsTest, TraceSkipsTheFirstRecordedFrames)
{
    const std::vector<const VmMethodRecord*> records{Method("A"), Method("B"), Method("C"), Method("D"), Method("E")};
    CorvanObject* exception = ExceptionWithFrames(records);
    ManagedArrayHeader* frames = Diag::StackTrace::TraceOf(exception, 2, true);
    ASSERT_EQ(frames->max_length, 3u);
    EXPECT_EQ(frames->object.klass->element_class, Core().stack_frame_class);
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(frames));
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(slots[i]->klass, Core().stack_frame_class);
        EXPECT_EQ(MethodOfFrame(slots[i]), records[2 + i]) << i;
    }
    EXPECT_EQ(Diag::StackTrace::TraceOf(exception, 0, false)->max_length, 5u);
    for (int32_t skip : {5, 6, INT32_MAX})
        EXPECT_EQ(Diag::StackTrace::TraceOf(exception, skip, false)->max_length, 0u) << skip;
    EXPECT_EQ(Diag::StackTrace::TraceOf(vm::MakeSystemException(), 0, false)->max_length, 0u) << "no recorded frames";

    for (int32_t skip : {-1, INT32_MIN})
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { Diag::StackTrace::TraceOf(exception, skip, false); })), "System.ArgumentException")
            << skip;
    CorvanObject* notAnException = vm::AllocateManagedObject(ClassNamed("Game.Caller"));
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Diag::StackTrace::TraceOf(notAnException, 0, false); })), "System.ArgumentException");
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Diag::StackTrace::TraceOf(nullptr, 0, false); })), "System.ArgumentNullException");
}

TEST_F(StackFrameCallsTest, FrameLookupCountsOutFromTheStackFrameCaller)
{
    const VmMethodRecord* u0 = Method("A");
    const VmMethodRecord* u1 = Method("B");
    const VmMethodRecord* u2 = Method("C");
    const VmMethodRecord frame = MethodOfClass(Core().stack_frame_class);
    const VmMethodRecord trace = MethodOfClass(ClassNamed("System.Diagnostics.StackTrace"));
    const std::vector<const VmMethodRecord*> plain{u0, u1, u2, &frame};
    const std::vector<const VmMethodRecord*> traced{u0, u1, &trace, &frame};
    struct Case
    {
        const std::vector<const VmMethodRecord*>* frames;
        int32_t skip;
        const VmMethodRecord* expected;
    };
    const Case cases[] = {
        {&plain, 2, u2},        {&plain, 3, u1},      {&plain, 4, u0},      {&plain, 5, nullptr},
        {&plain, 1, &frame},    {&plain, 0, nullptr}, {&plain, -1, nullptr}, {&plain, INT32_MIN, nullptr},
        {&plain, INT32_MAX, nullptr},
        {&traced, 4, u1},       {&traced, 5, u0},     {&traced, 6, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Diag::SkippedFrameMethod(c.frames->data(), static_cast<uint32_t>(c.frames->size()), c.skip), c.expected)
            << (c.frames == &plain ? "plain " : "traced ") << c.skip;
    EXPECT_EQ(Diag::SkippedFrameMethod(nullptr, 0, 2), nullptr);
}

TEST_F(StackFrameCallsTest, TheCallingImagePassesOverTypeAndAssemblyFrames)
{
    const ImageRecord* game = ClassNamed("Game.Caller")->image;
    const ImageRecord* core = vm::CoreLibraryImage();
    const VmMethodRecord* user = Method("A");
    const VmMethodRecord* other = Method("B");
    const VmMethodRecord type = MethodOfClass(Core().systemtype_class);
    const VmMethodRecord assembly = MethodOfClass(Core().assembly_class);
    const VmMethodRecord object = MethodOfClass(Core().object_class);
    struct Case
    {
        std::vector<const VmMethodRecord*> frames;
        const ImageRecord* executing;
        const ImageRecord* calling;
    };
    const Case cases[] = {
        {{}, core, core},
        {{user}, game, core},
        {{user, &type, &assembly}, game, core},
        {{&type, &assembly}, core, core},
        {{&object, user, &type}, game, core},
        {{user, &object, &assembly}, core, game},
        {{other, user, &assembly, &type}, game, game},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(vm::ExecutingImageOf(c.frames.data(), static_cast<uint32_t>(c.frames.size())), c.executing) << i;
        EXPECT_EQ(vm::CallingImageOf(c.frames.data(), static_cast<uint32_t>(c.frames.size())), c.calling) << i;
    }
}

TEST_F(StackFrameCallsTest, CallsReadTheRealManagedStack)
{
    MapStandIns();
    static std::function<void()> s_Probe;
    s_InsideInner = [] { s_Probe(); };
    CorvanObject* found = nullptr;
    CorvanObject* calling = nullptr;
    std::vector<const VmMethodRecord*> frames;
    s_Probe = [&] {
        // A name without an assembly resolves in the calling code's image.
        found = mscorlib::System::Type::FromName(vm::NewStringFromUtf8("Game.Caller"), false, false);
        calling = mscorlib::System::Reflection::Assembly::CallingAssembly();
        for (int32_t skip = 1; skip <= 4; ++skip)
        {
            CorvanObject* method = nullptr;
            frames.push_back(Diag::StackFrame::FrameInfo(skip, false, &method, nullptr, nullptr, nullptr, nullptr, nullptr)
                                 ? reinterpret_cast<ReflectionMethodObject*>(method)->method
                                 : nullptr);
        }
    };
    Game_Caller_Outer();
    s_InsideInner = nullptr;
    EXPECT_EQ(found, vm::GetReflectionTypeObject(ClassNamed("Game.Caller")->byval_arg));
    EXPECT_EQ(calling, vm::GetAssemblyReflectionObject(vm::AssemblyByName("Game")));
    EXPECT_EQ(frames, (std::vector<const VmMethodRecord*>{nullptr, Method("Inner"), Method("Outer"), nullptr}));
}
} // namespace
} // namespace corvan::icalls

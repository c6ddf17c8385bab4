#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "Managed/VelmoEngine/RecordMarshalling.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/RuntimeCallableWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>
#include <string>

namespace
{
using corvan::vm::ComGuid;
using corvan::vm::CorvanIUnknown;
using corvan::vm::HResult;

class RecordMarshallingTest : public ScriptingObjectModelTest
{
};

template<class Managed, class Native>
std::string RefusalOf(void (*toNative)(const Managed*, Native*), void (*fromNative)(const Native*, Managed*),
                      void (*cleanup)(Native*))
{
    Managed managed{};
    alignas(16) unsigned char native[256] = {};  // some refused records have no native form of their own
    const std::string to = Raised([&] { toNative(&managed, reinterpret_cast<Native*>(native)); });
    const std::string from = Raised([&] { fromNative(reinterpret_cast<const Native*>(native), &managed); });
    cleanup(reinterpret_cast<Native*>(native));
    return to == from ? to : "differs: " + to + " / " + from;
}

TEST_F(RecordMarshallingTest, RecordsHoldingReferencesAreRefusedByBothConversions)
{
    const std::string prefix = "MarshalDirectiveException: Cannot marshal field ";
    const std::string suffix = ": Reference type field marshaling is not supported.";
    const struct
    {
        std::string refusal;
        std::string expected;
    } cases[] = {
        {RefusalOf(&VelmoEngine_RaycastHit_ToNative, &VelmoEngine_RaycastHit_FromNative, &VelmoEngine_RaycastHit_CleanupNative),
         prefix + "'m_Collider' of type 'RaycastHit'" + suffix},
        {RefusalOf(&VelmoEngine_RaycastHit2D_ToNative, &VelmoEngine_RaycastHit2D_FromNative, &VelmoEngine_RaycastHit2D_CleanupNative),
         prefix + "'m_Collider' of type 'RaycastHit2D'" + suffix},
        {RefusalOf(&VelmoEngine_Collision_ToNative, &VelmoEngine_Collision_FromNative, &VelmoEngine_Collision_CleanupNative),
         prefix + "'m_Rigidbody' of type 'Collision'" + suffix},
        {RefusalOf(&VelmoEngine_Collision2D_ToNative, &VelmoEngine_Collision2D_FromNative, &VelmoEngine_Collision2D_CleanupNative),
         prefix + "'m_Contacts' of type 'Collision2D'."},
        {RefusalOf(&VelmoEngine_ControllerColliderHit_ToNative, &VelmoEngine_ControllerColliderHit_FromNative,
                   &VelmoEngine_ControllerColliderHit_CleanupNative),
         prefix + "'m_Controller' of type 'ControllerColliderHit'" + suffix},
        {RefusalOf(&VelmoEngine_AnimationEvent_ToNative, &VelmoEngine_AnimationEvent_FromNative, &VelmoEngine_AnimationEvent_CleanupNative),
         prefix + "'m_StateSender' of type 'AnimationEvent'" + suffix},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.refusal, c.expected);
}

// A native style object: its IUnknown answer is itself, unless told to fail.
class NativeStyle final : public CorvanIUnknown
{
public:
    HResult QueryInterface(const ComGuid& iid, void** object) override
    {
        *object = iid == corvan::vm::kIidIUnknown && !failIdentity ? this : nullptr;
        if (*object == nullptr)
            return corvan::vm::kComNoInterface;
        AddRef();
        return corvan::vm::kComOk;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }

    uint32_t references = 1;
    bool failIdentity = false;
};

TEST_F(RecordMarshallingTest, ARectOffsetsSourceStyleCrossesAsItsComIdentity)
{
    auto* offset = reinterpret_cast<VelmoEngine_RectOffset*>(ScriptingObjectNew(FindEngineClassByName("RectOffset")));
    offset->m_Ptr = 0x1230;

    // No style: the pointer crosses alone, both ways.
    VelmoEngine_RectOffset_Native native{};
    VelmoEngine_RectOffset_ToNative(offset, &native);
    EXPECT_EQ(native.m_Ptr, reinterpret_cast<void*>(0x1230));
    EXPECT_EQ(native.m_SourceStyle, nullptr);
    native.m_Ptr = reinterpret_cast<void*>(0x4560);
    VelmoEngine_RectOffset_FromNative(&native, offset);
    EXPECT_EQ(offset->m_Ptr, 0x4560);
    EXPECT_EQ(offset->m_SourceStyle, nullptr);
    VelmoEngine_RectOffset_CleanupNative(&native);

    // A managed style gets the runtime's wrapper, which comes back as the same object; the cleanup lets it go.
    CorvanObject* managedStyle = reinterpret_cast<CorvanObject*>(ScriptingStringFromUtf8("box"));
    offset->m_SourceStyle = managedStyle;
    VelmoEngine_RectOffset_ToNative(offset, &native);
    ASSERT_NE(native.m_SourceStyle, nullptr);
    offset->m_SourceStyle = nullptr;
    VelmoEngine_RectOffset_FromNative(&native, offset);
    EXPECT_EQ(offset->m_SourceStyle, managedStyle);
    VelmoEngine_RectOffset_CleanupNative(&native);
    EXPECT_EQ(native.m_SourceStyle, nullptr);

    // A native style comes in as an imported object holding its identity, and goes out as that identity again,
    // with one reference for the native record until the cleanup.
    NativeStyle style;
    native.m_SourceStyle = &style;
    VelmoEngine_RectOffset_FromNative(&native, offset);
    ASSERT_NE(offset->m_SourceStyle, nullptr);
    EXPECT_EQ(corvan::vm::ImportedObjectIdentity(offset->m_SourceStyle), &style);
    const uint32_t held = style.references;
    native = {};
    VelmoEngine_RectOffset_ToNative(offset, &native);
    EXPECT_EQ(native.m_SourceStyle, &style);
    EXPECT_EQ(style.references, held + 1);
    VelmoEngine_RectOffset_CleanupNative(&native);
    EXPECT_EQ(style.references, held);

    // A style that refuses its identity raises, and the native record is left as it was.
    style.failIdentity = true;
    native.m_Ptr = reinterpret_cast<void*>(0x7890);
    EXPECT_NE(Raised([&] { VelmoEngine_RectOffset_ToNative(offset, &native); }), "");
    EXPECT_EQ(native.m_Ptr, reinterpret_cast<void*>(0x7890));
    EXPECT_EQ(native.m_SourceStyle, nullptr);
    style.failIdentity = false;
    // The made-up addresses are no record: the offset's finaliser must find none to free.
    offset->m_Ptr = 0;
    offset->m_SourceStyle = nullptr;
}
} // namespace

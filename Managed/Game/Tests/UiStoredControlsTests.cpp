// Controls stored by an older version under their former key names: a stored tree with the old names is read into
// today's control, field by field, through the script-field reader a scene load uses.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"

#include <random>
#include <string>

namespace game_scene_tests
{
namespace
{
// The member names and their order are the stored layout: the Transfer functions of these structs
// write each value under the name it has here, so renaming a member changes what the test proves.
struct StoredColor
{
    float r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(r);
        VELMO_TRANSFER(g);
        VELMO_TRANSFER(b);
        VELMO_TRANSFER(a);
    }
};

// The colour record as stored before its fields took the "m_" names.
struct OldColors
{
    // Red and blue differ, so the toggle test, which checks 0.25 and 0.75, would notice swapped
    // channels.
    StoredColor highlightedColor{0.25f, 0.5f, 0.75f, 1.0f};
    float fadeDuration = 0.4f;
    static const char* GetTypeString() { return "TransitionColors"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(highlightedColor);
        VELMO_TRANSFER(fadeDuration);
    }
};

// The nested colours test a renamed field inside a renamed field: "colors" has to be matched
// first, then "highlightedColor" within it.
struct OldToggle
{
    OldColors colors;
    bool m_IsActive = true;
    static const char* GetTypeString() { return "Toggle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(colors);
        VELMO_TRANSFER(m_IsActive);
        // Five floats make 20 bytes and the flag brings the record to 21, so the end is padded.
        transfer.Align();
    }
};

struct OldInputField
{
    core::string mValue = "stored";
    int32_t characterLimit = 9;
    static const char* GetTypeString() { return "InputField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(mValue);
        VELMO_TRANSFER(characterLimit);
    }
};

// Stored data comes from two sources: ReadInto writes one of the structs above under the former
// names, while Store writes a live control under its present ones. Both kinds are read back
// through a tree and a byte buffer.
class UiStoredControlsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // A failed assertion returns from this function, so the calls below are registered only
        // once the runtime is up.
        ASSERT_TRUE(StartUiTestRuntime());
        // The input field makes its immediate-mode event and, each frame, asks the platform and the keyboard.
        RegisterGUIEventInternalCalls();
        RegisterTouchScreenKeyboardInternalCalls();
        // The unary plus turns the captureless lambda into a plain function pointer, which the
        // cast needs.
        EmbedApiAddInternalCall("VelmoEngine.Application::get_platform()", reinterpret_cast<const void*>(+[]() -> int32_t { return CurrentRuntimePlatform(); }));
        EmbedApiAddInternalCall("VelmoEngine.SystemInfo::get_operatingSystemFamily()",
                                reinterpret_cast<const void*>(+[]() -> int32_t { return CurrentOperatingSystemFamily(); }));
    }

    // The stored value's tree and bytes, read into a new control of the class on an inactive object.
    template <class Stored>
    CorvanObject* ReadInto(Stored& stored, const char* className)
    {
        TypeTree tree;
        // Tree and bytes both come from the struct's one Transfer function, so they describe the
        // same layout.
        GenerateTypeTree(stored, tree);
        dynamic_array<uint8_t> data(kMemTempAlloc);
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // instance.
        EXPECT_TRUE(WriteToMemory(stored, data));
        GameObject* go = Node(className);
        ZiviDozavadod* behaviour = Attach(*go, className, "VelmoEngine.UI");
        MemoryCacheReader cache(data);
        TypeTreeReadTransfer transfer(tree.Root(), 0, data.size(), 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, data.size());
        // The root field must be open while the script's fields are read and closed after them.
        // The structs' type strings, "Toggle" and "InputField", match the class names the tests
        // pass.
        transfer.BeginField("Base", ScriptingClassName(behaviour->ScriptClass()), nullptr, 0);
        TransferManagedObjectFields(transfer, behaviour->Instance(), behaviour->ScriptClass(), const_cast<MonoScriptCache*>(behaviour->ScriptCache()));
        transfer.EndField();
        transfer.GetReader().End();
        EXPECT_FALSE(transfer.GetReader().HasError()) << className;
        return behaviour->Instance();
    }

    // A control's fields as a stored tree and its bytes, the way a scene holds them.
    static void Store(ZiviDozavadod& behaviour, TypeTree& tree, dynamic_array<uint8_t>& data)
    {
        {
            // The tree is generated from the same instance and class as the bytes below, so the
            // two agree until a test damages the bytes.
            TypeTreeGenerateTransfer generate(tree, 0, nullptr, 0);
            generate.BeginField("Base", ScriptingClassName(behaviour.ScriptClass()), nullptr, 0);
            TransferManagedObjectFields(generate, behaviour.Instance(), behaviour.ScriptClass(), const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
            generate.EndField();
        }
        MemoryCacheWriter cache(data);
        StreamWriteTransfer write(0);
        write.GetWriter().Init(&cache);
        TransferManagedObjectFields(write, behaviour.Instance(), behaviour.ScriptClass(), const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
        // The buffer is complete only after this call, so callers use it once Store has returned.
        EXPECT_TRUE(write.GetWriter().CompleteWriting());
    }
    // Reads the (damaged) bytes into a new control, wakes it and runs frames: nothing may escape or crash.
    void ReadDamagedAndRun(const char* className, const TypeTree& tree, const dynamic_array<uint8_t>& data)
    {
        GameObject* go = Node(className);
        ZiviDozavadod* behaviour = Attach(*go, className, "VelmoEngine.UI");
        MemoryCacheReader cache(data);
        TypeTreeReadTransfer transfer(tree.Root(), 0, data.size(), 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, data.size());
        transfer.BeginField("Base", ScriptingClassName(behaviour->ScriptClass()), nullptr, 0);
        TransferManagedObjectFields(transfer, behaviour->Instance(), behaviour->ScriptClass(), const_cast<MonoScriptCache*>(behaviour->ScriptCache()));
        transfer.EndField();
        // The error state is deliberately not checked: a cut may end the data early, while a
        // flipped bit inside a number can still read as a valid value.
        transfer.GetReader().End();
        // Activation follows the read, so the control wakes with the damaged values already in its
        // fields.
        go->Activate();
        Frame();
        Frame();
        DestroyGameObjectHierarchy(*go);
        // Drops the entry of the object just destroyed. This relies on it being the last in the
        // list, so nothing may add another node after it.
        nodes.pop_back();
    }
};

TEST_F(UiStoredControlsTest, AToggleReadsItsFlagAndColoursFromTheirFormerNames)
{
    OldToggle stored;
    auto* toggle = reinterpret_cast<VelmoEngine_UI_Toggle*>(ReadInto(stored, "Toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->m_IsOn) << "\"m_IsActive\"";
    const VelmoEngine_Color highlighted = corvan::vm::AsBase<VelmoEngine_UI_Selectable>(toggle)->m_Colors.m_HighlightedColor;
    EXPECT_FLOAT_EQ(highlighted.r, 0.25f) << "\"colors\" > \"highlightedColor\"";
    EXPECT_FLOAT_EQ(highlighted.b, 0.75f);
    EXPECT_FLOAT_EQ(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(toggle)->m_Colors.m_FadeDuration, 0.4f) << "\"fadeDuration\"";
}

TEST_F(UiStoredControlsTest, AnInputFieldReadsItsTextAndLimitFromTheirFormerNames)
{
    OldInputField stored;
    auto* field = reinterpret_cast<VelmoEngine_UI_InputField*>(ReadInto(stored, "InputField"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->m_Text, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(field->m_Text), "stored") << "\"mValue\"";
    EXPECT_EQ(field->m_CharacterLimit, 9) << "\"characterLimit\"";
}
TEST_F(UiStoredControlsTest, CutAndBitFlippedStoredControlsReadWithoutHarmAndRunFrames)
{
    // The fixed seed repeats the same flips on each run. One generator serves all classes, so
    // adding a class or changing a control's stored size shifts the flips that follow.
    std::mt19937 random(61);
    for (const char* className : {"Selectable", "Button", "Toggle", "Slider", "Scrollbar", "InputField", "Dropdown"})
    {
        GameObject* original = Node("Original");
        ZiviDozavadod* behaviour = Attach(*original, className, "VelmoEngine.UI");
        TypeTree tree;
        dynamic_array<uint8_t> data(kMemTempAlloc);
        Store(*behaviour, tree, data);
        // The lengths and the modulo below depend on this: at the smallest size allowed, 9 bytes,
        // the cuts are 0, 1, 3, 4 and 8, all different and all shorter than the whole.
        ASSERT_GT(data.size(), 8u) << className;
        CapturedLog log;
        for (size_t length : {size_t(0), size_t(1), data.size() / 3, data.size() / 2, data.size() - 1})
        {
            dynamic_array<uint8_t> cut(kMemTempAlloc);
            for (size_t i = 0; i < length; ++i)
                cut.push_back(data[i]);
            ReadDamagedAndRun(className, tree, cut);
        }
        for (int round = 0; round < 40; ++round)
        {
            // Each round starts from the undamaged bytes, so flips don't pile up and at most four
            // bits differ.
            dynamic_array<uint8_t> flipped = data;
            for (int flip = 0; flip < 4; ++flip)
            {
                // The same bit can be drawn twice and so be restored, which leaves a round with
                // fewer changes.
                const size_t at = random() % flipped.size();
                // Flips one bit: with a draw of 3 the mask is 8, and 0x05 becomes 0x0D.
                flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1u << (random() % 8)));
            }
            ReadDamagedAndRun(className, tree, flipped);
        }
    }
}
} // namespace
} // namespace game_scene_tests

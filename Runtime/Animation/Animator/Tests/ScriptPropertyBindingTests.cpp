// Curves on a script's fields: a float or bool curve binds to the field of the script its binding names, at its place
// in the behaviour's managed instance (through value-type fields too); reference curves bind only object-reference
// fields and store wrappers of objects of the field's class; a behaviour that got another instance, or went, is no
// longer written; and a clip played through the Animator's passes drives the field. A bool inside a value-type field
// binds at its place in the struct; the fields of a referenced object are never bound through this script.
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Animator/PropertyBinding.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/Tests/FixtureClip.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
class ScriptPropertyBindingTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        DirectorManager::Create();
        DirectorManager::Instance()->SetUseJobs(false);
        CreateBindingCache();
        owner = Node("owner");
        layoutScript = Script("FieldLayout");
        layout = Attach(*owner, layoutScript);
        otherScript = Script("FieldExample");
        owner->Activate();
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        DestroyBindingCache();
        DirectorManager::Destroy();
    }
    ClipCurveBinding Curve(const char* field, MonoScript* script, bool reference = false) const
    {
        ClipCurveBinding binding;
        binding.pathHash = 0;
        binding.attribute = CRC32Table::OfText(field);
        binding.classID = ZiviDozavadod::GetTypeRecordStatic()->classID;
        binding.script = script != nullptr ? script->GetInstanceID() : 0;
        binding.isReference = reference ? 1 : 0;
        return binding;
    }
    // A field of the behaviour's instance, read by its managed layout.
    template<class T>
    T Field(const char* name) const
    {
        ScriptingObjectPtr instance = layout->Instance();
        ScriptingFieldPtr field = ScriptingClassFieldByName(layout->ScriptClass(), name);
        T value{};
        std::memcpy(&value, reinterpret_cast<const char*>(instance) + ScriptingFieldOffset(field), sizeof(T));
        return value;
    }
    float MatrixElement(int row, int column) const
    {
        float value;
        const char* at = reinterpret_cast<const char*>(layout->Instance()) +
                         ScriptingFieldOffset(ScriptingClassFieldByName(layout->ScriptClass(), "matrix"));
        std::memcpy(&value, at + 4 * row + 16 * column, sizeof(float));
        return value;
    }

    BindingCache cache;
    GameObject* owner = nullptr;
    MonoScript* layoutScript = nullptr;
    MonoScript* otherScript = nullptr;
    ZiviDozavadod* layout = nullptr;
};

TEST_F(ScriptPropertyBindingTest, AValueCurveBindsTheScriptsFloatAndBoolFieldsAndNothingElse)
{
    struct Case
    {
        const char* field;
        bool otherScript;
        int32_t kind;
    };
    const Case cases[] = {
        {"flag", false, kBoundBool},
        // A float inside a value-type field, by its dotted path.
        {"matrix.e01", false, kBoundFloat},
        {"matrix.e30", false, kBoundFloat},
        // Integers, strings and references are no values of a float curve.
        {"count", false, kBoundNone},
        {"name", false, kBoundNone},
        {"target", false, kBoundNone},
        {"matrix", false, kBoundNone},
        {"noSuchField", false, kBoundNone},
        // The behaviour's own enabled byte is not one of the script's fields.
        {"m_Enabled", false, kBoundNone},
        // A script the game object does not carry.
        {"flag", true, kBoundNone},
    };
    for (const Case& c : cases)
    {
        const BoundProperty bound = cache.BindProperty(Curve(c.field, c.otherScript ? otherScript : layoutScript), *owner);
        EXPECT_EQ(bound.kind, c.kind) << c.field;
        if (c.kind != kBoundNone)
        {
            EXPECT_EQ(bound.object, layout) << c.field;
        }
    }
    // One table serves the class.
    EXPECT_EQ(cache.ScriptTableOf(*layout), cache.ScriptTableOf(*layout));
}

TEST_F(ScriptPropertyBindingTest, WritesLandInTheManagedFieldsAndReadBack)
{
    const BoundProperty flag = cache.BindProperty(Curve("flag", layoutScript), *owner);
    const BoundProperty element = cache.BindProperty(Curve("matrix.e21", layoutScript), *owner);
    ASSERT_EQ(flag.kind, kBoundBool);
    ASSERT_EQ(element.kind, kBoundFloat);
    struct Case
    {
        float value;
        bool flag;
    };
    for (const Case& c : {Case{-0.002f, true}, Case{0.0005f, false}, Case{1.0f, true}, Case{0.0f, false}})
    {
        WriteBoundFloat(flag, c.value);
        EXPECT_EQ(Field<uint8_t>("flag") != 0, c.flag) << c.value;
        EXPECT_EQ(ReadBoundFloat(flag), c.flag ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(WriteBoundFloat(element, 2.5f));
    EXPECT_FALSE(WriteBoundFloat(element, 2.5f));
    EXPECT_EQ(MatrixElement(2, 1), 2.5f);
    // Its neighbours are untouched.
    EXPECT_EQ(MatrixElement(1, 2), 0.0f);
    EXPECT_EQ(MatrixElement(2, 2), 0.0f);
    EXPECT_EQ(ReadBoundFloat(element), 2.5f);
}

TEST_F(ScriptPropertyBindingTest, AReferenceCurveStoresObjectsOfTheFieldsClassOnly)
{
    const BoundProperty target = cache.BindReferenceProperty(Curve("target", layoutScript, true), *owner);
    ASSERT_EQ(target.kind, kBoundReference);
    // Value fields are not references, and a reference curve binds nothing else.
    EXPECT_EQ(cache.BindReferenceProperty(Curve("flag", layoutScript, true), *owner).kind, kBoundNone);
    EXPECT_EQ(cache.BindReferenceProperty(Curve("target", otherScript, true), *owner).kind, kBoundNone);

    TextAsset* text = Make<TextAsset>();
    made.push_back(text->GetInstanceID());
    const int32_t transformID = owner->GetTransformComponent()->GetInstanceID();
    struct Case
    {
        int32_t written;
        int32_t held;
        bool changed;
    };
    const Case cases[] = {
        {text->GetInstanceID(), text->GetInstanceID(), true},
        {text->GetInstanceID(), text->GetInstanceID(), false},
        // A Transform is no TextAsset: the field is cleared rather than given a wrongly typed object.
        {transformID, 0, true},
        {text->GetInstanceID(), text->GetInstanceID(), true},
        // An ID that names nothing clears it too.
        {987654, 0, true},
        {0, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WriteBoundReference(target, c.written), c.changed) << c.written;
        EXPECT_EQ(ReadBoundReference(target), c.held) << c.written;
        EXPECT_EQ(ScriptingObjectInstanceID(Field<ScriptingObjectPtr>("target")), c.held) << c.written;
    }
}

TEST_F(ScriptPropertyBindingTest, ABehaviourWithAnotherInstanceOrGoneIsNotWritten)
{
    const BoundProperty flag = cache.BindProperty(Curve("flag", layoutScript), *owner);
    ASSERT_EQ(flag.kind, kBoundBool);
    ScriptingObjectPtr first = layout->Instance();
    // The same script again builds a new instance: the kept binding points into the old one.
    layout->SetScript(PPtr<MonoScript>(otherScript));
    layout->SetScript(PPtr<MonoScript>(layoutScript));
    ASSERT_NE(layout->Instance(), first);
    EXPECT_FALSE(WriteBoundFloat(flag, 1.0f));
    EXPECT_EQ(Field<uint8_t>("flag"), 0);
    EXPECT_EQ(ReadBoundFloat(flag), 0.0f);

    const BoundProperty again = cache.BindProperty(Curve("flag", layoutScript), *owner);
    ASSERT_EQ(again.kind, kBoundBool);
    DestroyObjectChecked(layout, false);
    EXPECT_FALSE(WriteBoundFloat(again, 1.0f));
    EXPECT_EQ(ReadBoundReference(again), 0);
}

TEST_F(ScriptPropertyBindingTest, AShutDownRuntimeTakesTheScriptTablesAlongAndTheNextRuntimeBindsAfresh)
{
    ASSERT_EQ(cache.BindProperty(Curve("flag", layoutScript), *owner).kind, kBoundBool);
    ASSERT_EQ(cache.ScriptTableCount(), 1u);
    // The objects go first, as at the end of a run of the player; the cache outlives the runtime.
    TearDown();
    ShutdownScriptingRuntime();
    // The table named a class and offsets of the runtime that is gone.
    EXPECT_EQ(cache.ScriptTableCount(), 0u);
    SetUp();
    const BoundProperty flag = cache.BindProperty(Curve("flag", layoutScript), *owner);
    ASSERT_EQ(flag.kind, kBoundBool);
    EXPECT_EQ(cache.ScriptTableCount(), 1u);
    EXPECT_EQ(cache.ScriptTableOf(*layout)->scriptClass, layout->ScriptClass());
    EXPECT_TRUE(WriteBoundFloat(flag, 1.0f));
    EXPECT_EQ(Field<uint8_t>("flag"), 1);
}

TEST_F(ScriptPropertyBindingTest, AClipPlayedByTheAnimatorDrivesTheScriptsFields)
{
    Animator* animator = Make<Animator>();
    owner->AddComponentInternal(animator);
    // The flag's curve goes 0 → 1, the matrix element 0 → 4 over the second.
    movrel::testing::ClipSource source;
    source.denseCurves = 2;
    source.dense = {0, 0, 1, 4};
    const std::unique_ptr<FixtureClip> clip(new FixtureClip({Curve("flag", layoutScript), Curve("matrix.e00", layoutScript)}, source));
    PlayableGraph& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
    AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(graph);
    playable->SetClip(clip.get());
    AnimationPlayableOutput& output = *static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
    ASSERT_TRUE(output.SetSourcePlayable(playable));
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(&output);
    struct Step
    {
        double time;
        bool flag;
        float element;
    };
    for (const Step& step : {Step{0.0, false, 0.0f}, Step{0.25, true, 1.0f}, Step{0.75, true, 3.0f}})
    {
        playable->SetTime(step.time);
        AnimatorPreparePass(outputs);
        AnimatorWritePass(outputs);
        EXPECT_EQ(Field<uint8_t>("flag") != 0, step.flag) << step.time;
        EXPECT_FLOAT_EQ(MatrixElement(0, 0), step.element) << step.time;
    }
}

// A script holding a bool and a float in a value-type field ("toggle") and the same in a referenced object ("box").
class NestedScriptFieldTest : public ScriptPropertyBindingTest
{
protected:
    void SetUp() override
    {
        ScriptPropertyBindingTest::SetUp();
        holderScript = Script("ToggleHolder");
        holder = Attach(*owner, holderScript);
        ASSERT_NE(holder->Instance(), nullptr);
        // The referenced object exists, so its fields have memory a wrong binding could write into.
        const ScriptingClassPtr boxClass = ScriptingClassFromType(ScriptingFieldType(HolderField("box")));
        ASSERT_NE(boxClass, nullptr);
        box = ScriptingObjectNew(boxClass);
        ASSERT_NE(box, nullptr);
        std::memcpy(HolderAt("box"), &box, sizeof(box));
    }
    ScriptingFieldPtr HolderField(const char* name) const { return ScriptingClassFieldByName(holder->ScriptClass(), name); }
    char* HolderAt(const char* name) const
    {
        return reinterpret_cast<char*>(holder->Instance()) + ScriptingFieldOffset(HolderField(name));
    }
    // A field of the toggle struct, at its place inside the holder: a value type's field offsets count its boxed
    // header, so each is taken from the lower of the two (the field that starts the struct).
    char* ToggleAt(const char* name) const
    {
        const ScriptingClassPtr toggle = ScriptingClassFromType(ScriptingFieldType(HolderField("toggle")));
        const int32_t start = std::min(ScriptingFieldOffset(ScriptingClassFieldByName(toggle, "level")),
                                       ScriptingFieldOffset(ScriptingClassFieldByName(toggle, "on")));
        return HolderAt("toggle") + (ScriptingFieldOffset(ScriptingClassFieldByName(toggle, name)) - start);
    }
    char* BoxAt(const char* name) const
    {
        const ScriptingClassPtr boxClass = ScriptingObjectGetClass(box);
        return reinterpret_cast<char*>(box) + ScriptingFieldOffset(ScriptingClassFieldByName(boxClass, name));
    }

    MonoScript* holderScript = nullptr;
    ZiviDozavadod* holder = nullptr;
    ScriptingObjectPtr box = nullptr;
};

TEST_F(NestedScriptFieldTest, ABoolInsideAValueTypeFieldBindsAndOneInsideAReferencedObjectDoesNot)
{
    struct Case
    {
        const char* path;
        int32_t kind;
    };
    const Case cases[] = {
        {"toggle.on", kBoundBool},
        {"toggle.level", kBoundFloat},
        // The struct itself is no value of a curve.
        {"toggle", kBoundNone},
        // A referenced object's fields lie in another object: this script's curves never reach them.
        {"box.on", kBoundNone},
        {"box.level", kBoundNone},
        {"box", kBoundNone},
        {"toggle.missing", kBoundNone},
    };
    for (const Case& c : cases)
    {
        const BoundProperty bound = cache.BindProperty(Curve(c.path, holderScript), *owner);
        EXPECT_EQ(bound.kind, c.kind) << c.path;
        if (c.kind != kBoundNone)
        {
            EXPECT_EQ(bound.object, holder) << c.path;
        }
    }
}

TEST_F(NestedScriptFieldTest, WritesToTheNestedBoolLandInsideTheStructAndNowhereElse)
{
    const BoundProperty on = cache.BindProperty(Curve("toggle.on", holderScript), *owner);
    const BoundProperty level = cache.BindProperty(Curve("toggle.level", holderScript), *owner);
    ASSERT_EQ(on.kind, kBoundBool);
    ASSERT_EQ(level.kind, kBoundFloat);
    EXPECT_EQ(on.target, ToggleAt("on"));
    EXPECT_EQ(level.target, ToggleAt("level"));
    struct Case
    {
        float value;
        bool on;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0005f, false}, Case{-0.002f, true}, Case{0.0f, false}})
    {
        WriteBoundFloat(on, c.value);
        EXPECT_EQ(*ToggleAt("on") != 0, c.on) << c.value;
        EXPECT_EQ(ReadBoundFloat(on), c.on ? 1.0f : 0.0f) << c.value;
    }
    EXPECT_TRUE(WriteBoundFloat(level, 0.75f));
    float held = 0.0f;
    std::memcpy(&held, ToggleAt("level"), sizeof(held));
    EXPECT_EQ(held, 0.75f);
    // Neither the neighbouring field nor the referenced object changed.
    int32_t count = -1;
    std::memcpy(&count, HolderAt("count"), sizeof(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(*BoxAt("on"), 0);
    float boxLevel = -1.0f;
    std::memcpy(&boxLevel, BoxAt("level"), sizeof(boxLevel));
    EXPECT_EQ(boxLevel, 0.0f);
    ScriptingObjectPtr stillBox = nullptr;
    std::memcpy(&stillBox, HolderAt("box"), sizeof(stillBox));
    EXPECT_EQ(stillBox, box);
}
}  // namespace

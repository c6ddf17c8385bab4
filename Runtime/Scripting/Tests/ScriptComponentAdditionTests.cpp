// AddComponent(type) from managed code and components added by name: script classes become script behaviours that
// run their class.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

// Declared by hand so the tests can call the native entry itself, passing what it takes: a game
// object's managed wrapper and a reflection type object. It returns the new component's wrapper,
// or null when the class is refused.
extern "C" ScriptingObjectPtr GameObject_AddComponent(ScriptingObjectPtr self, ScriptingObjectPtr componentType);

namespace
{
ScriptingClassPtr AdditionTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

class ScriptComponentAdditionTest : public ScriptBehaviourTest
{
protected:
    ScriptingObjectPtr AddByClass(GameObject& go, ScriptingClassPtr klass)
    {
        return GameObject_AddComponent(ScriptingWrapperForObject(&go), ScriptingClassToReflectionType(klass));
    }
    size_t ScriptCount() const { return manager->Scripts().size(); }
};
} // namespace

TEST_F(ScriptComponentAdditionTest, AScriptClassIsAddedWithItsScriptAndRunsItsLifeCycle)
{
    GameObject* go = Node("adder");
    // Activation comes first so that Awake and OnEnable run inside the add itself; the calls are
    // compared below before the first Frame() call.
    go->Activate();
    ScriptingClassPtr klass = AdditionTestClass("LifeScript");
    ASSERT_NE(klass, nullptr);
    // The class must start without a script, or the add would reuse it and the creating path would
    // go untested.
    ASSERT_EQ(FindScriptByClass(manager->Scripts(), klass), nullptr);

    ScriptingObjectPtr wrapper = AddByClass(*go, klass);
    ASSERT_NE(wrapper, nullptr);
    Object* native = static_cast<Object*>(ScriptingObjectToNative(wrapper));
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->Is<ZiviDozavadod>());
    ZiviDozavadod* behaviour = static_cast<ZiviDozavadod*>(native);
    EXPECT_EQ(behaviour->GetGameObject(), go);
    EXPECT_EQ(behaviour->ScriptClass(), klass);
    EXPECT_EQ(behaviour->Instance(), wrapper);

    // No script named the class: one was made, entered in the script set and assigned.
    MonoScript* script = FindScriptByClass(manager->Scripts(), klass);
    ASSERT_NE(script, nullptr);
    // This script was made by the add, not by Script(), so its ID has to be entered in made by
    // hand.
    made.push_back(script->GetInstanceID());
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());

    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable"}));
    Frame();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));

    // A second behaviour of the class shares that script.
    const size_t scripts = ScriptCount();
    ScriptingObjectPtr second = AddByClass(*go, klass);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, wrapper);
    // The count was taken after the first add, so an equal count means the second add made no
    // script.
    EXPECT_EQ(ScriptCount(), scripts);
    EXPECT_EQ(static_cast<ZiviDozavadod*>(ScriptingObjectToNative(second))->GetScript().GetInstanceID(), script->GetInstanceID());
}

TEST_F(ScriptComponentAdditionTest, AnExistingScriptIsUsedWithItsExecutionOrder)
{
    MonoScript* script = Script("LifeScript", 25);
    GameObject* go = Node();
    go->Activate();
    // Counted after Script() has entered its script, so any further growth would come from the
    // add.
    const size_t scripts = ScriptCount();
    ScriptingObjectPtr wrapper = AddByClass(*go, AdditionTestClass("LifeScript"));
    ASSERT_NE(wrapper, nullptr);
    ZiviDozavadod* behaviour = static_cast<ZiviDozavadod*>(ScriptingObjectToNative(wrapper));
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());
    EXPECT_EQ(behaviour->ExecutionOrder(), 25);
    EXPECT_EQ(ScriptCount(), scripts);
}

TEST_F(ScriptComponentAdditionTest, ClassesThatCannotBeAddedAreLoggedAndAddNothing)
{
    // mode is a bit mask rather than an exact value: the logged entry must contain these bits and
    // may carry others.
    struct Case
    {
        ScriptingClassPtr klass;
        const char* text;
        int32_t mode;
    };
    const Case cases[] = {
        {GetCoreScriptingClasses().ziviDozavadod,
         "AddComponent with ZiviDozavadod is not allowed. Create a class that derives from ZiviDozavadod and add it instead.", kLogModeError},
        {AdditionTestClass("Base"), "AddComponent asking for \"Base\" which is not a Velmo engine type.", kLogModeWarning},
        {AdditionTestClass("AbstractScript"), "Can't add script behaviour AbstractScript. The script class can't be abstract!", kLogModeLog},
    };
    GameObject* go = Node("refuser");
    go->Activate();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_NE(c.klass, nullptr);
        const size_t components = go->GetComponentCount();
        // A new capture for each case keeps a message logged for one class from satisfying the
        // check of another.
        CapturedLog log;
        EXPECT_EQ(AddByClass(*go, c.klass), nullptr);
        // A null return alone would not rule out a component left on the object, so the count is
        // compared as well.
        EXPECT_EQ(go->GetComponentCount(), components);
        const auto entry = std::find_if(log.entries.begin(), log.entries.end(),
                                        [&](const CapturedLog::Entry& e) { return e.message == c.text; });
        ASSERT_NE(entry, log.entries.end());
        EXPECT_EQ(entry->instanceID, go->GetInstanceID());
        EXPECT_EQ(entry->mode & c.mode, c.mode);
    }
    // Scripts that the refused adds may have entered are collected too; the search skips IDs
    // already in made, so none is listed twice.
    for (int32_t id : manager->Scripts())
        if (std::find(made.begin(), made.end(), id) == made.end())
            made.push_back(id);
}

TEST_F(ScriptComponentAdditionTest, ComponentNamesMayNameAScriptClass)
{
    MonoScript* script = Script("LifeScript");
    GameObject* go = Node("named");
    go->Activate();
    // Both spellings add to the same object, giving it two behaviours that share one script.
    // CallsOf reads the calls of one behaviour, so the first one's entries do not show in the
    // second comparison.
    for (const char* name : {"LifeScript", "ScriptingTests.LifeScript"})
    {
        SCOPED_TRACE(name);
        core::string error;
        Velmo::Component* added = AddComponentByName(*go, name, &error);
        ASSERT_NE(added, nullptr) << error.c_str();
        ASSERT_TRUE(added->Is<ZiviDozavadod>());
        ZiviDozavadod* behaviour = static_cast<ZiviDozavadod*>(added);
        EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());
        EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable"}));
    }
    core::string error;
    // The class name exists but the qualifier does not match, and there is no fallback to the bare
    // name: the add returns null and reports the full requested name through error.
    EXPECT_EQ(AddComponentByName(*go, "Other.LifeScript", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'Other.LifeScript' doesn't exist!");
}

// The typed bases on real components: the root's context is made in Awake from the root component itself and
// launched at Start, through the instance's own type argument; a context class without the constructor fails with
// the missing-method error, logged with the root; a view action takes its target as the view's class or as null.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "VelmoEngine.gen.h"
#include "VelmoEngine.UI.gen.h"

#include "Runtime/Scripting/ScriptingMethodSearch.h"

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;
using TypedBaseTest = GameSceneTest;

// A button mediator's typed-mediator part (an instance of a generic class begins with its base's layout).
Game_TypedMediator_1_Object* BaseOfTyped(Game_ButtonMediator_1_Object* mediator)
{
    return reinterpret_cast<Game_TypedMediator_1_Object*>(mediator);
}
} // namespace

TEST_F(TypedBaseTest, TheRootMakesItsContextFromItselfInAwakeAndStartsItAtStart)
{
    GameObject* board = Node("Board");
    ZiviDozavadod* root = Attach(*board, "SampleRoot");
    board->Activate();
    GameTests_Scenes_RecordingContext* context = RecordingStatics()->s_made;
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_root, root->Instance());  // the component, not its game object
    EXPECT_EQ(Managed<Game_ContextRoot>(root)->m_context, &context->object);
    EXPECT_EQ(Game_ContextStatics_get_firstContext(nullptr), &context->object);
    EXPECT_EQ(SceneTrace(), (Trace{"RecordingContext.ctor:Board"}));
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"RecordingContext.ctor:Board", "RecordingContext.Start"}));
}

TEST_F(TypedBaseTest, AContextClassWithoutTheRootConstructorFailsWithTheMissingMethodError)
{
    GameObject* board = Node("Broken");
    ZiviDozavadod* root = Attach(*board, "BrokenRoot");
    NonFatalExceptions nonFatal;
    CapturedLog log;
    board->Activate();
    const CapturedLog::Entry* failure = FindLogged(log, "MissingMethodException");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->instanceID, root->GetInstanceID());
    EXPECT_EQ(Managed<Game_ContextRoot>(root)->m_context, nullptr);
}

TEST_F(TypedBaseTest, AViewActionTakesItsTargetAsTheViewClassOrNull)
{
    GameObject* panel = Node("Panel");
    ZiviDozavadod* view = Attach(*panel, "SampleView");
    auto* action = System_Activator_CreateInstance(reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", "SampleAction")), nullptr);
    auto* leaf = System_Activator_CreateInstance(reinterpret_cast<System_Type*>(TypeOf("GameTests.Wiring", "Leaf")), nullptr);
    // Reached as the engine reaches a method: found on the class, called with its record (the closed base's).
    const VmMethodRecord* apply = FindManagedMethodFiltered(action->klass, "Apply", 1, 0);
    ASSERT_NE(apply, nullptr);
    for (CorvanObject* target : {view->Instance(), leaf, static_cast<CorvanObject*>(nullptr)})
    {
        CorvanObject* exception = nullptr;
        EmbedApiRuntimeInvokeObjectArgs(apply, action, &target, 1, &exception);
        EXPECT_EQ(exception, nullptr);
    }
    EXPECT_EQ(SceneTrace(), (Trace{"SampleAction.ApplyTo:Panel", "SampleAction.ApplyTo:null", "SampleAction.ApplyTo:null"}));
}
} // namespace game_scene_tests

namespace game_scene_tests
{
TEST_F(TypedBaseTest, TypedMediationFormsBindThroughTheInterfacesAndGiveNullOnAForeignBindingClass)
{
    GameObject* board = Node("Board");
    Attach(*board, "SampleRoot");
    GameObject* panel = Node("Panel", board);
    Attach(*panel, "SampleView");
    Game_MediationMap* map = NewMediation(board);
    Game_MediationBinding* binding = GameTests_Scenes_TypedWiring_BindSampleMediation(&map->object, nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(Game_Binding_get_key(corvan::vm::AsBase<Game_Binding>(binding), nullptr), TypeOf("GameTests.Scenes", "SampleView"));
    board->Activate();
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"), (Trace{"SampleMediator.OnRegister:Panel"}));

    auto* plain = corvan::vm::NewObject<Game_MediationMap>(ClassIn("GameTests", "GameTests.Scenes", "PlainBindingMap"));
    Game_MediationMap_ctor(plain, nullptr);
    EXPECT_EQ(GameTests_Scenes_TypedWiring_BindChildView(&plain->object, nullptr), nullptr);
}

TEST_F(TypedBaseTest, AClickGetsThroughOnlyWhileTheControlExistsAndIsInteractable)
{
    GameObject* button = Node("Button");
    ZiviDozavadod* view = Attach(*button, "PressView");
    ZiviDozavadod* control = Attach(*button, "Selectable", "VelmoEngine.UI");
    ZiviDozavadod* mediator = Attach(*button, "PressMediator");
    button->Activate();
    auto* press = Managed<Game_ButtonMediator_1_Object>(mediator);
    const VmMethodRecord* handleClick = FindManagedMethodFiltered(mediator->Instance()->klass, "HandleClick", 0, 0);
    ASSERT_NE(handleClick, nullptr);
    auto click = [&] {
        CorvanObject* exception = nullptr;
        EmbedApiRuntimeInvokeObjectArgs(handleClick, mediator->Instance(), nullptr, 0, &exception);
        return exception;
    };
    // Without a view: the null-reference error.
    CorvanObject* raised = click();
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(raised->klass->name, "NullReferenceException");

    BaseOfTyped(press)->m_view = view->Instance();
    EXPECT_EQ(click(), nullptr);
    EXPECT_EQ(TraceWith("PressMediator"), (Trace{"PressMediator.OnClicked:Button"}));
    Managed<VelmoEngine_UI_Selectable>(control)->m_Interactable = false;
    EXPECT_EQ(click(), nullptr);
    Managed<VelmoEngine_UI_Selectable>(control)->m_Interactable = true;
    DestroyObjectChecked(control, false);
    EXPECT_EQ(click(), nullptr);
    EXPECT_EQ(TraceWith("PressMediator"), (Trace{"PressMediator.OnClicked:Button"}));
}
} // namespace game_scene_tests

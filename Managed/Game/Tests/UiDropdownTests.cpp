// The dropdown over real rect transforms under a world canvas 400 units square centred at the origin: its chosen
// index and event, the caption, the template check, and the list it opens (rows named, chosen, chained and placed,
// kept inside the canvas), the blocker that closes it and the fade before it goes.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

// Each frame of the tests is 0.02 s of unscaled time too.
float DropdownDeltaTime() { return 0.02f; }

// The fixture builds a small hierarchy with Build, fills it with AddTexts, and reads back what
// happened in two ways: from the dropdown's own fields (m_ListObject, m_Blocker, m_Items) and from
// the scene trace that Listen feeds and Take empties.
class UiDropdownTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        // The engine calls are replaced once for the whole suite. The unary plus turns the
        // captureless lambda into a plain function pointer, which the cast needs.
        EmbedApiAddInternalCall("VelmoEngine.Application::get_isPlaying()", reinterpret_cast<const void*>(+[]() -> bool { return true; }));
        // A fixed step ties frames to the fade: 10 frames are 0.2 s of unscaled time, however long
        // the test really takes.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&DropdownDeltaTime>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Cleared after the base set-up, so that the first Take of a test holds nothing left from
        // an earlier test or from the set-up itself.
        SceneTrace().clear();
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        // The active event system is static state that outlives the fixture, so it is reset after
        // the objects are gone; otherwise the next test would start with this test's system.
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
    }

    // A rectangle parented first (so it keeps no world position of its own), then anchored, pivoted and placed.
    UI::RectTransform* Rect(const char* name, UI::RectTransform* parent, Vector2f anchorMin, Vector2f anchorMax, Vector2f pivot, Vector2f size,
                            Vector2f position = Vector2f(0, 0))
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        if (parent != nullptr)
            rect->SetParent(parent, Transform::kLocalPositionStays);
        // The size is a delta on the span between the anchors, so both must be read together.
        // Template has x anchors 0 to 1 and width 0, which gives the dropdown's full 160; Dropdown
        // has both anchors at one point, so its 160 x 30 is its real size.
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        // A child is activated at once, but its root is not: it is recorded in nodes and stays
        // inactive until Build activates the canvas. A hierarchy can therefore be completed before
        // its components wake.
        if (parent != nullptr)
            go->Activate();
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    // The cast is unchecked: the wrapper comes back untyped, and the caller's native type vouches
    // for the managed one.
    static VelmoEngine_RectTransform* ManagedRect(UI::RectTransform* rect) { return reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect)); }
    static VelmoEngine_GameObject* GameObjectWrapper(GameObject* go) { return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(go)); }

    // Canvas > Dropdown (160 x 30 at y) > Template (the full width, 150 below it) > Content (30 high at the
    // template's top) > Item (a toggle 20 high in the content's middle, so rows start 5 above the content's bottom).
    struct Parts
    {
        UI::RectTransform* canvas = nullptr;
        UI::RectTransform* root = nullptr;
        // This one, content and item stay null when Build is called without a template.
        UI::RectTransform* templateRect = nullptr;
        UI::RectTransform* content = nullptr;
        UI::RectTransform* item = nullptr;
        VelmoEngine_UI_Dropdown* dropdown = nullptr;
    };
    // Only the dropdown moves with y, the canvas does not. At y = 0 the dropdown spans -15 to 15
    // and the template -17 down to -167, inside the canvas bottom at -200.
    Parts Build(float y = 0.0f, bool withTemplate = true)
    {
        Parts parts;
        parts.canvas = Rect("Canvas", nullptr, Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(400, 400));
        UI::Canvas* canvas = AddNative<UI::Canvas>(*parts.canvas->GetGameObject());
        canvas->AssignStoredRenderMode(UI::kCanvasWorldSpace);
        parts.root = Rect("Dropdown", parts.canvas, Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(160, 30), Vector2f(0, y));
        AddNative<UI::CanvasRenderer>(*parts.root->GetGameObject());
        Attach(*parts.root->GetGameObject(), "UiTestGraphic");
        if (withTemplate)
        {
            // Anchored to the dropdown's bottom edge with the pivot at its own top, so the
            // position -2 leaves a gap of 2 below the dropdown.
            parts.templateRect = Rect("Template", parts.root, Vector2f(0, 0), Vector2f(1, 0), Vector2f(0.5f, 1), Vector2f(0, 150), Vector2f(0, -2));
            parts.content = Rect("Content", parts.templateRect, Vector2f(0, 1), Vector2f(1, 1), Vector2f(0.5f, 1), Vector2f(0, 30));
            parts.item = Rect("Item", parts.content, Vector2f(0, 0.5f), Vector2f(1, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(0, 20));
            // The template check demands a toggle below the template root; without this one Show
            // would log a fault and open nothing.
            Attach(*parts.item->GetGameObject(), "Toggle", "VelmoEngine.UI");
        }
        ZiviDozavadod* behaviour = Attach(*parts.root->GetGameObject(), "Dropdown", "VelmoEngine.UI");
        parts.dropdown = Managed<VelmoEngine_UI_Dropdown>(behaviour);
        // The template is set while the canvas is still inactive, so the dropdown already has it
        // when the activation below wakes the hierarchy.
        if (withTemplate)
            VelmoEngine_UI_Dropdown_set_template(parts.dropdown, ManagedRect(parts.templateRect), nullptr);
        parts.canvas->GetGameObject()->Activate();
        return parts;
    }
    // Appends to the options already there. A null text makes an option without text, which the
    // row naming test relies on.
    static void AddTexts(VelmoEngine_UI_Dropdown* dropdown, std::initializer_list<const char*> texts)
    {
        const auto klass = ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "DropdownOption");
        // A list of any reference type is handled through the shared List of Object code, hence
        // the cast here and the one in Rows.
        auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(VelmoEngine_UI_Dropdown_get_options(dropdown, nullptr));
        for (const char* text : texts)
        {
            auto* option = corvan::vm::NewObject<VelmoEngine_UI_DropdownOption>(klass);
            // NewObject only allocates; the managed constructor has to be called explicitly.
            VelmoEngine_UI_DropdownOption_ctor_Text(option, text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr, nullptr);
            System_Collections_Generic_List_1_Object_Add(list, &option->object, nullptr);
        }
        // The options were added straight to the list, behind the dropdown's back, so the caption
        // has to be refreshed by hand.
        VelmoEngine_UI_Dropdown_RefreshCaption(dropdown, nullptr);
    }
    // From here on a raised value adds "d" and the index to the trace, as in "d 2". Values set
    // before this call leave no entry, so tests call it after preparing the dropdown.
    static void Listen(VelmoEngine_UI_Dropdown* dropdown) { GameTests_Scenes_UiControlListener_ListenToDropdown(dropdown, corvan::vm::NewStringFromUtf8("d"), nullptr); }
    // Copies and empties the trace, so each call returns just what was raised since the one
    // before.
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }
    static std::string NameOf(void* object)
    {
        ManagedStringHeader* name = VelmoEngine_Object_get_name(static_cast<VelmoEngine_Object*>(object), nullptr);
        return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string();
    }
    static VelmoEngine_Component* Component(GameObject* go, const char* namespaze, const char* name)
    {
        return VelmoEngine_GameObject_GetComponent(GameObjectWrapper(go), reinterpret_cast<System_Type*>(TypeOf(namespaze, name)), nullptr);
    }
    // Asks the engine whether the object still exists. A plain null test is not enough: a pointer
    // kept by a test stays non-null after the object behind it is destroyed.
    static bool Alive(void* object) { return VelmoEngine_Object_op_Implicit(static_cast<VelmoEngine_Object*>(object), nullptr); }
    // Reads the rows of the list now open, in option order. The pointers belong to that list, so
    // fetch them again after the next Show.
    static std::vector<VelmoEngine_UI_DropdownItemView*> Rows(VelmoEngine_UI_Dropdown* dropdown)
    {
        std::vector<VelmoEngine_UI_DropdownItemView*> rows;
        System_Collections_Generic_List_1_Object* items = dropdown->m_Items;
        for (int32_t i = 0; i < items->_size; ++i)
            rows.push_back(reinterpret_cast<VelmoEngine_UI_DropdownItemView*>(System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr)));
        return rows;
    }
    // Makes the event system on first use and returns the same one afterwards. Tests that look at
    // the selection call it before opening the list, so that there is a system to hold the
    // selection.
    VelmoEngine_EventSystems_EventSystem* EventSystem()
    {
        if (events == nullptr)
        {
            GameObject* go = Node("Events");
            ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
            go->Activate();
            events = Managed<VelmoEngine_EventSystems_EventSystem>(system);
        }
        return events;
    }
    // A left click record to hand directly to an OnClick method; no raycast or input module takes
    // part.
    static VelmoEngine_EventSystems_PointerEventData* Click()
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
        return record;
    }
    // Frames of 0.02 s of unscaled time.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Null at the start of every test, since gtest constructs a new fixture object for each one.
    VelmoEngine_EventSystems_EventSystem* events = nullptr;
};

TEST_F(UiDropdownTest, TheIndexIsClampedAfterTheEqualityTestAndRaisesOnlyWhenSet)
{
    // One dropdown goes through all the cases, so their order matters: the index stored by one
    // case is the starting point of the next, the first starting from 0.
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a", "b", "c"});
    Listen(parts.dropdown);
    struct Case
    {
        int32_t input, stored;
        Trace raised;
    };
    const Case cases[] = {
        {5, 2, {"d 2"}},  // past the end: the last option
        {2, 2, {}},       // the same index again
        {-4, 0, {"d 0"}}, // below the start: the first
        {-4, 0, {"d 0"}}, // -4 differs from 0 before the clamp, so it raises again
        {0, 0, {}},
        {1, 1, {"d 1"}},
    };
    for (const Case& c : cases)
    {
        VelmoEngine_UI_Dropdown_set_value(parts.dropdown, c.input, nullptr);
        EXPECT_EQ(VelmoEngine_UI_Dropdown_get_value(parts.dropdown, nullptr), c.stored) << c.input;
        EXPECT_EQ(Take(), c.raised) << c.input;
    }
    VelmoEngine_UI_Dropdown_ClearOptions(parts.dropdown, nullptr);
    EXPECT_EQ(VelmoEngine_UI_Dropdown_get_value(parts.dropdown, nullptr), 1) << "emptying the options keeps the index";
    // 0 differs from the stored 1, so the equality test alone would let it through; it is the
    // empty option list that stops it.
    VelmoEngine_UI_Dropdown_set_value(parts.dropdown, 0, nullptr);
    EXPECT_EQ(VelmoEngine_UI_Dropdown_get_value(parts.dropdown, nullptr), 1) << "without options a value changes nothing";
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiDropdownTest, EachTemplateFaultIsLoggedWithTheTemplateAndKeepsTheListClosed)
{
    struct Case
    {
        const char* what;
        const char* logged;
        std::function<void(Parts&)> spoil;
    };
    const Case cases[] = {
        {"no template", "has no template", [](Parts& p) { p.dropdown->m_Template = nullptr; }},
        {"the toggle on the template root", "needs a Toggle",
         [this](Parts& p) {
             // Destroying Content takes Item and its toggle with it, so the toggle attached next
             // to the template root is the only one left.
             DestroyGameObjectHierarchy(*p.content->GetGameObject());
             Attach(*p.templateRect->GetGameObject(), "Toggle", "VelmoEngine.UI");
         }},
        {"an item text outside the item", "item text must be",
         [this](Parts& p) {
             // Stray lies inside the template but beside Content, so it is not a descendant of
             // Item, which is what this fault is about.
             UI::RectTransform* outside = Rect("Stray", p.templateRect, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0.5f, 0.5f), Vector2f(0, 0));
             AddNative<UI::CanvasRenderer>(*outside->GetGameObject());
             p.dropdown->m_ItemText = Managed<VelmoEngine_UI_Text>(Attach(*outside->GetGameObject(), "Text", "VelmoEngine.UI"));
         }},
        {"an item image outside the item", "item image must be",
         [this](Parts& p) {
             UI::RectTransform* outside = Rect("Stray", p.templateRect, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0.5f, 0.5f), Vector2f(0, 0));
             AddNative<UI::CanvasRenderer>(*outside->GetGameObject());
             p.dropdown->m_ItemImage = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*outside->GetGameObject(), "ImageGraphic", "VelmoEngine.UI"));
         }},
    };
    for (const Case& c : cases)
    {
        Parts parts = Build();
        AddTexts(parts.dropdown, {"a"});
        c.spoil(parts);
        // The second attempt shows that a failed check is not remembered as done: the template is
        // still not valid, so Show checks and logs again.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // A new capture per attempt, so the second cannot be satisfied by the first one's
            // entry.
            CapturedLog log;
            VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
            const CapturedLog::Entry* entry = FindLogged(log, c.logged);
            ASSERT_NE(entry, nullptr) << c.what << ", attempt " << attempt;
            // Without a template there is nothing else to name, so that message names the
            // dropdown. The std::string makes this a comparison of text, not of pointers.
            const std::string named = c.logged == std::string("has no template") ? "Dropdown" : "Template";
            EXPECT_NE(entry->message.find(named), std::string::npos) << c.what << ": " << entry->message;
        }
        EXPECT_EQ(parts.dropdown->m_ListObject, nullptr) << c.what;
        EXPECT_FALSE(parts.dropdown->m_TemplateValid) << c.what;
        // In the first case the dropdown no longer refers to the template, so the check has
        // nothing to deactivate.
        if (c.logged != std::string("has no template"))
        {
            EXPECT_FALSE(parts.templateRect->GetGameObject()->IsSelfActive()) << c.what << ": the template is left inactive";
        }
    }
}

TEST_F(UiDropdownTest, APassedTemplateDrawsAboveTheRestTakesRaycastsAndFadesAndStaysInactive)
{
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a"});
    // Runs the check alone, without opening a list. Build puts no canvas, group, raycaster or item
    // view on these objects, so those found below were added by the check.
    VelmoEngine_UI_Dropdown_ValidateTemplate(parts.dropdown, nullptr);
    ASSERT_TRUE(parts.dropdown->m_TemplateValid);
    GameObject* templateObject = parts.templateRect->GetGameObject();
    EXPECT_FALSE(templateObject->IsSelfActive());
    auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(Component(templateObject, "VelmoEngine", "Canvas"));
    ASSERT_TRUE(Alive(canvas));
    // A nested canvas uses its own sorting order only while it overrides sorting, so the order
    // 30000 depends on this flag.
    EXPECT_TRUE(VelmoEngine_Canvas_get_overrideSorting(canvas, nullptr));
    EXPECT_EQ(VelmoEngine_Canvas_get_sortingOrder(canvas, nullptr), 30000);
    EXPECT_TRUE(Alive(Component(templateObject, "VelmoEngine", "CanvasGroup")));
    EXPECT_TRUE(Alive(Component(templateObject, "VelmoEngine.UI", "GraphicRaycaster")));
    auto* view = Component(parts.item->GetGameObject(), "VelmoEngine.UI", "DropdownItemView");
    ASSERT_TRUE(Alive(view));
    EXPECT_EQ(reinterpret_cast<VelmoEngine_UI_DropdownItemView*>(view)->m_RectTransform, ManagedRect(parts.item));
}

TEST_F(UiDropdownTest, TheOpenListHasOneNamedRowPerOptionTheChosenOneOnSelectedAndChained)
{
    EventSystem();
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a", "b", nullptr});
    // Chosen before Listen, so the trace stays empty and the last check of the test can prove that
    // opening raises nothing.
    VelmoEngine_UI_Dropdown_set_value(parts.dropdown, 1, nullptr);
    Listen(parts.dropdown);
    VelmoEngine_UI_Dropdown_OnClick(parts.dropdown, Click(), nullptr);
    ASSERT_TRUE(Alive(parts.dropdown->m_ListObject));
    EXPECT_TRUE(Alive(parts.dropdown->m_Blocker));
    const auto rows = Rows(parts.dropdown);
    ASSERT_EQ(rows.size(), 3u);
    // The third option has no text, so its name ends after the index, without a colon.
    const char* names[] = {"Item 0: a", "Item 1: b", "Item 2"};
    for (size_t j = 0; j < rows.size(); ++j)
    {
        EXPECT_EQ(NameOf(VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(rows[j]), nullptr)), names[j]);
        EXPECT_EQ(rows[j]->m_Toggle->m_IsOn, j == 1) << j;
    }
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_selectedObject(EventSystem(), nullptr),
              VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(rows[1]), nullptr));
    auto nav = [](VelmoEngine_UI_DropdownItemView* row) { return VelmoEngine_UI_Selectable_get_navigation(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(row->m_Toggle), nullptr); };
    auto selectable = [](VelmoEngine_UI_DropdownItemView* row) { return corvan::vm::AsBase<VelmoEngine_UI_Selectable>(row->m_Toggle); };
    EXPECT_EQ(nav(rows[0]).m_Mode, VelmoEngine_UI_NavigationMode_Explicit);
    // Down and right both lead to the next row, up and left to the previous one.
    EXPECT_EQ(nav(rows[0]).m_SelectOnDown, selectable(rows[1]));
    EXPECT_EQ(nav(rows[0]).m_SelectOnRight, selectable(rows[1]));
    EXPECT_EQ(nav(rows[1]).m_SelectOnUp, selectable(rows[0]));
    EXPECT_EQ(nav(rows[1]).m_SelectOnLeft, selectable(rows[0]));
    EXPECT_EQ(nav(rows[2]).m_SelectOnUp, selectable(rows[1]));
    EXPECT_EQ(nav(rows[0]).m_SelectOnUp, nullptr) << "the first row has nothing above it";
    // Rows 20 high from 5 above the content's bottom, the first on top; the content fits them.
    const float expected[] = {55, 35, 15};
    for (size_t j = 0; j < rows.size(); ++j)
    {
        VelmoEngine_Vector2 at = VelmoEngine_RectTransform_get_anchoredPosition(rows[j]->m_RectTransform, nullptr);
        EXPECT_FLOAT_EQ(at.y, expected[j]) << j;
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_rect(rows[j]->m_RectTransform, nullptr).m_Height, 20.0f) << j;
    }
    EXPECT_TRUE(Take().empty()) << "opening raises no value";
}

TEST_F(UiDropdownTest, AListThatWouldLeaveTheCanvasBottomOpensUpwards)
{
    struct Case
    {
        float y;
        bool mirrored;
    };
    // The shrunk list is 70 high. At y = 0 it runs from -17 to -87 and fits; at y = -170 it would
    // run from -187 to -257, past the canvas bottom at -200, so it is flipped to span -153 to -83.
    for (const Case c : {Case{0.0f, false}, Case{-170.0f, true}})
    {
        Parts parts = Build(c.y);
        AddTexts(parts.dropdown, {"a", "b", "c"});
        VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
        ASSERT_TRUE(Alive(parts.dropdown->m_ListObject)) << c.y;
        auto* list = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_GameObject_get_transform(parts.dropdown->m_ListObject, nullptr));
        // Flipping swaps pivot and anchor from bottom-hung to top-standing and negates the offset,
        // so the gap of 2 is kept on the other side.
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_pivot(list, nullptr).y, c.mirrored ? 0.0f : 1.0f) << c.y;
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchorMin(list, nullptr).y, c.mirrored ? 1.0f : 0.0f) << c.y;
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchoredPosition(list, nullptr).y, c.mirrored ? 2.0f : -2.0f) << c.y;
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_pivot(list, nullptr).x, 0.5f) << "the list fits across: " << c.y;
        // Three rows of 20 plus the item's margins of 5 above and below make 70, less than the
        // template's 150.
        EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_rect(list, nullptr).m_Height, 70.0f) << "the list shrinks to its rows";
    }
}

TEST_F(UiDropdownTest, TheBlockerClosesTheListWithoutAChangeAndShowWaitsUntilItIsGone)
{
    EventSystem();
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a", "b", "c"});
    Listen(parts.dropdown);
    VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
    // Kept because the dropdown clears its own field later, and the test must still ask whether
    // this very object is gone.
    VelmoEngine_GameObject* list = parts.dropdown->m_ListObject;
    ASSERT_TRUE(Alive(list));
    Frames(10);
    auto* blocker = reinterpret_cast<VelmoEngine_UI_Button*>(
        VelmoEngine_GameObject_GetComponent(parts.dropdown->m_Blocker, reinterpret_cast<System_Type*>(TypeOf("VelmoEngine.UI", "Button")), nullptr));
    ASSERT_TRUE(Alive(blocker));
    // Its graphic is drawn and hit through a canvas renderer of its own: without one every raycast over the canvas
    // raised while the list was open.
    EXPECT_TRUE(Alive(VelmoEngine_GameObject_GetComponent(parts.dropdown->m_Blocker, reinterpret_cast<System_Type*>(TypeOf("VelmoEngine", "CanvasRenderer")), nullptr)));
    VelmoEngine_UI_Button_OnClick(blocker, Click(), nullptr);
    // The two halves close at different times: the blocker is dropped at once, while the list
    // remains until its fade is over.
    EXPECT_EQ(parts.dropdown->m_Blocker, nullptr);
    EXPECT_EQ(parts.dropdown->m_ListObject, list) << "closing: the list fades out first";
    VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
    EXPECT_EQ(parts.dropdown->m_ListObject, list) << "Show while closing does nothing";
    EXPECT_EQ(parts.dropdown->m_Blocker, nullptr);
    // 0.2 s, enough to pass the 0.15 s after which the list is destroyed.
    Frames(10);
    EXPECT_FALSE(Alive(list)) << "gone 0.15 s after the close";
    EXPECT_EQ(parts.dropdown->m_ListObject, nullptr);
    EXPECT_TRUE(Take().empty()) << "the blocker changes no value";
    EXPECT_EQ(VelmoEngine_UI_Dropdown_get_value(parts.dropdown, nullptr), 0);
    VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
    EXPECT_TRUE(Alive(parts.dropdown->m_ListObject)) << "opens again once the list is gone";
}

TEST_F(UiDropdownTest, ChoosingARowSetsTheValueOnceAndClosesTheList)
{
    EventSystem();
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a", "b", "c"});
    Listen(parts.dropdown);
    struct Case
    {
        int row;
        Trace raised;
    };
    // The value carries over from case to case: 0 to 2 raises, 2 to 2 raises nothing yet still
    // closes the list, and 2 to 0 raises again.
    for (const Case& c : {Case{2, {"d 2"}}, Case{2, {}}, Case{0, {"d 0"}}})
    {
        VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
        ASSERT_TRUE(Alive(parts.dropdown->m_ListObject)) << c.row;
        Frames(10);
        // Rows is called inside the loop because every Show builds new rows.
        VelmoEngine_UI_Toggle_OnClick(Rows(parts.dropdown)[c.row]->m_Toggle, Click(), nullptr);
        EXPECT_EQ(VelmoEngine_UI_Dropdown_get_value(parts.dropdown, nullptr), c.row);
        EXPECT_EQ(Take(), c.raised) << c.row;
        EXPECT_EQ(parts.dropdown->m_Blocker, nullptr) << c.row;
        // The fade has to finish before the next case, since Show does nothing while a list is
        // still closing.
        Frames(10);
        EXPECT_EQ(parts.dropdown->m_ListObject, nullptr) << c.row;
    }
}

TEST_F(UiDropdownTest, ADropdownSwitchedOffWhileClosingDropsItsListAtOnceAndOpensAgain)
{
    Parts parts = Build();
    AddTexts(parts.dropdown, {"a", "b"});
    VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
    VelmoEngine_GameObject* list = parts.dropdown->m_ListObject;
    ASSERT_TRUE(Alive(list));
    VelmoEngine_UI_Dropdown_Hide(parts.dropdown, nullptr);
    // Switched off before any frame has run, so the fade cannot have ended by itself; the
    // reference must be dropped by the switching off.
    parts.root->GetGameObject()->SetActive(false);
    EXPECT_EQ(parts.dropdown->m_ListObject, nullptr);
    // The field is cleared immediately, but the list object is checked only after a frame has
    // given its destruction time to happen.
    Frame();
    EXPECT_FALSE(Alive(list));
    parts.root->GetGameObject()->SetActive(true);
    // If the closing state had survived the switching off, this Show would be ignored as in the
    // blocker test.
    VelmoEngine_UI_Dropdown_Show(parts.dropdown, nullptr);
    EXPECT_TRUE(Alive(parts.dropdown->m_ListObject));
    EXPECT_TRUE(Alive(parts.dropdown->m_Blocker));
}
} // namespace
} // namespace game_scene_tests

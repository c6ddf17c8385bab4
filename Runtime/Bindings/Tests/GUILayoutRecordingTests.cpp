// Automatic layout's recording and replay: the layout event records rows, columns, entries and spaces, the events
// after it get the placed rects back in the same order, and misuse (an end without its begin, another branch, more
// entries than recorded, a wrong hint type, a class that is no stack) raises and leaves the next pass to lay out
// afresh.
#include "Runtime/Bindings/Tests/ManagedGuiTesting.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kLayout = 8;
constexpr int32_t kRepaint = 7;
constexpr int32_t kUsed = 12;
constexpr int32_t kRecordingOwner = 4100;

using Script = std::function<void(std::vector<VelmoEngine_Rect>&)>;

class GUILayoutRecordingTest : public ManagedGuiTest
{
protected:
    void SetUp() override
    {
        ManagedGuiTest::SetUp();
        GetGuiDisplayState(0)->BeginOnGUI(m_Ids);
    }
    void TearDown() override
    {
        GetGuiDisplayState(0)->EndOnGUI();
        ManagedGuiTest::TearDown();
    }
    static void SetEventType(int32_t type)
    {
        VelmoEngine_Event_set_type(VelmoEngine_Event_get_current(nullptr), static_cast<VelmoEngine_EventType>(type), nullptr);
    }
    static VelmoEngine_GUIStyle* Fixed()
    {
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        VelmoEngine_GUIStyle_set_stretchWidth(style, false, nullptr);
        VelmoEngine_GUIStyle_set_stretchHeight(style, false, nullptr);
        return style;
    }
    static System_Type* TypeOf(const char* name)
    {
        return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(FindEngineClassByName(name)->byval_arg));
    }
    static VelmoEngine_GUILayoutCache* Active()
    {
        // Any call of the utility has run its type initializer by the time this is read.
        VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, false, nullptr);
        return reinterpret_cast<VelmoEngine_GUILayoutUtility_StaticFields*>(FindEngineClassByName("GUILayoutUtility")->static_data)->activeCache;
    }
    static int32_t Count(VelmoEngine_GUILayoutStack* stack)
    {
        return System_Collections_Generic_List_1_Object_get_Count(reinterpret_cast<System_Collections_Generic_List_1_Object*>(stack->items), nullptr);
    }
    static void Entry(std::vector<VelmoEngine_Rect>& rects, float width, float height, ManagedArrayHeader* hints = nullptr)
    {
        rects.push_back(VelmoEngine_GUILayoutUtility_ReserveFixedRect(width, height, Fixed(), hints, nullptr));
    }
    // One event of a behaviour with automatic layout: the layout event ends by placing its top stack in 200 x 100.
    static std::vector<VelmoEngine_Rect> Pass(int32_t type, const Script& script)
    {
        SetEventType(type);
        VelmoEngine_GUILayoutUtility_BeginLayout(kRecordingOwner, nullptr);
        std::vector<VelmoEngine_Rect> rects;
        script(rects);
        if (type == kLayout)
        {
            auto* top = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(Active()->topStack);
            VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(top);
            VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(top, 0.0f, 200.0f);
            VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(top);
            VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(top, 0.0f, 100.0f);
        }
        return rects;
    }
    static ManagedArrayHeader* IntWidthHint()
    {
        ManagedArrayHeader* array = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUILayoutHint"), 1), 1);
        int32_t three = 3;
        auto* hint = reinterpret_cast<VelmoEngine_GUILayoutHint*>(ScriptingObjectNew(FindEngineClassByName("GUILayoutHint")));
        VelmoEngine_GUILayoutHint_ctor(hint, VelmoEngine_GUILayoutHintKind_WidthFixed,
                                       corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &three), nullptr);
        corvan::vm::StoreArrayReference(array, 0, &hint->object);
        return array;
    }

    // A column holding an entry, a space and a row of two entries with a space between them.
    static void Panel(std::vector<VelmoEngine_Rect>& rects)
    {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        Entry(rects, 40, 20);
        VelmoEngine_GUIAutoLayout_AddSpace(10, nullptr);
        VelmoEngine_GUIAutoLayout_BeginRow(nullptr, nullptr);
        Entry(rects, 30, 5);
        VelmoEngine_GUIAutoLayout_AddSpace(7, nullptr);
        Entry(rects, 25, 6);
        VelmoEngine_GUIAutoLayout_EndRow(nullptr);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    }

    GuiControlIdList m_Ids;
};

TEST_F(GUILayoutRecordingTest, TheLayoutEventRecordsAndLaterEventsGetThePlacedRectsInOrder)
{
    const std::vector<VelmoEngine_Rect> recorded = Pass(kLayout, Panel);
    ASSERT_EQ(recorded.size(), 3u);
    for (const VelmoEngine_Rect& r : recorded)
        EXPECT_TRUE(r.m_XMin == 0 && r.m_YMin == 0 && r.m_Width == 1 && r.m_Height == 1) << "placeholders while recording";

    struct Expected
    {
        float x, y, width, height;
    } const kRects[] = {
        {0, 0, 40, 20},   // the column's first entry
        {0, 30, 30, 5},   // the row after the 10-pixel space
        {37, 30, 25, 6},  // beside the 7-pixel space
    };
    for (int32_t event : {kRepaint, int32_t(VelmoEngine_EventType_MouseDown)})
    {
        // The dispatcher runs a layout event before every event; the replay reads what that one recorded.
        if (event != kRepaint)
            Pass(kLayout, Panel);
        const std::vector<VelmoEngine_Rect> replayed = Pass(event, Panel);
        ASSERT_EQ(replayed.size(), std::size(kRects));
        for (size_t i = 0; i < replayed.size(); ++i)
        {
            EXPECT_EQ(replayed[i].m_XMin, kRects[i].x) << "event " << event << " entry " << i;
            EXPECT_EQ(replayed[i].m_YMin, kRects[i].y) << "event " << event << " entry " << i;
            EXPECT_EQ(replayed[i].m_Width, kRects[i].width) << "event " << event << " entry " << i;
            EXPECT_EQ(replayed[i].m_Height, kRects[i].height) << "event " << event << " entry " << i;
        }
    }

    // Behaviours and windows keep caches of their own; one id always gets the same cache.
    VelmoEngine_GUILayoutCache* behaviour = VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, false, nullptr);
    EXPECT_EQ(VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, false, nullptr), behaviour);
    EXPECT_NE(VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, true, nullptr), behaviour);
}

TEST_F(GUILayoutRecordingTest, TheUsedEventRecordsNoEntryButBeginsANewStack)
{
    Pass(kLayout, Panel);
    VelmoEngine_GUILayoutStack* top = Active()->topStack;
    const int32_t before = Count(top);
    SetEventType(kUsed);
    const VelmoEngine_Rect placeholder = VelmoEngine_GUILayoutUtility_ReserveFixedRect(40, 20, Fixed(), nullptr, nullptr);
    EXPECT_TRUE(placeholder.m_XMin == 0 && placeholder.m_YMin == 0 && placeholder.m_Width == 1 && placeholder.m_Height == 1);
    EXPECT_EQ(Count(top), before);
    VelmoEngine_GUIAutoLayout_BeginRow(nullptr, nullptr);
    EXPECT_EQ(Count(top), before + 1) << "a stack is appended as on the layout event";
    VelmoEngine_GUIAutoLayout_EndRow(nullptr);
}

// Each misuse raises the managed exception named; the next layout event then records afresh and replays soundly.
TEST_F(GUILayoutRecordingTest, MisuseRaisesAndTheNextPassLaysOutAfresh)
{
    const Script one = [](std::vector<VelmoEngine_Rect>& rects) {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        Entry(rects, 10, 10);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    const Script two = [](std::vector<VelmoEngine_Rect>& rects) {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        Entry(rects, 10, 10);
        Entry(rects, 10, 10);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    const Script entryFirst = [](std::vector<VelmoEngine_Rect>& rects) {
        Entry(rects, 10, 10);
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    const Script columnFirst = [](std::vector<VelmoEngine_Rect>& rects) {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
        Entry(rects, 10, 10);
    };
    const Script endEntry = [](std::vector<VelmoEngine_Rect>& rects) {
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
        Entry(rects, 10, 10);
    };
    const Script endEnd = [](std::vector<VelmoEngine_Rect>&) {
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    const Script wrongHint = [](std::vector<VelmoEngine_Rect>& rects) { Entry(rects, 10, 10, IntWidthHint()); };
    const Script notAStack = [](std::vector<VelmoEngine_Rect>&) {
        VelmoEngine_GUILayoutUtility_BeginStack(Fixed(), nullptr, TypeOf("GUIStyle"), nullptr);
    };
    struct Case
    {
        const char* what;
        Script layout;  // null: the misuse happens on the layout event itself
        Script other;
        const char* raised;
    } const kCases[] = {
        {"more entries than recorded", one, two, "ArgumentException: Layout replay asked for"},
        {"a begin where an entry was recorded", entryFirst, columnFirst, "ArgumentException: The GUI code took another branch"},
        {"an entry after the last end", nullptr, endEntry, "NullReferenceException"},
        {"an end without its begin", nullptr, endEnd, "InvalidOperationException"},
        {"a width hint holding an int", nullptr, wrongHint, "InvalidCastException"},
        {"a class that is no layout stack", nullptr, notAStack, "ArgumentException: A layout stack can only be made"},
    };
    for (const Case& c : kCases)
    {
        std::string raised;
        if (c.layout)
        {
            Pass(kLayout, c.layout);
            raised = Raised([&] { Pass(kRepaint, c.other); });
        }
        else
            raised = Raised([&] { Pass(kLayout, c.other); });
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.what << ": " << raised;

        Pass(kLayout, Panel);
        const std::vector<VelmoEngine_Rect> replayed = Pass(kRepaint, Panel);
        ASSERT_EQ(replayed.size(), 3u) << c.what;
        EXPECT_EQ(replayed[2].m_XMin, 37.0f) << c.what << ": laid out afresh";
        EXPECT_EQ(replayed[2].m_YMin, 30.0f) << c.what << ": laid out afresh";
    }
}
}  // namespace

namespace
{
// A flexible space stretches with 10000 units against an ordinary stretching control's 1, so in a 200-wide row it
// takes 10000 / 10001 of what is left: the stretching entry's share rounds to nothing.
TEST_F(GUILayoutRecordingTest, AFlexibleSpaceTakesTenThousandOfTenThousandAndOneShares)
{
    enum Part { Flexible, Stretching, Fixed20 };
    struct Case
    {
        const char* what;
        std::vector<Part> parts;
        float x, width;  // the one entry's placed rect
    } const kCases[] = {
        {"flexible space, then a stretching entry", {Flexible, Stretching}, 200, 0},
        {"a stretching entry, then flexible space", {Stretching, Flexible}, 0, 0},
        {"two flexible spaces, then a fixed entry", {Flexible, Flexible, Fixed20}, 180, 20},
        {"a fixed entry between flexible spaces", {Flexible, Fixed20, Flexible}, 90, 20},
    };
    for (const Case& c : kCases)
    {
        const Script row = [&](std::vector<VelmoEngine_Rect>& rects) {
            VelmoEngine_GUIAutoLayout_BeginRow(nullptr, nullptr);
            for (Part part : c.parts)
            {
                if (part == Flexible)
                    VelmoEngine_GUIAutoLayout_AddFlexibleSpace(nullptr);
                else if (part == Fixed20)
                    Entry(rects, 20, 10);
                else
                {
                    VelmoEngine_GUIStyle* stretching = Fixed();
                    VelmoEngine_GUIStyle_set_stretchWidth(stretching, true, nullptr);
                    rects.push_back(VelmoEngine_GUILayoutUtility_ReserveFixedRect(0, 10, stretching, nullptr, nullptr));
                }
            }
            VelmoEngine_GUIAutoLayout_EndRow(nullptr);
        };
        Pass(kLayout, row);
        const std::vector<VelmoEngine_Rect> placed = Pass(kRepaint, row);
        ASSERT_EQ(placed.size(), 1u) << c.what;
        EXPECT_EQ(placed[0].m_XMin, c.x) << c.what;
        EXPECT_EQ(placed[0].m_Width, c.width) << c.what;
    }
}

// The pass's own begin and end: BeginGUI with layout starts the owner's record, EndGUI lays it out on the layout event.
TEST_F(GUILayoutRecordingTest, TheGUIPassRecordsOnItsLayoutEventAndReplaysOnTheNext)
{
    for (int32_t layoutType : {1, 2})
    {
        std::vector<VelmoEngine_Rect> rects;
        for (int32_t event : {kLayout, kRepaint})
        {
            rects.clear();
            SetEventType(event);
            VelmoEngine_GUIUtility_BeginGUI(0, kRecordingOwner, 1, nullptr);
            Panel(rects);
            VelmoEngine_GUIUtility_EndGUI(layoutType, nullptr);
        }
        ASSERT_EQ(rects.size(), 3u) << layoutType;
        EXPECT_EQ(rects[1].m_YMin, 30.0f) << layoutType;
        EXPECT_EQ(rects[2].m_YMin, 30.0f) << layoutType;
        EXPECT_EQ(rects[2].m_Height, 6.0f) << layoutType;
    }
}

// Mode 1 lays the top stack out in the screen held to the stack's own maximum; mode 2 in exactly the screen.
TEST_F(GUILayoutRecordingTest, FullScreenLayoutPlacesTheTopStackInExactlyTheScreen)
{
    static const bool installed = InstallPlayerBindings();
    ASSERT_TRUE(installed);
    struct Screen : ScreenManager
    {
        int32_t GetWidth() const override { return 300; }
        int32_t GetHeight() const override { return 170; }
    } screen;
    ScreenManager* previous = GetScreenManagerPointer();
    SetScreenManager(&screen);
    const float screenWidth = 300 / VelmoEngine_GUIUtility_get_pixelsPerPoint(nullptr);
    const float screenHeight = 170 / VelmoEngine_GUIUtility_get_pixelsPerPoint(nullptr);
    struct Case
    {
        int32_t layoutType;
        float width, height;
    } const kCases[] = {{1, 40, 20}, {2, screenWidth, screenHeight}};
    for (const Case& c : kCases)
    {
        SetEventType(kLayout);
        VelmoEngine_GUIUtility_BeginGUI(0, kRecordingOwner, 1, nullptr);
        std::vector<VelmoEngine_Rect> rects;
        Entry(rects, 40, 20);
        VelmoEngine_GUIUtility_EndGUI(c.layoutType, nullptr);
        const VelmoEngine_Rect top = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(Active()->topStack)->rect;
        EXPECT_EQ(top.m_Width, c.width) << c.layoutType;
        EXPECT_EQ(top.m_Height, c.height) << c.layoutType;
    }
    SetScreenManager(previous);
}

// A laid-out control's rect comes from its content's size in its style (a fixed 50 x 20 style here), capped by a
// WidthAtMost hint; on a used event it is the placeholder and nothing is recorded; a laid-out button clicks in the rect
// the layout gave it.
TEST_F(GUILayoutRecordingTest, LaidOutControlsTakeTheirContentsSizeAndClickInTheirPlacedRects)
{
    VelmoEngine_GUIStyle* style = Fixed();
    VelmoEngine_GUIStyle_set_fixedWidth(style, 50, nullptr);
    VelmoEngine_GUIStyle_set_fixedHeight(style, 20, nullptr);
    ManagedArrayHeader* capped = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUILayoutHint"), 1), 1);
    corvan::vm::StoreArrayReference(capped, 0, &VelmoEngine_GUIAutoLayout_MaxWidthHint(30, nullptr)->object);
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(corvan::vm::NewStringFromUtf8("go"), nullptr);
    bool clicked = false;
    bool toggled = false;
    const auto panel = [&](std::vector<VelmoEngine_Rect>& rects) {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        rects.push_back(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, nullptr, nullptr));
        rects.push_back(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, capped, nullptr));
        clicked = VelmoEngine_GUIAutoLayout_LayoutButton_Styled(content, style, nullptr, nullptr) || clicked;
        toggled = VelmoEngine_GUIAutoLayout_LayoutToggle_Styled(toggled, content, style, nullptr, nullptr);
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    Pass(kLayout, panel);
    std::vector<VelmoEngine_Rect> placed = Pass(kRepaint, panel);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].m_Width, 50.0f);
    EXPECT_EQ(placed[0].m_Height, 20.0f);
    EXPECT_EQ(placed[1].m_Width, 30.0f) << "capped by its WidthAtMost hint";
    EXPECT_EQ(placed[1].m_YMin, 20.0f);

    for (const VelmoEngine_Rect& r : Pass(kUsed, panel))
        EXPECT_TRUE(r.m_XMin == 0 && r.m_YMin == 0 && r.m_Width == 1 && r.m_Height == 1) << "placeholders on a used event";

    // The button is the third entry: y 40 .. 60. Every event follows a layout event and starts the pass's control ids
    // afresh, as the dispatcher runs them.
    const auto freshPass = [&](int32_t type, float y = 50) {
        GuiDisplayState& display = *GetGuiDisplayState(0);
        display.EndOnGUI();
        SetTestEvent(display, type, 10, y);
        display.BeginOnGUI(m_Ids);
        return Raised([&] { Pass(type, panel); });
    };
    for (int32_t type : {0, 1})
    {
        EXPECT_EQ(freshPass(kLayout), "");
        EXPECT_EQ(freshPass(type), "") << "event " << type;
    }
    EXPECT_TRUE(clicked) << "pressed and released inside its placed rect";
    EXPECT_FALSE(toggled) << "the toggle below it was not clicked";
    // The toggle is the fourth entry: y 60 .. 80.
    for (int32_t type : {0, 1})
    {
        EXPECT_EQ(freshPass(kLayout, 70), "");
        EXPECT_EQ(freshPass(type, 70), "") << "event " << type;
    }
    EXPECT_TRUE(toggled) << "the laid-out toggle turned on in its placed rect";
}
// A laid-out text field and area reserve one rect each for their text in their style (a fixed 80 x 16 style here)
// and hand back the text they were given when nothing edits it.
TEST_F(GUILayoutRecordingTest, LaidOutTextEntriesReserveTheirRectsAndHandTheirTextBack)
{
    VelmoEngine_GUIStyle* style = Fixed();
    VelmoEngine_GUIStyle_set_fixedWidth(style, 80, nullptr);
    VelmoEngine_GUIStyle_set_fixedHeight(style, 16, nullptr);
    std::string field, area;
    const auto panel = [&](std::vector<VelmoEngine_Rect>&) {
        VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
        field = corvan::vm::StringToUtf8(VelmoEngine_GUIAutoLayout_LayoutTextField(corvan::vm::NewStringFromUtf8("one"), style, nullptr, nullptr));
        area = corvan::vm::StringToUtf8(VelmoEngine_GUIAutoLayout_LayoutTextArea(corvan::vm::NewStringFromUtf8("two\nlines"), style, nullptr, nullptr));
        VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
    };
    EXPECT_EQ(Raised([&] { Pass(kLayout, panel); }), "");
    auto* column = reinterpret_cast<VelmoEngine_GUILayoutStack*>(
        System_Collections_Generic_List_1_Object_get_Item(reinterpret_cast<System_Collections_Generic_List_1_Object*>(Active()->topStack->items), 0, nullptr));
    ASSERT_EQ(Count(column), 2);
    EXPECT_EQ(Raised([&] { Pass(kRepaint, panel); }), "");
    EXPECT_EQ(field, "one");
    EXPECT_EQ(area, "two\nlines");
    auto* second = reinterpret_cast<VelmoEngine_GUILayoutItem*>(
        System_Collections_Generic_List_1_Object_get_Item(reinterpret_cast<System_Collections_Generic_List_1_Object*>(column->items), 1, nullptr));
    EXPECT_EQ(second->rect.m_YMin, 16.0f) << "the area below the field";
    EXPECT_EQ(second->rect.m_Width, 80.0f);
}
}  // namespace

// Windows lay out through their own caches: a plain window's record is a root of the window's forced size at the
// origin; a laid-out window's root (made by the window adapter, as GUIAutoLayout.LayoutWindow makes it) fills the
// window's rect within its hints and gives the window the laid-out rect back. The game's function here is
// GUIUtility's keyboard-control setter, so a window that ran leaves its id as the keyboard control.
TEST_F(GUILayoutRecordingTest, AWindowsRecordIsItsOwnRootAndALaidOutWindowTakesItsLaidOutSize)
{
    const auto delegateOver = [](CorvanObject* target, const char* assembly, const char* space, const char* className, const char* methodName) {
        const AssemblyRecord* record = EmbedApiFindAssembly(EmbedApiDomainGet(), assembly);
        ScriptingClassPtr klass = record != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(record), space, className) : nullptr;
        ScriptingMethodRef method;
        method.method = klass != nullptr ? FindManagedMethodByArgCount(klass, methodName, -1) : nullptr;
        EXPECT_NE(method.method, nullptr) << className << "." << methodName;
        auto* function = reinterpret_cast<VelmoEngine_GUI_WindowFunction*>(
            ScriptingObjectNew(FindManagedClassNested("VelmoEngine.dll", "VelmoEngine", "GUI/WindowFunction")));
        VelmoEngine_GUI_WindowFunction_ctor(function, target, reinterpret_cast<intptr_t>(method.method), nullptr);
        return function;
    };
    VelmoEngine_GUI_WindowFunction* setter = delegateOver(nullptr, "VelmoEngine", "VelmoEngine", "GUIUtility", "Internal_SetKeyboardControl");
    VelmoEngine_GUI_WindowFunction* row = delegateOver(nullptr, "BindingsTests", "BindingsTests", "GUIWindowFixtures", "RowOf120");
    VelmoEngine_GUIStyle* style = Fixed();
    ManagedStringHeader* title = corvan::vm::NewStringFromUtf8("Back");
    ManagedArrayHeader* wide = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUILayoutHint"), 1), 1);
    corvan::vm::StoreArrayReference(wide, 0, &VelmoEngine_GUIAutoLayout_MinWidthHint(150, nullptr)->object);
    auto* adapter = reinterpret_cast<VelmoEngine_GUILayoutWindowAdapter*>(ScriptingObjectNew(FindEngineClassByName("GUILayoutWindowAdapter")));
    const VelmoEngine_Rect laidOutRect{20, 30, 100, 60};
    VelmoEngine_GUILayoutWindowAdapter_ctor(adapter, row, laidOutRect, wide, style, nullptr);
    VelmoEngine_GUI_WindowFunction* laidOut = delegateOver(corvan::vm::AsObject(adapter), "VelmoEngine", "VelmoEngine", "GUILayoutWindowAdapter", "DoWindow");

    GuiDisplayState& display = *GetGuiDisplayState(0);
    const auto windowEvent = [&](int32_t type) {
        display.EndOnGUI();
        SetTestEvent(display, type, 0, 0);
        display.BeginOnGUI(m_Ids);
        VelmoEngine_GUI_Window(5, VelmoEngine_Rect{40, 50, 100, 60}, setter, title, style, nullptr);
        VelmoEngine_GUI_Window(6, laidOutRect, laidOut, title, style, nullptr);
        display.EndOnGUI();
        display.keyboardControl = 0;
        if (type == kLayout)
            RunWindowLayoutPass(display);
        else
            RepaintWindows(display);
        ReleaseWindowHandles(display.windowList);
        display.BeginOnGUI(m_Ids);
    };
    windowEvent(kLayout);
    EXPECT_EQ(display.keyboardControl, 5) << "the plain window's function ran with its id";

    VelmoEngine_GUILayoutStack* plain = VelmoEngine_GUILayoutUtility_SelectCache(5, true, nullptr)->topStack;
    EXPECT_EQ(plain->windowId, 5);
    EXPECT_FALSE(plain->isWindowRoot);
    const VelmoEngine_Rect plainRect = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(plain)->rect;
    EXPECT_EQ(plainRect.m_XMin, 0.0f);
    EXPECT_EQ(plainRect.m_Width, 100.0f) << "the forced width";
    EXPECT_EQ(plainRect.m_Height, 60.0f) << "the forced height";
    EXPECT_EQ(GetWindowRect(display, 5).x, 40.0f) << "a plain window keeps its rect";

    VelmoEngine_GUILayoutStack* root = VelmoEngine_GUILayoutUtility_SelectCache(6, true, nullptr)->topStack;
    EXPECT_TRUE(root->isWindowRoot);
    EXPECT_TRUE(root->originAtZero);
    EXPECT_EQ(root->windowId, 6);
    const VelmoEngine_Rect rootRect = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(root)->rect;
    EXPECT_EQ(rootRect.m_XMin, 20.0f);
    EXPECT_EQ(rootRect.m_YMin, 30.0f);
    EXPECT_EQ(rootRect.m_Width, 150.0f) << "wider than its row: its min width hint";
    ASSERT_EQ(Count(root), 1);
    const GuiRect moved = GetWindowRect(display, 6);
    EXPECT_EQ(moved.x, 20.0f);
    EXPECT_EQ(moved.width, 150.0f) << "the window takes its root's laid-out width";

    // A later event replays the cached records: the caches are not replaced.
    windowEvent(kRepaint);
    EXPECT_EQ(VelmoEngine_GUILayoutUtility_SelectCache(6, true, nullptr)->topStack, root);
    EXPECT_EQ(VelmoEngine_GUILayoutUtility_SelectCache(5, true, nullptr)->topStack, plain);
}

namespace
{
// Draws nothing; keeps the rect of every text drawn (a box's content).
class TextRectRenderer final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(6.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    void DrawText(const GuiRect& rect, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override { textRects.push_back(rect); }
    void SetClipRect(const GuiRect&) override {}
    std::vector<GuiRect> textRects;
};

// A whole GUI pass of the owner: BeginGUI with layout, the script, EndGUI (which lays out the top and the fixed areas
// on the layout event).
std::vector<VelmoEngine_Rect> GuiPass(int32_t type, const std::function<void(std::vector<VelmoEngine_Rect>&)>& script)
{
    VelmoEngine_Event_set_type(VelmoEngine_Event_get_current(nullptr), static_cast<VelmoEngine_EventType>(type), nullptr);
    VelmoEngine_GUIUtility_BeginGUI(0, kRecordingOwner, 1, nullptr);
    std::vector<VelmoEngine_Rect> rects;
    script(rects);
    VelmoEngine_GUIUtility_EndGUI(1, nullptr);
    return rects;
}

// A fixed area is exactly its rect wherever the top stack places its own entries; its children are placed from 0
// inside it, and its clip group is popped by its end on every event, the used one too.
TEST_F(GUILayoutRecordingTest, AFixedAreaIsExactlyItsRectAndPlacesItsChildrenFromZero)
{
    const VelmoEngine_Rect area{50, 60, 80, 40};
    const auto script = [&](std::vector<VelmoEngine_Rect>& rects) {
        Entry(rects, 40, 20);
        VelmoEngine_GUIAutoLayout_BeginFixedArea(area, nullptr);
        Entry(rects, 30, 10);
        VelmoEngine_GUIAutoLayout_AddSpace(5, nullptr);
        Entry(rects, 20, 10);
        VelmoEngine_GUIAutoLayout_EndFixedArea(nullptr);
        Entry(rects, 25, 6);
    };
    GuiPass(kLayout, script);
    VelmoEngine_GUILayoutCache* cache = VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, false, nullptr);
    ASSERT_EQ(Count(cache->floatingStacks), 1) << "the area is a floating stack, not an entry of the top";
    EXPECT_EQ(Count(cache->topStack), 2);
    auto* areaStack = reinterpret_cast<VelmoEngine_GUILayoutItem*>(
        System_Collections_Generic_List_1_Object_get_Item(reinterpret_cast<System_Collections_Generic_List_1_Object*>(cache->floatingStacks->items), 0, nullptr));
    EXPECT_EQ(areaStack->rect.m_XMin, 50.0f);
    EXPECT_EQ(areaStack->rect.m_YMin, 60.0f);
    EXPECT_EQ(areaStack->rect.m_Width, 80.0f);
    EXPECT_EQ(areaStack->rect.m_Height, 40.0f);

    struct Expected
    {
        float x, y, width, height;
    } const kRects[] = {{0, 0, 40, 20}, {0, 0, 30, 10}, {0, 15, 20, 10}, {0, 20, 25, 6}};
    GuiDisplayState& display = *GetGuiDisplayState(0);
    const size_t clipDepth = display.clipStack.entries.size();
    const std::vector<VelmoEngine_Rect> placed = GuiPass(kRepaint, script);
    ASSERT_EQ(placed.size(), std::size(kRects));
    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_EQ(placed[i].m_XMin, kRects[i].x) << i;
        EXPECT_EQ(placed[i].m_YMin, kRects[i].y) << i;
        EXPECT_EQ(placed[i].m_Width, kRects[i].width) << i;
        EXPECT_EQ(placed[i].m_Height, kRects[i].height) << i;
    }
    EXPECT_EQ(display.clipStack.entries.size(), clipDepth);

    // A control inside the area that uses the event turns the event type to used before the area ends.
    GuiPass(kLayout, script);
    VelmoEngine_Event_set_type(VelmoEngine_Event_get_current(nullptr), static_cast<VelmoEngine_EventType>(kRepaint), nullptr);
    VelmoEngine_GUIUtility_BeginGUI(0, kRecordingOwner, 1, nullptr);
    std::vector<VelmoEngine_Rect> rects;
    Entry(rects, 40, 20);
    VelmoEngine_GUIAutoLayout_BeginFixedArea(area, nullptr);
    Entry(rects, 30, 10);
    VelmoEngine_Event_Use(VelmoEngine_Event_get_current(nullptr), nullptr);
    VelmoEngine_GUIAutoLayout_EndFixedArea(nullptr);
    EXPECT_EQ(display.clipStack.entries.size(), clipDepth) << "the area's clip is popped on the used event";
    EXPECT_EQ(Active()->topStack, VelmoEngine_GUILayoutUtility_SelectCache(kRecordingOwner, false, nullptr)->topStack) << "the top is open again";
    VelmoEngine_GUIUtility_EndGUI(1, nullptr);

    // An end without its begin raises the class library's empty-stack error after the top was closed.
    const std::string raised = Raised([&] {
        GuiPass(kLayout, [](std::vector<VelmoEngine_Rect>&) {
            VelmoEngine_GUIAutoLayout_EndFixedArea(nullptr);
            VelmoEngine_GUIAutoLayout_EndFixedArea(nullptr);
        });
    });
    EXPECT_EQ(raised.rfind("InvalidOperationException", 0), 0u) << raised;
}

// A styled row or column draws its box (here its content's text) over its placed rect, and its style's padding keeps
// the children in; the hints-only forms draw nothing.
TEST_F(GUILayoutRecordingTest, StyledRowsAndColumnsDrawTheirBoxOverTheirPlacedRect)
{
    TextRectRenderer renderer;
    SetGuiStyleRenderer(&renderer);
    VelmoEngine_GUIStyle* boxed = Fixed();
    auto& record = *reinterpret_cast<GUIStyle*>(boxed->m_Ptr);
    record.padding = RectOffset{4, 4, 3, 3};
    auto* title = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
    VelmoEngine_GUIContent_ctor_Text(title, corvan::vm::NewStringFromUtf8("t"), nullptr);
    struct Case
    {
        const char* what;
        bool vertical, styled;
        float childX, childY;
        size_t texts;
    } const kCases[] = {
        {"a styled row", false, true, 4, 3, 1},
        {"a styled column", true, true, 4, 3, 1},
        {"a plain row", false, false, 0, 0, 0},
        {"a plain column", true, false, 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        const auto script = [&](std::vector<VelmoEngine_Rect>& rects) {
            if (c.styled && c.vertical)
                VelmoEngine_GUIAutoLayout_BeginColumn_Styled(title, boxed, nullptr, nullptr);
            else if (c.styled)
                VelmoEngine_GUIAutoLayout_BeginRow_Styled(title, boxed, nullptr, nullptr);
            else if (c.vertical)
                VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
            else
                VelmoEngine_GUIAutoLayout_BeginRow(nullptr, nullptr);
            Entry(rects, 30, 10);
            Entry(rects, 20, 10);
            if (c.vertical)
                VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
            else
                VelmoEngine_GUIAutoLayout_EndRow(nullptr);
        };
        GuiPass(kLayout, script);
        renderer.textRects.clear();
        const std::vector<VelmoEngine_Rect> placed = GuiPass(kRepaint, script);
        ASSERT_EQ(placed.size(), 2u) << c.what;
        EXPECT_EQ(placed[0].m_XMin, c.childX) << c.what;
        EXPECT_EQ(placed[0].m_YMin, c.childY) << c.what;
        EXPECT_EQ(placed[1].m_XMin, c.childX + (c.vertical ? 0.0f : 30.0f)) << c.what;
        EXPECT_EQ(placed[1].m_YMin, c.childY + (c.vertical ? 10.0f : 0.0f)) << c.what;
        ASSERT_EQ(renderer.textRects.size(), c.texts) << c.what;
        if (c.texts == 1)
        {
            // The box's content lies in the line's rect less the padding: the line starts at the top's origin.
            EXPECT_EQ(renderer.textRects[0].x, 4.0f) << c.what;
            EXPECT_EQ(renderer.textRects[0].y, 3.0f) << c.what;
        }
    }
    SetGuiStyleRenderer(nullptr);
}
}  // namespace

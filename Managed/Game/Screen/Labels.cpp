// Bodies of the level labels (Game.LevelLabelView, Game.LevelTitleView with their mediators) and the tinted graphic
// (Game.TintedGraphicView with its mediator). The two label pairs differ only in their timings (the small label's
// are halved and delayed) and in the alpha they start and return with (the small label is hidden but for its
// highlight; the title shows unless a chosen level is replayed).
#include "Managed/Game/Screen/ScreenViewSupport.h"
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using game::screen::Listen;
using game::screen::ListenBool;
using game::screen::ViewOf;
using game::screen::WithAlpha;

namespace
{
// Keeps the small level label, the level title and a tinted graphic in step with the level
// counter, the palette and a few signals. Each mediator subscribes in OnRegister, sets the first
// appearance itself and then turns later events into calls on its view; OnRemove takes the same
// handlers off. Views fetch their text or graphic in Awake, which must come before any mediator
// call. The two label pairs share the templates and helpers below, so a change there affects both.
// This factor shortens the small label's timings.
constexpr float kHalf = 0.5f;
// The small label's text: this key's translation with the level's 1-based number as its argument, where the game's
// localisation is loaded; elsewhere the view's format.
constexpr char kLevelLabelKey[] = "level_label";

// The format with the level's 1-based number in place of "{0}"; an empty format (or one without the place) shows
// the number alone.
ManagedStringHeader* LevelText(ManagedStringHeader* format, int32_t level)
{
    // Widened before adding, so the highest 32-bit level does not overflow. Level 4 gives "5".
    const std::string number = std::to_string(int64_t(level) + 1);
    std::string text = format != nullptr ? corvan::vm::StringToUtf8(format) : std::string();
    const size_t place = text.find("{0}");
    // The 3 is the length of "{0}", and only its first occurrence is replaced: "Level {0}" with
    // level 4 becomes "Level 5". Without the mark the format's other text is dropped.
    text = place == std::string::npos ? number : text.replace(place, 3, number);
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

VelmoEngine_UI_Graphic* GraphicOf(VelmoEngine_UI_Text* label) { return AsBase<VelmoEngine_UI_Graphic>(CodegenNullCheck(label)); }

template <typename View>
void FetchLabel(View* view, const TypeDescriptor* textType)
{
    // The label is stored before the base Awake runs, so that whatever the base sets off already
    // finds it.
    view->label = game::screen::OwnComponent<VelmoEngine_UI_Text>(view, textType);
    Game_View_Awake(AsBase<Game_View>(view), nullptr);
}

// Instant: at once; else a tween of all four channels over `length`, starting after `delay`.
void ColourLabel(VelmoEngine_UI_Text* label, bool instant, VelmoEngine_Color c, float length, float delay)
{
    VelmoEngine_UI_Graphic* graphic = GraphicOf(label);
    // Length and delay play no part in an instant change.
    if (instant)
        return VelmoEngine_UI_Graphic_set_color_Virtual(graphic, c);
    // All four channels are needed because the mediators show and hide a label through the alpha
    // of the colour they pass; the plain colour tween would leave alpha as it was.
    Game_Tween* tween = Game_GraphicTweens_ColorAndAlpha(graphic, c, length, nullptr);
    if (delay > 0.0f)
        Game_Tween_SetDelay(tween, delay, nullptr);
}

float Timing(int32_t index) { return Game_AnimationTimings_Get(index, nullptr); }

// 0 while a chosen level is replayed, else 1.
float ReplayAlpha(Game_LevelCounter* counter) { return CodegenNullCheck(counter)->overrideActive ? 0.0f : 1.0f; }

// What both label mediators are: the view's label, the counter, the palette and the two signals.
template <typename Mediator>
struct LabelMediator
{
    // Borrowed, not owned: the struct is built on the stack inside one handler and dropped with
    // it. The accessors check their field at each call.
    Mediator* mediator;
    Game_LevelCounter* Counter() const { return CodegenNullCheck(mediator->levelCounter_k__BackingField); }
    Game_PaletteProvider* Palette() const { return CodegenNullCheck(mediator->paletteProvider_k__BackingField); }
};

// OnRegister (add) and OnRemove: the counter's change, highlightSignal and normalSignal, in that order.
template <typename Mediator, typename Uses>
void Subscribe(Mediator* mediator, const Uses& uses, const VmMethodRecord* show, const VmMethodRecord* highlight, const VmMethodRecord* normal,
               bool add)
{
    CorvanObject* self = &CodegenNullCheck(mediator)->object;
    Game_LevelCounter* counter = CodegenNullCheck(mediator->levelCounter_k__BackingField);
    // The mediator keeps no delegate, so one for the same target and method is asked for on adding
    // and on removing. Removal therefore has to match by target and method, and both calls must
    // pass the same method records.
    System_Action* shown = game::board::Handler<System_Action>(uses.Action, self, show);
    if (add)
        game::Subscribe(&counter->changed, shown);
    else
        game::Unsubscribe(&counter->changed, shown);
    Listen(add, mediator->highlightSignal_k__BackingField, uses.Action, self, highlight);
    Listen(add, mediator->normalSignal_k__BackingField, uses.Action, self, normal);
}
} // namespace

void Game_LevelLabelView_Awake(Game_LevelLabelView* receiver, const VmMethodRecord*)
{
    FetchLabel(CodegenNullCheck(receiver), Game_LevelLabelView_Awake_Uses().TextType);
}

void Game_LevelLabelView_SetColour(Game_LevelLabelView* receiver, bool instant, VelmoEngine_Color c, const VmMethodRecord*)
{
    // If timing 0 were 0.4 and timing 1 were 0.6, the tween would wait 0.2 and then run for 0.3.
    ColourLabel(CodegenNullCheck(receiver)->label, instant, c, Timing(1) * kHalf, Timing(0) * kHalf);
}

void Game_LevelLabelView_FadeTo(Game_LevelLabelView* receiver, VelmoEngine_Color c, const VmMethodRecord*)
{
    // Never instant. Both length and delay come from timing 0, so a timing of 0.4 means a wait of
    // 0.2 and a fade of 0.2.
    ColourLabel(CodegenNullCheck(receiver)->label, false, c, Timing(0) * kHalf, Timing(0) * kHalf);
}

// label.text = LocalizationManager.Translate("level_label", 0, number) (with the language's font), or the format's text.
void Game_LevelLabelView_ShowLevel(Game_LevelLabelView* receiver, int32_t level, const VmMethodRecord*)
{
    VelmoEngine_UI_Text* label = CodegenNullCheck(CodegenNullCheck(receiver)->label);
    // The translation takes its argument as an object, so the 1-based number is passed as text,
    // widened first as in LevelText.
    ManagedStringHeader* number = corvan::vm::NewStringFromUtf8(std::to_string(int64_t(level) + 1).c_str());
    ManagedStringHeader* text = game::localisation::TranslateWhereLoaded(kLevelLabelKey, &number->object);
    // Null means there is no translation to use; the view's own format is shown, the font stays
    // and nothing is printed.
    if (text == nullptr)
        return VelmoEngine_UI_Text_set_text_Virtual(label, LevelText(receiver->format, level));
    VelmoEngine_Font* font = Game_LocalizationManager_CurrentFont(nullptr);
    // The font is changed only when there is one and it differs from the label's, which spares a
    // needless set on each level change. It is set before the text, so the new text is not first
    // shown in the old font.
    if (font != nullptr && font != VelmoEngine_UI_Text_get_font(label, nullptr))
        VelmoEngine_UI_Text_set_font(label, font, nullptr);
    VelmoEngine_UI_Text_set_text_Virtual(label, text);
    // A right-to-left text ends with a line break (its lines are put back in order); the printed line does not.
    std::string shown = corvan::vm::StringToUtf8(text);
    // Works on a copy and removes as many line breaks as there are at the end; the label keeps the
    // text as translated.
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(("level label: " + shown).c_str()), nullptr);
}

void Game_LevelTitleView_Awake(Game_LevelTitleView* receiver, const VmMethodRecord*)
{
    FetchLabel(CodegenNullCheck(receiver), Game_LevelTitleView_Awake_Uses().TextType);
}

void Game_LevelTitleView_SetColour(Game_LevelTitleView* receiver, bool instant, VelmoEngine_Color c, const VmMethodRecord*)
{
    // The title uses the full timings, and a delay of 0 means SetDelay is not called at all.
    ColourLabel(CodegenNullCheck(receiver)->label, instant, c, Timing(1), 0.0f);
}

void Game_LevelTitleView_FadeTo(Game_LevelTitleView* receiver, VelmoEngine_Color c, const VmMethodRecord*)
{
    // Timing 0 in full, where the small label takes half of it after a wait.
    ColourLabel(CodegenNullCheck(receiver)->label, false, c, Timing(0), 0.0f);
}

void Game_LevelTitleView_ShowLevel(Game_LevelTitleView* receiver, int32_t level, const VmMethodRecord*)
{
    // The title always takes its text from the view's format; it is neither translated nor printed
    // to the console.
    VelmoEngine_UI_Text_set_text_Virtual(CodegenNullCheck(CodegenNullCheck(receiver)->label), LevelText(receiver->format, level));
}

void Game_LevelLabelMediator_ctor(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// levelCounter.changed += ShowCurrentLevel; highlightSignal.AddListener(Highlight); normalSignal.AddListener(Normal);
// view.SetColour(true, main colour with alpha 0); ShowCurrentLevel();
void Game_LevelLabelMediator_OnRegister(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelLabelMediator_OnRegister_Uses();
    // Subscribing comes first, so a level change after this point is heard; the two calls below
    // cover the state as it is now.
    Subscribe(receiver, uses, uses.LevelLabelMediator_ShowCurrentLevel, uses.LevelLabelMediator_Highlight, uses.LevelLabelMediator_Normal, true);
    const LabelMediator<Game_LevelLabelMediator> m{receiver};
    // Set at once, so the label does not show in its scene colour before it is hidden.
    Game_LevelLabelView_SetColour(ViewOf<Game_LevelLabelView>(receiver), true, WithAlpha(Game_PaletteProvider_GetMainColor(m.Palette(), nullptr), 0.0f), nullptr);
    // The counter's callback tells only of later changes, so the present level has to be shown by
    // hand.
    Game_LevelLabelMediator_ShowCurrentLevel(receiver, nullptr);
}

void Game_LevelLabelMediator_OnRemove(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelLabelMediator_OnRemove_Uses();
    // These must be the same three methods as in OnRegister, or the removed mediator would go on
    // being called.
    Subscribe(receiver, uses, uses.LevelLabelMediator_ShowCurrentLevel, uses.LevelLabelMediator_Highlight, uses.LevelLabelMediator_Normal, false);
}

void Game_LevelLabelMediator_Highlight(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelLabelMediator> m{CodegenNullCheck(receiver)};
    // This is the one time the small label becomes visible: third colour, alpha 1. During a replay
    // the alpha is 0, so the highlight changes the colour but shows nothing.
    Game_LevelLabelView_FadeTo(ViewOf<Game_LevelLabelView>(receiver),
                               WithAlpha(Game_PaletteProvider_GetThirdColor(m.Palette(), nullptr), ReplayAlpha(m.Counter())), nullptr);
}

void Game_LevelLabelMediator_Normal(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelLabelMediator> m{CodegenNullCheck(receiver)};
    // Alpha 0 makes the label fade out while it turns back to the main colour, ready for the next
    // highlight.
    Game_LevelLabelView_SetColour(ViewOf<Game_LevelLabelView>(receiver), false, WithAlpha(Game_PaletteProvider_GetMainColor(m.Palette(), nullptr), 0.0f),
                                  nullptr);
}

void Game_LevelLabelMediator_ShowCurrentLevel(Game_LevelLabelMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelLabelMediator> m{CodegenNullCheck(receiver)};
    // The value is read from the counter at the time of the call, as the changed callback carries
    // no level.
    Game_LevelLabelView_ShowLevel(ViewOf<Game_LevelLabelView>(receiver), Game_LevelCounter_get_Value(m.Counter(), nullptr), nullptr);
}

void Game_LevelTitleMediator_ctor(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// As the small label's, but the title starts visible (unless a chosen level is replayed).
void Game_LevelTitleMediator_OnRegister(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelTitleMediator_OnRegister_Uses();
    Subscribe(receiver, uses, uses.LevelTitleMediator_ShowCurrentLevel, uses.LevelTitleMediator_Highlight, uses.LevelTitleMediator_Normal, true);
    const LabelMediator<Game_LevelTitleMediator> m{receiver};
    // The replay state is sampled here and again at each highlight or return; a change of
    // overrideActive alone does not update the title.
    Game_LevelTitleView_SetColour(ViewOf<Game_LevelTitleView>(receiver), true,
                                  WithAlpha(Game_PaletteProvider_GetMainColor(m.Palette(), nullptr), ReplayAlpha(m.Counter())), nullptr);
    Game_LevelTitleMediator_ShowCurrentLevel(receiver, nullptr);
}

void Game_LevelTitleMediator_OnRemove(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelTitleMediator_OnRemove_Uses();
    Subscribe(receiver, uses, uses.LevelTitleMediator_ShowCurrentLevel, uses.LevelTitleMediator_Highlight, uses.LevelTitleMediator_Normal, false);
}

void Game_LevelTitleMediator_Highlight(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelTitleMediator> m{CodegenNullCheck(receiver)};
    // Unlike the small label, the title is normally visible already, so this mostly reads as a
    // change of colour, not an appearance.
    Game_LevelTitleView_FadeTo(ViewOf<Game_LevelTitleView>(receiver),
                               WithAlpha(Game_PaletteProvider_GetThirdColor(m.Palette(), nullptr), ReplayAlpha(m.Counter())), nullptr);
}

void Game_LevelTitleMediator_Normal(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelTitleMediator> m{CodegenNullCheck(receiver)};
    // The alpha returns to 1 outside a replay, where the small label goes to 0.
    Game_LevelTitleView_SetColour(ViewOf<Game_LevelTitleView>(receiver), false,
                                  WithAlpha(Game_PaletteProvider_GetMainColor(m.Palette(), nullptr), ReplayAlpha(m.Counter())), nullptr);
}

void Game_LevelTitleMediator_ShowCurrentLevel(Game_LevelTitleMediator* receiver, const VmMethodRecord*)
{
    const LabelMediator<Game_LevelTitleMediator> m{CodegenNullCheck(receiver)};
    // The zero-based value goes through unchanged; LevelText adds the 1.
    Game_LevelTitleView_ShowLevel(ViewOf<Game_LevelTitleView>(receiver), Game_LevelCounter_get_Value(m.Counter(), nullptr), nullptr);
}

void Game_TintedGraphicView_Awake(Game_TintedGraphicView* receiver, const VmMethodRecord*)
{
    // Stored before the base Awake, for the same reason as the labels' text.
    CodegenNullCheck(receiver)->graphic = game::screen::OwnComponent<VelmoEngine_UI_Graphic>(receiver, Game_TintedGraphicView_Awake_Uses().GraphicType);
    Game_View_Awake(AsBase<Game_View>(receiver), nullptr);
}

void Game_TintedGraphicView_SetColour(Game_TintedGraphicView* receiver, VelmoEngine_Color c, const VmMethodRecord*)
{
    // Alpha is replaced too, so a refresh also sets how visible the graphic is.
    VelmoEngine_UI_Graphic_set_color_Virtual(CodegenNullCheck(CodegenNullCheck(receiver)->graphic), c);
}

void Game_TintedGraphicView_ShowNow(Game_TintedGraphicView* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = CodegenNullCheck(CodegenNullCheck(receiver)->graphic);
    // Only alpha changes; the tint set by the last refresh is read back and kept.
    VelmoEngine_UI_Graphic_set_color_Virtual(graphic, WithAlpha(VelmoEngine_UI_Graphic_get_color_Virtual(graphic), 1.0f));
}

void Game_TintedGraphicView_FadeOut(Game_TintedGraphicView* receiver, const VmMethodRecord*)
{
    // The fade starts from the graphic's present alpha and leaves its colour channels alone, so
    // ShowNow can bring the same tint back.
    Game_GraphicTweens_Fade(CodegenNullCheck(CodegenNullCheck(receiver)->graphic), 0.0f, Timing(5), nullptr);
}

void Game_TintedGraphicMediator_ctor(Game_TintedGraphicMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// refreshSignal.AddListener(Refresh); visibilitySignal.AddListener(SetVisible); Refresh();
void Game_TintedGraphicMediator_OnRegister(Game_TintedGraphicMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TintedGraphicMediator_OnRegister_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Listen(true, receiver->refreshSignal_k__BackingField, uses.Action, self, uses.TintedGraphicMediator_Refresh);
    ListenBool(true, receiver->visibilitySignal_k__BackingField, uses.System_Action_1_Boolean, self, uses.TintedGraphicMediator_SetVisible);
    // The refresh signal brings only later changes, so the first tint is applied here.
    Game_TintedGraphicMediator_Refresh(receiver, nullptr);
}

void Game_TintedGraphicMediator_OnRemove(Game_TintedGraphicMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TintedGraphicMediator_OnRemove_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Listen(false, receiver->refreshSignal_k__BackingField, uses.Action, self, uses.TintedGraphicMediator_Refresh);
    ListenBool(false, receiver->visibilitySignal_k__BackingField, uses.System_Action_1_Boolean, self, uses.TintedGraphicMediator_SetVisible);
}

void Game_TintedGraphicMediator_Refresh(Game_TintedGraphicMediator* receiver, const VmMethodRecord*)
{
    // The palette is asked again at each refresh, so a changed palette shows once the signal is
    // raised. The colour is set directly, without a tween.
    Game_TintedGraphicView_SetColour(ViewOf<Game_TintedGraphicView>(receiver),
                                     Game_PaletteProvider_GetThirdColor(CodegenNullCheck(receiver->paletteProvider_k__BackingField), nullptr), nullptr);
}

void Game_TintedGraphicMediator_SetVisible(Game_TintedGraphicMediator* receiver, bool visible, const VmMethodRecord*)
{
    Game_TintedGraphicView* view = ViewOf<Game_TintedGraphicView>(receiver);
    // Showing is immediate and hiding is gradual, so a true followed by a false looks like a flash
    // that dies away.
    if (visible)
        Game_TintedGraphicView_ShowNow(view, nullptr);
    else
        Game_TintedGraphicView_FadeOut(view, nullptr);
}

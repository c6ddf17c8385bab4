/*
 * Parses script lines into actions and plays them on the on-screen keyboard when their tick comes.
 * Text goes through two passes while parsing, first the backslash escapes and then a strict UTF-8
 * to UTF-16 conversion, so a bad line is refused before anything is kept. At delivery the editing
 * input is looked up afresh for each matching line, and the action goes to that input, to the bar
 * above the keyboard or to the system keyboard.
 */
#include "Classes/KeyboardScriptLines.h"

#include "Classes/ScriptWholeNumber.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/Host/HostSystemKeyboard.h"
#include "Platform/Host/HostTextInput.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
enum class KeyboardAction { kText, kType, kSelect, kDone, kCancel, kHide };

// `text` is filled for kText and kType, `start` and `length` for kSelect; the other actions leave
// them at their defaults.
struct KeyboardLine
{
    int frame = 0;
    KeyboardAction action = KeyboardAction::kDone;
    std::u16string text;
    int32_t start = 0;
    int32_t length = 0;
};

std::vector<KeyboardLine>& Lines()
{
    static std::vector<KeyboardLine> s_Lines;
    return s_Lines;
}

// Appends to `out`, so the caller passes an empty string. Working byte by byte cannot split a
// character, since a backslash byte never occurs inside a longer UTF-8 sequence.
bool Unescape(const std::string& text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is refused.
        if (++i == text.size())
            return false;
        if (text[i] == 'n')
            out += '\n';
        else if (text[i] == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}
// Whole UTF-8 to UTF-16, characters past the basic plane as surrogate pairs (typed emoji must arrive as the user typed
// them); overlong forms, encoded surrogates, values past U+10FFFF and cut sequences are refused.
bool DecodeUtf8(const std::string& text, std::u16string& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        const unsigned char lead = *p;
        size_t extra = 0;
        uint32_t code = lead;
        // The smallest value that needs this many bytes; a smaller result means an overlong form.
        // Leads 0xC0 and 0xC1 could only start overlong forms and those above 0xF4 only values
        // past the last code point, so the ranges below leave them out.
        uint32_t minimum = 0;
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        else
            return false;
        // The lead and its `extra` bytes must all be there: with three bytes needed and two left,
        // 2 <= 2 refuses the text before the loop reads past the end.
        if (static_cast<size_t>(end - p) <= extra)
            return false;
        for (size_t i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
            // 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The lead alone does not settle this: E0 80 80 has a valid lead but decodes to 0, below
        // 0x800.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000)
        {
            // U+1F600 less 0x10000 is 0xF600; its upper bits give 0x3D and its lower ten 0x200, so
            // the pair is D83D DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(code);
        p += extra + 1;
    }
    return true;
}
} // namespace

bool AddKeyboardScriptLine(const std::string& line, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, kind, action;
    words >> keyword >> frame >> kind >> action;
    KeyboardLine parsed;
    long number = 0;
    if (keyword != "frame" || kind != "keyboard")
    {
        problem = "expected \"frame <n> keyboard <text|type|select|done|cancel|hide> ...\"";
        return false;
    }
    if (!ScriptWholeNumber(frame, 1, 1000000000, number))
    {
        problem = "the frame \"" + frame + "\" is not a whole number of at least 1";
        return false;
    }
    parsed.frame = static_cast<int>(number);
    std::string rest;
    if (action == "text" || action == "type")
    {
        parsed.action = action == "text" ? KeyboardAction::kText : KeyboardAction::kType;
        // Takes the remainder of the line whole, so spaces inside the text survive. Just the one
        // separating space is removed below; further leading spaces belong to the text. With
        // nothing after the action the text is empty, which for "text" clears the keyboard's text.
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        std::string utf8;
        if (!Unescape(rest, utf8))
        {
            problem = "the text has a backslash that is not \\n or \\\\";
            return false;
        }
        if (!DecodeUtf8(utf8, parsed.text))
        {
            problem = "the text is not UTF-8";
            return false;
        }
    }
    else if (action == "select")
    {
        parsed.action = KeyboardAction::kSelect;
        std::string start, length, extra;
        words >> start >> length;
        long s = 0;
        long l = 0;
        // The read of `extra` comes last and succeeds only if a further word follows, which
        // refuses the line.
        if (!ScriptWholeNumber(start, 0, INT32_MAX, s) || !ScriptWholeNumber(length, 0, INT32_MAX, l) || (words >> extra))
        {
            problem = "expected \"frame <n> keyboard select <start> <length>\" with whole numbers";
            return false;
        }
        parsed.start = static_cast<int32_t>(s);
        parsed.length = static_cast<int32_t>(l);
    }
    else if (action == "done" || action == "cancel" || action == "hide")
    {
        parsed.action = action == "done" ? KeyboardAction::kDone : action == "cancel" ? KeyboardAction::kCancel : KeyboardAction::kHide;
        // `rest` serves here just to detect a further word.
        if (words >> rest)
        {
            problem = "nothing may follow \"" + action + "\"";
            return false;
        }
    }
    else
    {
        problem = "the keyboard action \"" + action + "\" is none of text, type, select, done, cancel, hide";
        return false;
    }
    Lines().push_back(parsed);
    return true;
}

namespace
{
// The keyboard's input that is editing, or null when the keyboard is not up for the user.
HostTextInput* EditingInput()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    HostTextInput* input = keyboard != nullptr ? keyboard->InputView() : nullptr;
    return input != nullptr && input->IsFirstResponder() ? input : nullptr;
}

// The done and cancel buttons of the bar the editing input shows above the keyboard.
void PressToolbarButton(int systemItem)
{
    // Nothing is pressed unless an input is editing, and its kind decides which of the two bars
    // gets the press.
    HostTextInput* input = EditingInput();
    if (input == nullptr)
        return;
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    (input->Kind() == HostTextInputKind::kView ? keyboard.ViewToolbar() : keyboard.FieldToolbar()).Press(systemItem);
}
} // namespace

void DeliverKeyboardLinesForTick(int tick)
{
    for (const KeyboardLine& line : Lines())
    {
        if (line.frame != tick)
            continue;
        // Looked up inside the loop because an earlier line of the same tick, such as done, may
        // have changed which input is editing. Lines of one tick run in script order.
        HostTextInput* input = EditingInput();
        switch (line.action)
        {
        case KeyboardAction::kText:
            if (input != nullptr)
            {
                input->SetText(line.text);
                // Puts the caret behind the new text with nothing selected. The position counts
                // UTF-16 units, so one emoji outside the basic plane moves it by 2.
                input->SetSelectedRange(static_cast<int64_t>(line.text.size()), 0);
            }
            break;
        // Goes to the system keyboard without the editing test made for kText and kSelect.
        case KeyboardAction::kType: HostSystemKeyboard::Type(line.text); break;
        case KeyboardAction::kSelect:
            if (input != nullptr)
                input->SetSelectedRange(line.start, line.length);
            break;
        // The bar's item 0 is done and item 1 is cancel.
        case KeyboardAction::kDone: PressToolbarButton(0); break;
        case KeyboardAction::kCancel: PressToolbarButton(1); break;
        case KeyboardAction::kHide: HostSystemKeyboard::SystemHide(); break;
        }
    }
}

void ClearKeyboardScriptLines() { Lines().clear(); }

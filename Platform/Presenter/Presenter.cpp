/*
 * Turns alerts, share sheets, opened addresses and button presses into JSON lines instead of
 * showing them. Everything goes through one shared state: Record keeps each line in memory and
 * then tries to append it to the file, while alerts also join a queue whose front is the one on
 * screen. PressButton takes that front alert off and calls its delegate. Configure should come
 * first, since it throws away all earlier state.
 */
#include "Platform/Presenter/Presenter.h"

#include "Platform/GameKit/GameKit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cstdio>
#include <deque>
#include <utility>

namespace presenter
{
namespace
{
struct OpenAlertEntry
{
    AlertRecord alert;
    ButtonPressed pressed;
};

struct State
{
    PresenterSettings settings;
    std::deque<OpenAlertEntry> alerts;
    std::vector<std::string> recorded;
    bool warnedNoFolder = false;
};

State& Screen()
{
    static State state;
    return state;
}

using game_kit::JsonString;

// Joins the texts into a JSON array, and an empty list gives "[]". JsonString has to supply the
// quotes, as none are added here.
std::string StringArray(const std::vector<std::string>& texts)
{
    std::string json = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
    return json + "]";
}

// The name also serves as the item's key in the share sheet line. The last return covers a value
// outside the enum.
const char* KindName(ShareItem::Kind kind)
{
    switch (kind)
    {
    case ShareItem::kText: return "text";
    case ShareItem::kUrl: return "url";
    case ShareItem::kImage: return "image";
    case ShareItem::kFile: return "file";
    }
    return "text";
}

std::string Number(double value)
{
    char text[32];
    // Seventeen significant digits let a double be read back exactly, so 0.1 is written as
    // 0.10000000000000001. The longest finite result has 24 characters and fits the buffer.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

void Record(const std::string& line)
{
    // Memory comes first, so Recorded also holds lines that the file could not take.
    Screen().recorded.push_back(line);
    // Without a caches folder the host keeps no record; said once, not at every line.
    if (Screen().settings.cachesFolder.empty())
    {
        if (!Screen().warnedNoFolder)
            VELMO_LOG_WARNING("Presenter: no caches folder, nothing is recorded");
        Screen().warnedNoFolder = true;
        return;
    }
    std::string error;
    if (!game_kit::AppendLine(Screen().settings.cachesFolder, "Presenter", "presented.jsonl", line, error))
        VELMO_LOG_ERROR(("Presenter: not recorded: " + error).c_str());
}
} // namespace

void Configure(const PresenterSettings& settings)
{
    // A fresh State also empties the recorded lines and lets the missing-folder warning appear
    // again.
    Screen() = State{};
    Screen().settings = settings;
}

void ShowAlert(const AlertRecord& alert, ButtonPressed pressed)
{
    Record("{\"kind\": \"alert\", \"title\": " + JsonString(alert.title) + ", \"message\": " + JsonString(alert.message) +
           ", \"buttons\": " + StringArray(alert.buttons) + ", \"tag\": " + std::to_string(alert.tag) + "}");
    Screen().alerts.push_back({alert, std::move(pressed)});
}

void PresentShareSheet(const ShareSheetRecord& sheet)
{
    std::string items = "[";
    for (size_t i = 0; i < sheet.items.size(); ++i)
    {
        const ShareItem& item = sheet.items[i];
        items += std::string(i == 0 ? "" : ", ") + "{\"" + KindName(item.kind) + "\": " + JsonString(item.value);
        // Only images carry a size: a text item "hi" becomes {"text": "hi"}, while an image gets
        // width and height after its value.
        if (item.kind == ShareItem::kImage)
            items += ", \"width\": " + std::to_string(item.width) + ", \"height\": " + std::to_string(item.height);
        items += "}";
    }
    items += "]";
    std::string line = "{\"kind\": \"share-sheet\", \"subject\": " + JsonString(sheet.subject) + ", \"items\": " + items;
    if (sheet.popover)
        line += ", \"popover\": {\"x\": " + Number(sheet.anchorX) + ", \"y\": " + Number(sheet.anchorY) + "}";
    Record(line + "}");
}

void OpenUrl(const std::string& address) { Record("{\"kind\": \"open-url\", \"url\": " + JsonString(address) + "}"); }

// The pointer aims into the queue and holds until that alert is pressed away or Configure runs.
const AlertRecord* OpenAlert() { return Screen().alerts.empty() ? nullptr : &Screen().alerts.front().alert; }

bool PressButton(int index)
{
    if (Screen().alerts.empty())
    {
        VELMO_LOG_ERROR(("Presenter: button " + std::to_string(index) + " pressed, but no alert is open").c_str());
        return false;
    }
    const AlertRecord& alert = Screen().alerts.front().alert;
    if (index < 0 || static_cast<size_t>(index) >= alert.buttons.size())
    {
        VELMO_LOG_ERROR(("Presenter: the alert \"" + alert.title + "\" has no button " + std::to_string(index)).c_str());
        return false;
    }
    // Must come before the move below, because `alert` refers to the entry that is about to be
    // emptied.
    Record("{\"kind\": \"pressed\", \"title\": " + JsonString(alert.title) + ", \"button\": " + std::to_string(index) +
           ", \"label\": " + JsonString(alert.buttons[static_cast<size_t>(index)]) + "}");
    // The alert closes before its delegate runs, so a delegate that shows another alert puts it behind none.
    OpenAlertEntry entry = std::move(Screen().alerts.front());
    Screen().alerts.pop_front();
    // The entry is a local by now, so the delegate may call ShowAlert or Configure without
    // destroying itself. An empty delegate is skipped and the press still counts.
    if (entry.pressed)
        entry.pressed(index);
    return true;
}

void RecordLine(const std::string& line) { Record(line); }

// Refers to the live list, which grows with later lines and is emptied by Configure.
const std::vector<std::string>& Recorded() { return Screen().recorded; }
} // namespace presenter

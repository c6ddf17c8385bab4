// In place of the platform's alerts, share sheets and popovers: each one presented is appended as one JSON line to
// "<caches>/Presenter/presented.jsonl"; an alert stays open until a button of it is pressed through the hook
// (`PressButton`, the touch script's "press"), which records the press and calls the alert's delegate.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace presenter
{
struct PresenterSettings
{
    // The application's caches folder; empty: nothing is written (one warning), the lines are kept in memory and
    // alerts still open and answer.
    std::string cachesFolder;
};

// A button of an alert was pressed: its index (0 the cancel button, then the others in order).
using ButtonPressed = std::function<void(int index)>;

struct AlertRecord
{
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // index 0 first
    int tag = 0;
};

struct ShareItem
{
    enum Kind { kText, kUrl, kImage, kFile };
    Kind kind = kText;
    std::string value;  // the text, the address, the image's source, the file's path
    int width = 0;      // images only
    int height = 0;
};

struct ShareSheetRecord
{
    std::vector<ShareItem> items;
    std::string subject;
    bool popover = false;  // a tablet shows the sheet in a popover anchored at (anchorX, anchorY) of the root view
    double anchorX = 0;
    double anchorY = 0;
};

// Replaces the settings and forgets every open alert.
void Configure(const PresenterSettings& settings);
// Records the alert and opens it; alerts shown while another is open wait behind it, as the platform's do.
void ShowAlert(const AlertRecord& alert, ButtonPressed pressed);
void PresentShareSheet(const ShareSheetRecord& sheet);
// Records the address the application asked to open (nothing is opened on the host).
void OpenUrl(const std::string& address);
// The alert on screen (the first open one), or null.
const AlertRecord* OpenAlert();
// Presses a button of the alert on screen: recorded, the alert closed, then its delegate called. False (logged)
// when no alert is open or it has no such button.
bool PressButton(int index);
// Appends a line of another prompt of the platform (the review request) to the same record.
void RecordLine(const std::string& line);
// The lines recorded since Configure (also when they could not be written).
const std::vector<std::string>& Recorded();
} // namespace presenter

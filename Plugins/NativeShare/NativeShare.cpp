#include "Plugins/NativeShare/NativeShare.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Presenter/Presenter.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace
{
using presenter::ShareItem;

std::string TextOrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

void PresentAlert(const std::string& title, const std::string& message)
{
    presenter::AlertRecord alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = {"OK"};
    presenter::ShowAlert(alert, nullptr);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An image item when the bytes are a picture, else the fallback.
ShareItem ImageOr(const std::string& bytes, const std::string& source, ShareItem fallback)
{
    ShareItem image;
    if (!native_share::ReadImageSize(bytes, image.width, image.height))
        return fallback;
    image.kind = ShareItem::kImage;
    image.value = source;
    return image;
}

// One attachment entry as an item; false for a file that cannot be found (the "Error" alert names it).
bool ItemOf(const std::string& entry, ShareItem& item)
{
    // A web address is shared as the address: the sheet never fetches from the network on the caller's thread.
    if (entry.compare(0, 4, "http") == 0)
    {
        item = {ShareItem::kUrl, entry};
        return true;
    }
    if (native_share::IsValidBase64(entry))
    {
        item = ImageOr(native_share::DecodeBase64(entry), "base64", {ShareItem::kFile, entry});
        return true;
    }
    if (IsRegularFile(entry))
    {
        std::ifstream in(entry, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        item = ImageOr(bytes, entry, {ShareItem::kFile, entry});
        return true;
    }
    return false;
}
} // namespace

extern "C" void NativeShare_ShowAlert(NativeShareAlertConfig* config)
{
    if (config == nullptr)
    {
        VELMO_LOG_ERROR("NativeShare_ShowAlert: no alert record, nothing shown");
        return;
    }
    PresentAlert(TextOrEmpty(config->title), TextOrEmpty(config->message));
}

extern "C" void NativeShare_ShowShareSheet(NativeShareSheetConfig* config)
{
    if (config == nullptr)
    {
        VELMO_LOG_ERROR("NativeShare_ShowShareSheet: no share record, nothing shown");
        return;
    }
    presenter::ShareSheetRecord sheet;
    if (config->text != nullptr && config->text[0] != '\0')
        sheet.items.push_back({ShareItem::kText, config->text});
    const std::string paths = TextOrEmpty(config->filePaths);
    size_t start = 0;
    while (!paths.empty() && start <= paths.size())
    {
        size_t end = paths.find(';', start);
        if (end == std::string::npos)
            end = paths.size();
        const std::string entry = paths.substr(start, end - start);
        start = end + 1;
        // Two ";" in a row or one at the end name nothing: no item, no alert.
        if (entry.empty())
            continue;
        ShareItem item;
        if (ItemOf(entry, item))
            sheet.items.push_back(item);
        else
            PresentAlert("Error", "Cannot find file " + entry);
    }
    sheet.subject = TextOrEmpty(config->subject);
    // A tablet shows the sheet in a popover anchored at (width / 2, height / 4) of the root view.
    if (HostDevice().idiom != 0)
    {
        sheet.popover = true;
        if (const HostScreen* screen = HostScreen::Main())
        {
            sheet.anchorX = screen->bounds.width / 2;
            sheet.anchorY = screen->bounds.height / 4;
        }
    }
    presenter::PresentShareSheet(sheet);
}

#include "Platform/Host/HostScreen.h"
#include <algorithm>
#include "Platform/Host/HostNotificationCenter.h"

namespace
{
// The connected screens, which the list owns. It lives as long as the process and is never destroyed: a screen is
// asked for until the end, and a destroyed list would lose the screens it held.
std::vector<HostScreen*>& List()
{
    static std::vector<HostScreen*>* const screens = new std::vector<HostScreen*>();
    return *screens;
}
}

HostScreen::HostScreen(double widthPoints, double heightPoints, double s)
    : bounds{widthPoints, heightPoints}, scale(s), nativeScale(s), preferredMode{widthPoints * s, heightPoints * s},
      currentMode{widthPoints * s, heightPoints * s}
{
}

HostScreen* HostScreen::Main()
{
    if (List().empty())
        ConfigureMain(375, 667, 2);
    return List()[0];
}

const std::vector<HostScreen*>& HostScreen::Screens()
{
    Main();
    return List();
}

void HostScreen::ConfigureMain(double widthPoints, double heightPoints, double scale)
{
    if (List().empty())
        List().push_back(new HostScreen(widthPoints, heightPoints, scale));
    else
        *List()[0] = HostScreen(widthPoints, heightPoints, scale);
}

HostScreen* HostScreen::Connect(double widthPoints, double heightPoints, double scale)
{
    Main();
    HostScreen* screen = new HostScreen(widthPoints, heightPoints, scale);
    List().push_back(screen);
    HostNotificationCenter::Post("UIScreenDidConnectNotification", screen);
    return screen;
}

void HostScreen::Disconnect(HostScreen* screen)
{
    std::vector<HostScreen*>& screens = List();
    auto it = std::find(screens.begin(), screens.end(), screen);
    if (it == screens.end() || it == screens.begin())
        return;
    screens.erase(it);
    HostNotificationCenter::Post("UIScreenDidDisconnectNotification", screen);
    delete screen;
}

void HostScreen::Reset()
{
    for (HostScreen* s : List())
        delete s;
    List().clear();
}

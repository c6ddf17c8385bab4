/*
 * Routes opened URLs to a handler that prints each address, flushes it and hands it to the
 * presenter.
 */
#include "Classes/OpenedLinks.h"

#include "Platform/Presenter/Presenter.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"

#include <cstdio>

namespace
{
bool PresentLink(const char* url)
{
    std::printf("velmo-player: open URL %s\n", url);
    std::fflush(stdout);
    presenter::OpenUrl(url);
    return true;
}
} // namespace

void InstallOpenedLinks() { SetOpenURLHandler(&PresentLink); }

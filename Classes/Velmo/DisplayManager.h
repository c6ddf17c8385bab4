// One display connection per attached screen (the main screen's window and view are the shell's
// own), each owning its window, view and display surface; the manager follows screens being
// connected and disconnected, hands the player the list of screens and runs frame start, frame
// end and presentation over every display that has a surface.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>
#include "Classes/Velmo/DisplaySurface.h"
#include "Platform/Host/HostScreen.h"

class HostView;
class HostWindow;

class DisplayConnection
{
public:
    explicit DisplayConnection(HostScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    HostScreen* screen() const { return _screen; }
    HostWindow* window() const { return _window; }
    HostView* view() const { return _view; }
    HostSize screenSize() const { return _screenSize; }
    VelmoDisplaySurfaceBase* surface() const { return _surface; }
    VelmoDisplaySurfaceGLES* surfaceGLES() const;
    HostSize requestedRenderingSize() const { return _requestedRenderingSize; }
    bool needRecreateSurface() const { return _needRecreateSurface; }

    void createWithWindow(HostWindow* window, HostView* view);
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(RenderingSurfaceParams params);
    void present();
    void requestRenderingResolution(HostSize size);
    // At termination: destroys a Metal surface (its drawables, queue and depth texture), so none of the layer's
    // objects outlives the engine; a GL surface is left to the context's teardown.
    void releaseMetalSurface();

private:
    void releaseSurface();
    void recreateSurfaceMTL(RenderingSurfaceParams params);

    bool _needRecreateSurface = false;
    HostSize _requestedRenderingSize = {-1, -1};
    HostScreen* _screen;
    HostWindow* _window = nullptr;
    HostView* _view = nullptr;
    bool _ownsWindowAndView = false;
    HostSize _screenSize;
    VelmoDisplaySurfaceBase* _surface = nullptr;
};

class DisplayManager
{
public:
    static void Initialize();
    static DisplayManager* Instance();
    // Drops the instance and every connection (process end and tests).
    static void Destroy();

    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    size_t displayCount() const { return _displayConnection.size(); }
    DisplayConnection* display(HostScreen* screen) const;
    bool displayAvailable(HostScreen* screen) const { return display(screen) != nullptr; }
    // The connection at index i of the map's order (the main screen's first).
    DisplayConnection* displayAt(size_t i) const { return i < _displayConnection.size() ? _displayConnection[i].second : nullptr; }

    void registerScreen(HostScreen* screen);
    void updateDisplayListInVelmo();
    template<class F> void enumerateDisplaysWithBlock(F block)
    {
        for (auto& entry : _displayConnection)
            if (entry.second->surface())
                block(entry.second);
    }
    void startFrameRendering();
    void endFrameRendering();
    void present();
    void screenDidConnect(HostScreen* screen);
    void screenDidDisconnect(HostScreen* screen);

private:
    DisplayManager();
    ~DisplayManager();

    std::vector<std::pair<HostScreen*, DisplayConnection*>> _displayConnection;
    DisplayConnection* _mainDisplay = nullptr;
};

// The screen's scale for rendering: its native scale when it tells one that is a number other
// than 0, 1 when it tells NaN or 0, its scale when it cannot tell.
double ScreenScale(const HostScreen* screen);

// Entry points the player calls for displays (display: a DisplayConnection of the player's list).
int ShellDisplayCount();
// Gives a display a view and a usable surface (an external screen gets them on first use).
void ShellEnsureDisplaySurface(DisplayConnection* connection);
void ShellDisplaySystemSize(void* display, int* width, int* height);
void ShellDisplayRenderingSize(void* display, int* width, int* height);
int ShellMainDisplayIndex();
void ShellStartFrameRendering();
void ShellReleaseDisplaySurfaces();

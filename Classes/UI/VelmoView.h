// The main rendering view and its layer-class base: its surface size, content orientation and
// whether the drawing surface must be rebuilt; touches go to the player.
#pragma once
#include "Platform/Host/HostView.h"

class VelmoRenderingView : public HostView
{
public:
    VelmoRenderingView(double width, double height);
    // Installs the layer kind every rendering view is made with, after the API choice and before
    // any view is made (2, 3: an OpenGL ES layer; 4: a Metal layer).
    static void InitializeForAPI(int api);
    static HostLayerKind LayerClass();
};

class VelmoView : public VelmoRenderingView
{
public:
    VelmoView(double width, double height, double scaleFactor);
    ~VelmoView() override;
    static VelmoView* initFromMainScreen();

    int contentOrientation() const { return _curOrientation; }
    HostSize surfaceSize() const { return _surfaceSize; }
    bool recreateView() const { return _recreateView; }
    void setRecreateView(bool value) { _recreateView = value; }

    void onUpdateSurfaceSize(HostSize size);
    void LayoutSubviews() override;
    void willRotateToOrientation(int to, int from);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();

    void TouchesBegan(const HostTouch* touches, int count, const HostTouchSet& event) override;
    void TouchesMoved(const HostTouch* touches, int count, const HostTouchSet& event) override;
    void TouchesEnded(const HostTouch* touches, int count, const HostTouchSet& event) override;
    void TouchesCancelled(const HostTouch* touches, int count, const HostTouchSet& event) override;

private:
    HostSize _surfaceSize = {0, 0};
    int _curOrientation = 0;
    bool _recreateView = false;
};

// The settings a surface check compares against the main display's surface.
struct WantedSurfaceSettings
{
    int width, height, samples, srgb, disableDepth;
};
WantedSurfaceSettings GatherWantedSurfaceSettings();

// In place of the application kit's views and windows: a frame and bounds in points, a content scale,
// subviews, layout, a layer (an OpenGL ES layer for rendering views) and touch delivery.
#pragma once
#include <vector>
#include "Platform/EGL/EaglLayer.h"
#include "Platform/Host/HostScreen.h"

#include "Platform/Host/HostTouch.h"
#include "Platform/Host/HostTransform.h"

class HostViewController;

enum HostLayerKind { kHostLayerPlain = 0, kHostLayerGLES = 1, kHostLayerMetal = 2 };

class HostView
{
public:
    HostView(double width, double height, HostLayerKind layerKind = kHostLayerPlain);
    virtual ~HostView();

    HostSize bounds;
    HostPoint origin = {0, 0};  // in the superview, points
    HostTransform transform = HostTransform::Identity();
    double contentScaleFactor = 1;
    int autoresizingMask = 0;
    bool hidden = false;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    HostView* superview = nullptr;
    std::vector<HostView*> subviews;

    HostLayerKind LayerKind() const { return m_LayerKind; }
    // The OpenGL ES layer (null for other kinds); its drawable follows bounds x content scale.
    EaglLayer* GLESLayer() { return m_LayerKind == kHostLayerGLES ? &m_Layer : nullptr; }

    void AddSubview(HostView* view);
    void RemoveFromSuperview();
    void BringSubviewToFront(HostView* view);
    // Changes the size; a rendering view lays itself out again.
    void SetBounds(double width, double height);
    void SetNeedsLayout() { m_NeedsLayout = true; }
    void LayoutIfNeeded();
    virtual void LayoutSubviews() {}
    virtual void OnVelmoUpdateViewLayout() {}
    virtual bool RespondsToUpdateViewLayout() const { return false; }

    // Touches delivered by the host: the touches of the callback and the event's touches (every
    // finger in contact).
    virtual void TouchesBegan(const HostTouch*, int, const HostTouchSet&) {}
    virtual void TouchesMoved(const HostTouch*, int, const HostTouchSet&) {}
    virtual void TouchesEnded(const HostTouch*, int, const HostTouchSet&) {}
    virtual void TouchesCancelled(const HostTouch*, int, const HostTouchSet&) {}

private:
    HostLayerKind m_LayerKind;
    EaglLayer m_Layer = {};
    bool m_NeedsLayout = true;
};

class HostWindow : public HostView
{
public:
    explicit HostWindow(HostScreen* screen);
    ~HostWindow() override;
    HostScreen* screen;
    HostViewController* rootViewController = nullptr;
    bool keyAndVisible = false;
    // Shows the window and makes it the application's key window.
    void MakeKeyAndVisible();
    // The window made key last (null when none is alive).
    static HostWindow* Key();
};

// The status bar over the application: hidden or shown.
bool HostStatusBarHidden();
void HostSetStatusBarHidden(bool hidden);

#include "Classes/Velmo/FullscreenMoviePlayback.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
AVKitVideoPlayback* s_Current = nullptr;
void (*s_Pause)(int) = &VelmoPause;
bool (*s_IsPaused)() = &IsPlayerPaused;
}  // namespace

void AVKitVideoPlayback::SetEnginePauseFunctions(void (*pause)(int), bool (*isPaused)())
{
    s_Pause = pause != nullptr ? pause : &VelmoPause;
    s_IsPaused = isPaused != nullptr ? isPaused : &IsPlayerPaused;
}

CancelOnTouchView::CancelOnTouchView(double width, double height, std::function<void()> onTouch)
    : HostView(width, height), m_OnTouch(std::move(onTouch))
{
}

void CancelOnTouchView::TouchesEnded(const HostTouch*, int, const HostTouchSet&)
{
    if (m_OnTouch)
        m_OnTouch();
}

void CancelOnTouchView::OnVelmoUpdateViewLayout()
{
    if (superview != nullptr)
    {
        SetBounds(superview->bounds.width, superview->bounds.height);
        for (HostView* child : subviews)
            child->SetBounds(superview->bounds.width, superview->bounds.height);
    }
}

AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, bool cancelOnTouch)
    : m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    s_Pause(1);
    s_Current = this;
    std::shared_ptr<bool> alive = m_Alive;
    HostRunLoop::DispatchAsyncMain([this, alive, url] {
        if (*alive)
            actuallyStartTheMovie(url);
    });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    *m_Alive = false;
    finish();
}

AVKitVideoPlayback* AVKitVideoPlayback::Current()
{
    return s_Current;
}

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    if (m_Finished)
        return;
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelOnTouchView>(375, 667, [] {
            if (AVKitVideoPlayback* current = AVKitVideoPlayback::Current())
                current->finish();
        });
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    m_VideoPlayer->delegate = this;
    // No player for the URL would leave the engine paused for ever: the playback ends at once.
    if (!m_VideoPlayer->loadVideo(url))
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    if (!m_VideoPlayer->playToTexture())
        finish();
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo()
{
    finish();
}

void AVKitVideoPlayback::onPlayerError(const char*)
{
    finish();
}

int64_t AVKitVideoPlayback::FrameTexture()
{
    if (m_Finished || !m_VideoPlayer)
        return 0;
    m_VideoPlayer->Update();
    if (m_Finished || !m_VideoPlayer)
        return 0;
    const int64_t texture = m_VideoPlayer->curFrameTexture();
    if (texture != 0)
        m_LastTexture = texture;
    return m_LastTexture;
}

void AVKitVideoPlayback::finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    m_CancelView.reset();
    if (m_VideoPlayer)
    {
        // finish may run inside the player's own notification: the player is unloaded on the next pass.
        m_VideoPlayer->delegate = nullptr;
        std::shared_ptr<bool> alive = m_Alive;
        HostRunLoop::DispatchAsyncMain([this, alive] {
            if (*alive && m_VideoPlayer)
                m_VideoPlayer->unloadPlayer();
        });
    }
    if (s_Current == this)
        s_Current = nullptr;
    if (s_IsPaused())
        s_Pause(0);
}

/*
 * Plays a movie over the paused engine in two ways, one drawing through the shell's own player and
 * one through the movie player controller. Both follow one path: the constructor pauses the engine
 * and queues the start on the main queue, a report from the player or a touch leads to finish, and
 * finish takes the movie down and resumes the engine. A shared alive flag lets queued blocks find
 * out that their playback has gone. In each class m_Finished makes finish act once and turns later
 * starts and frame requests away.
 */
#include "Classes/Velmo/FullscreenMoviePlayback.h"
#include "Classes/VelmoAppController.h"
#include "Classes/UI/VelmoViewControllerBaseiOS.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
// The latest playback that has not finished, not owned. The constructor sets it and finish clears
// it.
AVKitVideoPlayback* s_Current = nullptr;
// Both playback classes pause and resume through these two hooks. The setter replaces null with
// the engine's own functions, so they are called without a test.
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
    // The callback may run finish, which destroys this view, so no member may be touched after the
    // call.
    if (m_OnTouch)
        m_OnTouch();
}

void CancelOnTouchView::OnVelmoUpdateViewLayout()
{
    if (superview != nullptr)
    {
        // The view and its children all take the parent's full size, so a movie view inside it
        // keeps covering the same area after a rotation.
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
    // The block holds its own share of the flag, which therefore outlives the playback. It must
    // test the flag before it touches this.
    std::shared_ptr<bool> alive = m_Alive;
    HostRunLoop::DispatchAsyncMain([this, alive, url] {
        if (*alive)
            actuallyStartTheMovie(url);
    });
}

// The flag falls before finish runs, so the unload that finish queues does nothing later, and the
// player goes with its member instead.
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
    // finish may have run between the constructor and this pass. A movie started now could not be
    // ended, since a second finish returns at once.
    if (m_Finished)
        return;
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelOnTouchView>(375, 667, [] {
            // The playback is looked up when the touch arrives, not captured, so a touch after the
            // end finds null.
            if (AVKitVideoPlayback* current = AVKitVideoPlayback::Current())
                current->finish();
        });
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    // The delegate is in place before loading starts, so a report made during the load already
    // reaches this object.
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
    // The error text is dropped: a failed movie ends like a completed one, so the engine resumes
    // either way.
    finish();
}

int64_t AVKitVideoPlayback::FrameTexture()
{
    if (m_Finished || !m_VideoPlayer)
        return 0;
    m_VideoPlayer->Update();
    // Update can lead to a delegate call that runs finish, so the state is tested again before the
    // player is asked for a frame.
    if (m_Finished || !m_VideoPlayer)
        return 0;
    const int64_t texture = m_VideoPlayer->curFrameTexture();
    // A zero from the player repeats the last texture: answers of 7, 0 and 9 come out as 7, 7 and
    // 9.
    if (texture != 0)
        m_LastTexture = texture;
    return m_LastTexture;
}

void AVKitVideoPlayback::finish()
{
    if (m_Finished)
        return;
    // Set before anything is taken down, so a call that comes back in from the steps below returns
    // at once.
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
    // A newer playback may have taken the slot already, and its entry must stay.
    if (s_Current == this)
        s_Current = nullptr;
    // An engine that something else has already resumed is left alone.
    if (s_IsPaused())
        s_Pause(0);
}

const char* const kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

namespace
{
// Kept apart from s_Current, so a playback of each kind can be current at the same time.
MPVideoPlayback* s_CurrentMP = nullptr;

// The root view the movie covers, null before the shell made one.
HostView* MovieRootView()
{
    VelmoAppController* controller = GetAppController();
    return controller != nullptr ? controller->rootView() : nullptr;
}

HostSize MovieRootSize()
{
    const HostView* root = MovieRootView();
    return root != nullptr ? root->bounds : HostSize{375, 667};
}
}  // namespace

MPVideoPlayback::MPVideoPlayback(const std::string& url, MediaPlayerKit::MovieColor bgColor, int64_t controlMode, int64_t scalingMode,
                                 bool cancelOnTouch)
    : m_BgColor(bgColor), m_ControlMode(controlMode), m_ScalingMode(scalingMode), m_CancelOnTouch(cancelOnTouch),
      m_Alive(std::make_shared<bool>(true))
{
    s_Pause(1);
    s_CurrentMP = this;
    // The listener captures this, so finish has to unregister it. A layout pass before the movie
    // player exists changes nothing.
    RegisterViewControllerListener(this, 1u << 1, [this](const HostNotification&) { viewDidLayoutSubviews(); });
    std::shared_ptr<bool> alive = m_Alive;
    HostRunLoop::DispatchAsyncMain([this, alive, url] {
        if (*alive)
            actuallyStartTheMovie(url);
    });
}

MPVideoPlayback::~MPVideoPlayback()
{
    *m_Alive = false;
    finish();
}

MPVideoPlayback* MPVideoPlayback::Current()
{
    return s_CurrentMP;
}

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    if (m_Finished)
        return;
    m_MoviePlayer = MediaPlayerKit::MoviePlayerController::Make(url);
    // No movie player for the URL would leave the engine paused for ever: the playback ends at once.
    if (!m_MoviePlayer)
    {
        finish();
        return;
    }
    m_MoviePlayer->backgroundColor = m_BgColor;
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    // Only the address is kept, to be compared with each notification's object.
    const void* sender = m_MoviePlayer.get();
    // Each handler looks at its sender: only this playback's movie player ends or reshapes it.
    auto fromOurs = [this, sender](void (MPVideoPlayback::*handler)()) {
        // Captured by value, because the handlers live on after this function and its locals are
        // gone.
        return [this, sender, handler](const HostNotification& n) {
            if (n.object == sender)
                (this->*handler)();
        };
    };
    // Both the movie's end and leaving full screen lead to finish. When both arrive, the second
    // finds nothing to do.
    HostNotificationCenter::AddObserver(this, MediaPlayerKit::kMoviePlayerPlaybackDidFinishNotification, fromOurs(&MPVideoPlayback::finish));
    HostNotificationCenter::AddObserver(this, MediaPlayerKit::kMoviePlayerDidExitFullscreenNotification, fromOurs(&MPVideoPlayback::finish));
    HostNotificationCenter::AddObserver(this, MediaPlayerKit::kMovieSourceTypeAvailableNotification,
                                        fromOurs(&MPVideoPlayback::moviePlayBackSourceTypeAvailable));
    HostNotificationCenter::AddObserver(this, MediaPlayerKit::kMovieMediaTypesAvailableNotification,
                                        fromOurs(&MPVideoPlayback::moviePlayBackMediaTypesAvailable));
    HostNotificationCenter::AddObserver(this, MediaPlayerKit::kMovieNaturalSizeAvailableNotification,
                                        fromOurs(&MPVideoPlayback::moviePlayBackNaturalSizeAvailable));
    // No sender test here: the route change concerns the audio session, not this movie player.
    HostNotificationCenter::AddObserver(this, kAudioSessionRouteChangeNotification, [this](const HostNotification&) { audioRouteChanged(); });
    const HostSize size = MovieRootSize();
    m_MoviePlayer->View().SetBounds(size.width, size.height);
    HostView* root = MovieRootView();
    if (m_CancelOnTouch)
    {
        m_CancelView = std::make_unique<CancelOnTouchView>(size.width, size.height, [] {
            if (MPVideoPlayback* current = MPVideoPlayback::Current())
                current->finish();
        });
        // The movie view becomes a child of the cancel view, so adding the cancel view to the root
        // puts up both.
        m_CancelView->AddSubview(&m_MoviePlayer->View());
        if (root != nullptr)
            root->AddSubview(m_CancelView.get());
    }
    else if (root != nullptr)
        root->AddSubview(&m_MoviePlayer->View());
    // Playing starts after the observers are added, so they are there for whatever it sets off.
    m_MoviePlayer->Play();
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->SourceType() == MediaPlayerKit::kMovieSourceTypeUnknown)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->MediaTypes() == MediaPlayerKit::kMovieMediaTypeMaskNone)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (!m_MoviePlayer)
        return;
    const HostSize screen = MovieRootSize();
    // Only aspect fit is changed to aspect fill. Any other scaling mode the caller chose stays,
    // whatever the movie's size.
    if (VideoPlayer::CheckScalingModeAspectFill(static_cast<float>(m_MoviePlayer->NaturalWidth()), static_cast<float>(m_MoviePlayer->NaturalHeight()),
                                                static_cast<float>(screen.width), static_cast<float>(screen.height)) &&
        m_MoviePlayer->scalingMode == MediaPlayerKit::kMovieScalingModeAspectFit)
        m_MoviePlayer->scalingMode = MediaPlayerKit::kMovieScalingModeAspectFill;
}

void MPVideoPlayback::audioRouteChanged()
{
    // Unplugged headphones pause the platform's player: it plays on.
    if (m_MoviePlayer)
        m_MoviePlayer->Play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (m_MoviePlayer)
    {
        const HostSize size = MovieRootSize();
        m_MoviePlayer->View().SetBounds(size.width, size.height);
    }
}

int64_t MPVideoPlayback::FrameTexture()
{
    if (m_Finished || !m_MoviePlayer)
        return 0;
    MediaKit::MediaPixelBufferRef picture = m_MoviePlayer->CopyPixelBufferForCurrentTime();
    if (picture)
    {
        // Made at the first picture rather than in the constructor, because this is the call that
        // has the display's context current.
        if (m_TextureCache == nullptr)
            m_TextureCache = CreateVideoTextureCache();
        VideoCacheTexture* made = CreateTextureFromVideoImage(m_TextureCache, picture.get(), picture->width, picture->height);
        // A picture that cannot be uploaded leaves the last one standing.
        if (made != nullptr)
        {
            // The old texture goes only once its replacement exists, so there is a picture to show
            // throughout.
            ReleaseVideoCacheTexture(m_CacheTexture);
            m_CacheTexture = made;
            SetVideoTextureSampling(m_CacheTexture);
        }
    }
    return TextureHandleFromCVTextureCache(m_CacheTexture);
}

float MPVideoPlayback::VideoWidth() const
{
    return m_MoviePlayer ? static_cast<float>(m_MoviePlayer->NaturalWidth()) : 0.0f;
}

float MPVideoPlayback::VideoHeight() const
{
    return m_MoviePlayer ? static_cast<float>(m_MoviePlayer->NaturalHeight()) : 0.0f;
}

bool MPVideoPlayback::AspectFill() const
{
    return m_MoviePlayer && m_MoviePlayer->scalingMode == MediaPlayerKit::kMovieScalingModeAspectFill;
}

void MPVideoPlayback::ReleaseTextures()
{
    // The texture is released before the cache it was made from.
    ReleaseVideoCacheTexture(m_CacheTexture);
    m_CacheTexture = nullptr;
    ReleaseVideoTextureCache(m_TextureCache);
    m_TextureCache = nullptr;
}

void MPVideoPlayback::Step()
{
    // Poll may end the movie and run finish. The player outlives that call because finish only
    // queues its release.
    if (!m_Finished && m_MoviePlayer)
        m_MoviePlayer->Poll();
}

void MPVideoPlayback::finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    // The observers were added only after a player was made. They go before Pause and Stop, so
    // nothing those post comes back here.
    if (m_MoviePlayer)
        HostNotificationCenter::RemoveObserver(this, nullptr);
    // With a cancel view the movie view is its child, so it is detached before the parent is
    // destroyed below.
    if (m_MoviePlayer)
        m_MoviePlayer->View().RemoveFromSuperview();
    if (m_CancelView)
        m_CancelView->RemoveFromSuperview();
    m_CancelView.reset();
    ReleaseTextures();
    if (m_MoviePlayer)
    {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        // finish may run inside the movie player's own notification: it is dropped on the next pass.
        std::shared_ptr<bool> alive = m_Alive;
        HostRunLoop::DispatchAsyncMain([this, alive] {
            if (*alive)
                m_MoviePlayer.reset();
        });
    }
    // Done even without a movie player, because the constructor registers the listener before one
    // is made.
    UnregisterViewControllerListener(this);
    if (s_CurrentMP == this)
        s_CurrentMP = nullptr;
    if (s_IsPaused())
        s_Pause(0);
}

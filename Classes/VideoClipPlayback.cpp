#include "Classes/VideoClipPlayback.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

VideoClipPlayback::VideoClipPlayback(std::string path, bool region, uint64_t offset, uint64_t size)
    : m_Path(std::move(path)), m_Region(region), m_Offset(offset), m_Size(size)
{
    m_Priv.playback = &m_Tracks;
}

VideoClipPlayback::~VideoClipPlayback()
{
    if (m_Loader)
    {
        m_Loader->StopOutput();
        m_Loader.reset();
    }
    m_Tracks.ReleaseFeeds();
    if (GameObject* speaker = m_Speaker)
        DestroyGameObjectHierarchy(*speaker);
    if (Texture2D* texture = m_Texture)
        DeleteObjectNow(texture);
}

void VideoClipPlayback::AbandonEngineObjects()
{
    if (m_Loader)
        m_Loader->StopOutput();
    m_Speaker = PPtr<GameObject>();
    m_Texture = PPtr<Texture2D>();
}

void VideoClipPlayback::Start()
{
    m_Started = true;
    GameObject* speaker = CreateGameObject("Video Speaker", "Transform", "AudioSource", nullptr);
    m_Speaker = speaker;
    // It outlives the scene loads the game makes while the clip plays.
    if (speaker != nullptr)
        RuntimeSceneManagerInstance().MoveToDontDestroyOnLoad(speaker);
    AudioSource* source = speaker != nullptr ? speaker->FindComponent<AudioSource>() : nullptr;
    if (source != nullptr)
    {
        // Heard as recorded: no distance or panning from a listener.
        AnimationCurve& blend = source->GetSpatialBlendCurve();
        blend.GetKeys().clear();
        blend.GetKeys().push_back(Keyframe(0.0f, 0.0f));
        blend.ResetCaches();
        m_Tracks.SetTrack(0, source, true);
    }
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
    bool opened = m_Region ? m_Loader->OpenWithFile(core::string(m_Path.c_str()), m_Offset, m_Size)
                           : m_Loader->OpenWithURL(core::string(m_Path.c_str()));
    if (!opened)
    {
        printf("video: cannot open %s\n", m_Path.c_str());
        m_Ended = true;
        return;
    }
    m_Loader->SetErrorCallback(&OnError, this);
    m_Loader->SetReadyCallback(&OnReady, this);
    m_Loader->SetReachedEndCallback(&OnReachedEnd, this);
    m_Loader->Play();
}

void VideoClipPlayback::Step()
{
    if (m_Ended)
        return;
    if (!m_Started)
    {
        AudioManager* audio = GetAudioManagerIfExists();
        if (audio == nullptr || !audio->IsAudioStarted())
            return;
        Start();
        return;
    }
    m_Loader->Update();
    if (m_Loader->IsReady())
        ShowFrame();
}

void VideoClipPlayback::ShowFrame()
{
    MediaKit::MediaPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(m_Loader->GetCurrentTime());
    if (!frame)
        return;
    Texture2D* texture = m_Texture;
    if (texture == nullptr || texture->GetDataWidth() != frame->width || texture->GetDataHeight() != frame->height)
    {
        if (texture == nullptr)
        {
            texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemVideo, ObjectCreationMode::Register));
            m_Texture = texture;
        }
        if (!texture->InitTexture(frame->width, frame->height, kTexFormatBGRA32, 0, 1, 1, 0))
            return;
    }
    ImageReference image;
    if (!texture->GetWritableImage(image, 0, 0))
        return;
    // The clip's rows run top down; the texture's bottom up.
    for (int y = 0; y < frame->height; ++y)
        std::memcpy(image.RowPointer(frame->height - 1 - y), frame->bytes.data() + static_cast<size_t>(y) * frame->stride,
                    static_cast<size_t>(frame->width) * 4);
    texture->Apply(false, false);
    ++m_FramesShown;
}

void VideoClipPlayback::OnReady(void* target)
{
    VideoClipPlayback& self = *static_cast<VideoClipPlayback*>(target);
    printf("video: ready %ux%u %.0f fps %.2f s alpha %d\n", self.m_Loader->GetWidth(), self.m_Loader->GetHeight(),
           self.m_Loader->GetFrameRate(), self.m_Loader->GetDuration(), self.m_Loader->GetPixelFormat());
    fflush(stdout);
}

void VideoClipPlayback::OnReachedEnd(void* target)
{
    VideoClipPlayback& self = *static_cast<VideoClipPlayback*>(target);
    self.m_Ended = true;
    printf("video: end after %d frames\n", self.m_FramesShown);
    fflush(stdout);
}

void VideoClipPlayback::OnError(void* target, const core::string& message)
{
    (void)target;
    printf("video: error %s\n", message.c_str());
    fflush(stdout);
}

/*
 * Plays one clip by being stepped: Step waits for the audio system, opens a loader through Start,
 * and from then on updates it and copies each new picture into a BGRA texture. The loader answers
 * through static callbacks that get this object back as an untyped pointer. A failed open and the
 * clip's end both set m_Ended, which turns later steps into no-ops. If the engine destroys its
 * objects first, AbandonEngineObjects has to run before the destructor, which otherwise destroys
 * the speaker and the texture itself.
 */
#include "Classes/VideoClipPlayback.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

namespace
{
// Bound of the track loop in Start, not the number of direct tracks: index 0 belongs to the audio
// source, so indices 1 to 7 are registered without one.
constexpr uint16_t kDirectTracks = 8;
}

VideoClipPlayback::VideoClipPlayback(std::string path, bool region, uint64_t offset, uint64_t size, bool intoScene)
    : m_Path(std::move(path)), m_Region(region), m_Offset(offset), m_Size(size), m_IntoScene(intoScene)
{
    // m_Priv now points into this same object and Start hands its address to the loader, so the
    // object must stay where it is while a loader exists.
    m_Priv.playback = &m_Tracks;
}

VideoClipPlayback::~VideoClipPlayback()
{
    if (m_Loader)
    {
        // The loader reaches m_Tracks through m_Priv, so it has to be gone before the feeds are
        // released and the speaker is destroyed.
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
    // With the handles empty, the destructor's lookups give null and it skips both destroy calls;
    // the loader itself stays until then.
    m_Speaker = PPtr<GameObject>();
    m_Screen = PPtr<Material>();
    m_Texture = PPtr<Texture2D>();
}

// Returns null when no speaker could be created; Start then leaves track 0 unset and the clip
// still opens.
AudioSource* VideoClipPlayback::FindOrMakeSource()
{
    if (m_IntoScene)
    {
        Transform* screen = FindGameObjectByPath("/Video Screen");
        GameObject* screenObject = screen != nullptr ? screen->GetGameObject() : nullptr;
        MeshRenderer* renderer = screenObject != nullptr ? screenObject->FindComponent<MeshRenderer>() : nullptr;
        if (renderer != nullptr && renderer->GetMaterialCount() > 0)
            m_Screen = PPtr<Material>(renderer->GetMaterialInstanceID(0));
        Transform* speaker = FindGameObjectByPath("/Video Speaker");
        GameObject* speakerObject = speaker != nullptr ? speaker->GetGameObject() : nullptr;
        AudioSource* source = speakerObject != nullptr ? speakerObject->FindComponent<AudioSource>() : nullptr;
        // Both or neither: a material without a source, or the reverse, falls back to a speaker
        // made here.
        if (static_cast<Material*>(m_Screen) == nullptr || source == nullptr)
            printf("video: the scene has no \"Video Screen\" quad with a material or no \"Video Speaker\" source; the clip plays into objects of its own\n");
        else
            return source;
        // The material may have been found although the source was not; kept, it would put the
        // picture on the scene's quad while the sound came from elsewhere.
        m_Screen = PPtr<Material>();
    }
    GameObject* speaker = CreateGameObject("Video Speaker", "Transform", "AudioSource", nullptr);
    m_Speaker = speaker;
    if (speaker == nullptr)
        return nullptr;
    // It outlives the scene loads the game makes while the clip plays.
    RuntimeSceneManagerInstance().MoveToDontDestroyOnLoad(speaker);
    AudioSource* source = speaker->FindComponent<AudioSource>();
    if (source != nullptr)
    {
        // Heard as recorded: no distance or panning from a listener.
        AnimationCurve& blend = source->GetSpatialBlendCurve();
        // One key of value 0 makes the curve 0 at every distance.
        blend.GetKeys().clear();
        blend.GetKeys().push_back(Keyframe(0.0f, 0.0f));
        blend.ResetCaches();
    }
    return source;
}

void VideoClipPlayback::Start()
{
    // Set before anything can fail, so Step enters here once only.
    m_Started = true;
    if (AudioSource* source = FindOrMakeSource())
        m_Tracks.SetTrack(0, source, true);
    // Any further track is the platform's to play (direct output); the count is known only once the clip is open.
    for (uint16_t track = 1; track < kDirectTracks; ++track)
        m_Tracks.SetTrack(track, nullptr, true);
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
    bool opened = m_Region ? m_Loader->OpenWithFile(core::string(m_Path.c_str()), m_Offset, m_Size)
                           : m_Loader->OpenWithURL(core::string(m_Path.c_str()));
    if (!opened)
    {
        printf("video: cannot open %s\n", m_Path.c_str());
        // Ended() turns true at once, so an owner waiting for the clip does not wait for one that
        // never opened.
        m_Ended = true;
        return;
    }
    // Registered after the open because a failing open closes the loader, which clears its
    // callbacks. None is missed: preparation is only queued on the main queue at this point.
    m_Loader->SetErrorCallback(&OnError, this);
    m_Loader->SetReadyCallback(&OnReady, this);
    m_Loader->SetReachedEndCallback(&OnReachedEnd, this);
    // The loader is not ready yet, so this only records the wish; the loader plays by itself once
    // its output is configured.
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
    if (!m_Loader->IsReady())
        return;
    // The clip's clock starts when it turns ready, between two steps; its first step came a frame later and sampled
    // the second picture, so the first was never shown (a 90-frame clip ended "after 89 frames"). The first step
    // that sees it ready starts it from its beginning, picture and sound together.
    if (!m_Rewound)
    {
        m_Rewound = true;
        m_Loader->SeekTo(MediaKit::MediaTimeZero());
    }
    ShowFrame();
}

void VideoClipPlayback::ShowFrame()
{
    // Null when the item has no new picture for this time, so stepping faster than the clip's
    // frame rate neither copies nor counts a picture twice.
    MediaKit::MediaPixelBufferRef frame = m_Loader->CopyPixelBufferForItemTime(m_Loader->GetCurrentTime());
    if (!frame)
        return;
    Texture2D* texture = m_Texture;
    // Also taken when the engine has unloaded the texture, since the handle then gives null.
    if (texture == nullptr || texture->GetDataWidth() != frame->width || texture->GetDataHeight() != frame->height)
    {
        if (texture == nullptr)
        {
            texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemVideo, ObjectCreationMode::Register));
            m_Texture = texture;
        }
        if (!texture->InitTexture(frame->width, frame->height, kTexFormatBGRA32, 0, 1, 1, 0))
            return;
        if (Material* screen = m_Screen)
            screen->AssignTexture(ShaderPropertyIdForName("_MainTex"), texture);
    }
    // Rows are copied singly because the stride may exceed the four bytes per pixel: a 6-pixel row
    // with a 32-byte stride copies 24 bytes and skips 8. In a picture of 4 rows, source row 0
    // lands in texture row 3.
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
    // Output to a pipe or file is buffered in blocks; without the flush a reader would get the
    // line late.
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

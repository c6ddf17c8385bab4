// The player's least owner of a media loader (--video-clip): plays one clip, or a region of a file through the
// private scheme, once the scene runs; its frames go into a BGRA texture, its first audio track through an
// audio source and its next seven tracks through the direct output, and it prints "video: ready ..." and "video: end". In the tests' video scene (--scene Video) the
// texture becomes the main texture of the "Video Screen" quad's material and the source is the "Video Speaker"'s;
// elsewhere the texture is drawn by nothing and the source is one of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include "Classes/VideoLoader/VideoAudioTrackTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"

class AudioSource;
class GameObject;
class Material;
class Texture2D;

class VideoClipPlayback
{
public:
    VideoClipPlayback(std::string path, bool region, uint64_t offset, uint64_t size, bool intoScene);
    ~VideoClipPlayback();
    VideoClipPlayback(const VideoClipPlayback&) = delete;
    VideoClipPlayback& operator=(const VideoClipPlayback&) = delete;

    // Once per pass of the run loop: starts when the audio system runs, then steps the loader and takes new frames.
    void Step();
    bool Ended() const { return m_Ended; }
    // The engine has shut down and destroyed its objects: the speaker and the texture are no longer ours to free.
    void AbandonEngineObjects();
    int FramesShown() const { return m_FramesShown; }

private:
    void Start();
    // The scene's speaker source and screen material when playing into the scene, else a speaker of our own.
    AudioSource* FindOrMakeSource();
    void ShowFrame();
    static void OnReady(void* target);
    static void OnReachedEnd(void* target);
    static void OnError(void* target, const core::string& message);

    std::string m_Path;
    bool m_Region;
    uint64_t m_Offset;
    uint64_t m_Size;
    bool m_IntoScene;
    PlayerPriv m_Priv;
    VideoAudioTrackTable m_Tracks;
    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
    // By instance id: the engine may unload an unused texture (or a scene's objects) under us.
    PPtr<GameObject> m_Speaker;  // ours only: the scene's speaker is the scene's to destroy
    PPtr<Material> m_Screen;
    PPtr<Texture2D> m_Texture;
    bool m_Started = false;
    bool m_Ended = false;
    bool m_Rewound = false;  // started over from the clip's first picture on the first ready step
    int m_FramesShown = 0;
};

// An asset: a clip at a URL (a file path, "file://", or a scheme served by a resource-loader delegate), whose keys
// ("tracks", "playable", "duration") load by opening the container with FFmpeg and reading its streams.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Platform/MediaKit/MediaFormatDescription.h"
#include "Platform/MediaKit/MediaTime.h"

struct AVFormatContext;

namespace MediaKit
{
class MediaResourceLoaderDelegate;

enum class MediaType
{
    kVideo,
    kAudio,
    kOther,
};

enum MediaKeyStatus
{
    kMediaKeyStatusUnknown = 0,
    kMediaKeyStatusLoading = 1,
    kMediaKeyStatusLoaded = 2,
    kMediaKeyStatusFailed = 3,
};

struct MediaAssetTrack
{
    int streamIndex = -1;
    int trackIndexOfType = 0;  // 0 for the first video track, the first audio track, ...
    MediaType type = MediaType::kOther;
    std::vector<MediaFormatDescription> formatDescriptions;
    double naturalWidth = 0;
    double naturalHeight = 0;
    int32_t naturalTimeScale = 0;
    MediaTime duration;
    float nominalFrameRate = 0;
    std::string languageCode;
};

// What a load left out or changed about a clip's tracks (a refused track, a down-mixed one), for the caller to log
// with the clip's name.
struct MediaAssetNote
{
    bool refused = false;
    std::string text;
};

// Frames and tracks beyond these are refused as damaged input (audio's bounds: MediaFormatDescription.h).
constexpr int kMediaMaxPictureSide = 8192;
constexpr int kMediaMaxTracks = 64;

// Opens the container for reading; null with a message on failure. Every reader opens its own context, so decoding
// runs independently of the asset's key loading. The delegate, when given, serves every non-file URL.
AVFormatContext* OpenMediaContainer(const std::string& url, MediaResourceLoaderDelegate* delegate, std::string* error);
void CloseMediaContainer(AVFormatContext* context);

class MediaAsset
{
public:
    explicit MediaAsset(std::string url);
    ~MediaAsset();

    const std::string& URL() const { return m_URL; }
    // The delegate that serves a URL of a private scheme; it must outlive every load and reader of the asset.
    void SetResourceLoaderDelegate(MediaResourceLoaderDelegate* delegate) { m_Delegate = delegate; }
    MediaResourceLoaderDelegate* ResourceLoaderDelegate() const { return m_Delegate; }

    // Loads the keys synchronously (the loader runs this off the main thread and hands the completion back).
    void LoadValuesForKeys(const std::vector<std::string>& keys);
    MediaKeyStatus StatusOfValueForKey(const std::string& key) const;
    const std::string& LoadError() const { return m_Error; }
    const std::vector<MediaAssetNote>& Notes() const { return m_Notes; }

    bool IsPlayable() const { return m_Playable; }
    MediaTime Duration() const { return m_Duration; }
    std::vector<const MediaAssetTrack*> TracksWithMediaType(MediaType type) const;
    const std::vector<MediaAssetTrack>& Tracks() const { return m_Tracks; }

private:
    std::string m_URL;
    MediaResourceLoaderDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    bool m_Failed = false;
    bool m_TracksFailed = false;
    bool m_Playable = false;
    std::string m_Error;
    MediaTime m_Duration;
    std::vector<MediaAssetTrack> m_Tracks;
    std::vector<MediaAssetNote> m_Notes;
};
}  // namespace MediaKit

/*
 * Runs audio slices through a client's callbacks: Create calls init, ProcessSlice calls prepare
 * when the slice's shape changes and then process, and the destructor calls finalize.
 * GetSourceAudio works only inside process, while m_Source is set.
 */
#include "Platform/MediaKit/MediaAudioTap.h"

namespace MediaKit
{
std::shared_ptr<MediaAudioTap> MediaAudioTap::Create(const MediaAudioTapCallbacks& callbacks)
{
    if (!callbacks.init || !callbacks.process)
        return nullptr;
    std::shared_ptr<MediaAudioTap> tap(new MediaAudioTap(callbacks));
    callbacks.init(tap.get(), callbacks.clientInfo, &tap->m_Storage);
    return tap;
}

MediaAudioTap::~MediaAudioTap()
{
    if (m_Callbacks.finalize)
        m_Callbacks.finalize(this);
}

bool MediaAudioTap::GetSourceAudio(int frames, MediaAudioBufferList* bufferList)
{
    return m_Source && bufferList && (*m_Source)(*bufferList, frames);
}

int MediaAudioTap::ProcessSlice(int maxFrames, int channels, int frames, const std::function<bool(MediaAudioBufferList&, int)>& source,
                                MediaAudioBufferList* rendered)
{
    if (maxFrames != m_PreparedFrames || channels != m_PreparedChannels)
    {
        m_PreparedFrames = maxFrames;
        m_PreparedChannels = channels;
        if (m_Callbacks.prepare)
            m_Callbacks.prepare(this, maxFrames, channels);
    }
    // Points at the caller's function, so it is cleared once process returns.
    m_Source = &source;
    MediaAudioBufferList list;
    // Starts at the full slice, so a process callback that leaves it untouched keeps every frame.
    int framesOut = frames;
    m_Callbacks.process(this, frames, &list, &framesOut);
    m_Source = nullptr;
    if (rendered)
        *rendered = list;
    return framesOut;
}
}  // namespace MediaKit

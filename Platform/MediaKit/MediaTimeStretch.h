// Plays a track's audio faster or slower without changing its pitch, in the time domain: Hann-windowed grains of
// the input, taken `ratio` times further apart than they are laid down, overlap and add (half-grain hop, so the
// windows sum to one); each grain's start moves by up to a few milliseconds to where it best matches the sound it
// continues. A ratio of 2 gives one second of sound for two seconds of the track. Buffers are kept, so a
// warm stretcher allocates nothing.
#pragma once
#include <functional>
#include <vector>

namespace MediaKit
{
class MediaTimeStretcher
{
public:
    static constexpr int kGrainFrames = 1024;
    static constexpr int kHopFrames = kGrainFrames / 2;
    static constexpr int kMaxChannels = 16;
    static constexpr int kSeekFrames = 256;
    // Pulls up to `frames` input frames into one buffer per channel; answers the frames given (0 at the end).
    using Source = std::function<int(float* const* planes, int frames)>;

    // Starts afresh (after a seek or a change of ratio) for this many channels.
    void Reset(int channels, double ratio);
    int Channels() const { return m_Channels; }
    double Ratio() const { return m_Ratio; }
    // Writes up to `frames` frames into `out` (one buffer per channel); fewer only once the input has ended.
    int Produce(float* const* out, int frames, const Source& source);

private:
    // Lays one grain down; false once the input has run out under the grain's start.
    bool AddGrain(const Source& source);
    bool FillInput(int needed, const Source& source);
    int BestGrainStart(int nominal) const;
    // The frames a start's match is scored over.
    int ScoredLength(int start) const;
    // The match scores of `count` consecutive starts from `start`, each over `length` frames.
    void ScoreStarts(int start, int count, int length, double* scores) const;

    int m_Channels = 0;
    double m_Ratio = 1.0;
    double m_Position = 0;  // the next grain's nominal start, in frames of m_Input
    int m_Natural = -1;     // where the last grain's sound goes on in m_Input (-1 before the first grain)
    bool m_InputEnded = false;
    std::vector<std::vector<float>> m_Input;  // planar input from the next grain's start on
    int m_InputFrames = 0;
    std::vector<std::vector<float>> m_Sum;  // the overlap-add accumulator, one grain long
    std::vector<std::vector<float>> m_Ready;  // finished frames not yet handed out
    int m_ReadyStart = 0;
    int m_ReadyFrames = 0;
    std::vector<float> m_Window;
};
}  // namespace MediaKit

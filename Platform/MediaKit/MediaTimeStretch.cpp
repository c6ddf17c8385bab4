#include "Platform/MediaKit/MediaTimeStretch.h"
#include <algorithm>
#include <cmath>

namespace MediaKit
{
void MediaTimeStretcher::Reset(int channels, double ratio)
{
    m_Channels = std::clamp(channels, 0, kMaxChannels);
    m_Ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
    m_Position = 0;
    m_Natural = -1;
    m_InputEnded = false;
    m_InputFrames = 0;
    m_ReadyStart = 0;
    m_ReadyFrames = 0;
    if (m_Window.empty())
    {
        // Periodic Hann: two of them half a grain apart sum to exactly one.
        m_Window.resize(kGrainFrames);
        for (int i = 0; i < kGrainFrames; ++i)
            m_Window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / kGrainFrames));
    }
    m_Input.resize(static_cast<size_t>(m_Channels));
    m_Sum.resize(static_cast<size_t>(m_Channels));
    m_Ready.resize(static_cast<size_t>(m_Channels));
    for (int c = 0; c < m_Channels; ++c)
    {
        m_Sum[static_cast<size_t>(c)].assign(kGrainFrames, 0.0f);
        m_Ready[static_cast<size_t>(c)].resize(kHopFrames);
    }
}

bool MediaTimeStretcher::FillInput(int needed, const Source& source)
{
    while (m_InputFrames < needed && !m_InputEnded)
    {
        int want = needed - m_InputFrames;
        float* planes[kMaxChannels];
        for (int c = 0; c < m_Channels; ++c)
        {
            std::vector<float>& input = m_Input[static_cast<size_t>(c)];
            if (input.size() < static_cast<size_t>(needed))
                input.resize(static_cast<size_t>(needed));
            planes[c] = input.data() + m_InputFrames;
        }
        int got = source(planes, want);
        if (got <= 0)
            m_InputEnded = true;
        else
            m_InputFrames += std::min(got, want);
    }
    return m_InputFrames >= needed;
}

namespace
{
// Starts scored side by side: each start's sum is its own chain of additions, so the chains run at once instead of
// each waiting on its last addition.
constexpr int kStartsAtOnce = 16;
}  // namespace

int MediaTimeStretcher::ScoredLength(int start) const
{
    return std::min({kHopFrames, m_InputFrames - start, m_InputFrames - m_Natural});
}

void MediaTimeStretcher::ScoreStarts(int start, int count, int length, double* scores) const
{
    // Every score adds the same products in the same order (channel by channel, frame by frame) as one start scored
    // alone, so the scores, and the start chosen, are the same numbers. A float times a float is exact in a double.
    for (int k = 0; k < count; ++k)
        scores[k] = 0;
    for (int c = 0; c < m_Channels; ++c)
    {
        const float* candidate = m_Input[static_cast<size_t>(c)].data() + start;
        const float* natural = m_Input[static_cast<size_t>(c)].data() + m_Natural;
        if (count == kStartsAtOnce)
        {
            double sums[kStartsAtOnce];
            for (int k = 0; k < kStartsAtOnce; ++k)
                sums[k] = scores[k];
            for (int i = 0; i < length; ++i)
            {
                const double weight = natural[i];
                for (int k = 0; k < kStartsAtOnce; ++k)
                    sums[k] += static_cast<double>(candidate[k + i]) * weight;
            }
            for (int k = 0; k < kStartsAtOnce; ++k)
                scores[k] = sums[k];
            continue;
        }
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < length; ++i)
                scores[k] += static_cast<double>(candidate[k + i]) * natural[i];
    }
}

int MediaTimeStretcher::BestGrainStart(int nominal) const
{
    // The grain goes where its first half best continues the last grain's (the waveform-similarity choice), so
    // the overlapping halves add in phase instead of cancelling.
    if (m_Natural < 0)
        return nominal;
    int best = nominal;
    double bestScore = -1e300;
    const int last = nominal + kSeekFrames;
    for (int start = std::max(nominal - kSeekFrames, 0); start <= last;)
    {
        const int length = ScoredLength(start);
        if (length <= 0)
            break;
        // The following starts whose sums are as long go with this one.
        int count = 1;
        while (count < kStartsAtOnce && start + count <= last && ScoredLength(start + count) == length)
            ++count;
        double scores[kStartsAtOnce];
        ScoreStarts(start, count, length, scores);
        for (int k = 0; k < count; ++k)
            if (scores[k] > bestScore)
            {
                bestScore = scores[k];
                best = start + k;
            }
        start += count;
    }
    return best;
}

bool MediaTimeStretcher::AddGrain(const Source& source)
{
    int nominal = static_cast<int>(m_Position);
    FillInput(std::max(nominal + kSeekFrames + kGrainFrames, m_Natural + kHopFrames), source);
    if (m_InputEnded && nominal >= m_InputFrames)
        return false;
    int start = std::min(BestGrainStart(nominal), std::max(m_InputFrames - 1, 0));
    int available = std::clamp(m_InputFrames - start, 0, kGrainFrames);
    for (int c = 0; c < m_Channels; ++c)
    {
        std::vector<float>& sum = m_Sum[static_cast<size_t>(c)];
        const std::vector<float>& input = m_Input[static_cast<size_t>(c)];
        for (int i = 0; i < available; ++i)
            sum[static_cast<size_t>(i)] += m_Window[static_cast<size_t>(i)] * input[static_cast<size_t>(start + i)];
        // The first half now holds every grain it will get.
        std::copy(sum.begin(), sum.begin() + kHopFrames, m_Ready[static_cast<size_t>(c)].begin());
        std::copy(sum.begin() + kHopFrames, sum.end(), sum.begin());
        std::fill(sum.begin() + kHopFrames, sum.end(), 0.0f);
    }
    m_ReadyStart = 0;
    m_ReadyFrames = kHopFrames;
    // The next grain starts `ratio` hops further on in the input; what lies before both its search and the
    // natural continuation of this grain is no longer needed.
    m_Natural = start + kHopFrames;
    m_Position += m_Ratio * kHopFrames;
    int drop = std::clamp(std::min(static_cast<int>(m_Position) - kSeekFrames, m_Natural), 0, m_InputFrames);
    if (drop > 0)
    {
        for (int c = 0; c < m_Channels; ++c)
        {
            std::vector<float>& input = m_Input[static_cast<size_t>(c)];
            std::copy(input.begin() + drop, input.begin() + m_InputFrames, input.begin());
        }
        m_InputFrames -= drop;
        m_Position -= drop;
        m_Natural -= drop;
    }
    return true;
}

int MediaTimeStretcher::Produce(float* const* out, int frames, const Source& source)
{
    int produced = 0;
    while (produced < frames)
    {
        if (m_ReadyFrames == 0 && !AddGrain(source))
            break;
        int take = std::min(frames - produced, m_ReadyFrames);
        for (int c = 0; c < m_Channels; ++c)
        {
            const float* ready = m_Ready[static_cast<size_t>(c)].data() + m_ReadyStart;
            std::copy(ready, ready + take, out[c] + produced);
        }
        m_ReadyStart += take;
        m_ReadyFrames -= take;
        produced += take;
    }
    return produced;
}
}  // namespace MediaKit

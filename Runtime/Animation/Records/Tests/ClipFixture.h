// A clip for the sampling tests, written by the blob writer into one block: streamed curves from keys per frame
// (the stream closed by a frame later than any sampled time), dense frames, constants, and the human attribute
// indices that point curves at human attributes.
#pragma once

#include "Runtime/Animation/Records/ClipCurveSampling.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <cstring>
#include <memory>
#include <vector>

namespace movrel::testing
{
// A curve without a key in a frame keeps its earlier key. Frames are written in the order given,
// unsorted, so a test must list them by rising time.
struct StreamFrame
{
    float time;
    std::vector<StreamedKey> keys;
};

// Curves are numbered through the three blocks, streamed, then dense, then constant, and the
// attribute pairs use that numbering.
struct ClipSource
{
    std::vector<StreamFrame> frames;
    uint32_t streamedCurves = 0;
    uint32_t denseCurves = 0;
    float denseRate = 1.0f;
    float denseBegin = 0.0f;
    std::vector<float> dense; // frame-major
    std::vector<float> constants;
    std::vector<std::pair<int, int>> attributes; // (human attribute, curve)
    float start = 0.0f;
    float stop = 1.0f;
    bool loop = false;
};

// A frame takes two words, time and key count, plus five per key. Frames with two, one and no keys
// give 12 + 7 + 2 = 21 words.
inline std::vector<uint32_t> EncodeStream(const std::vector<StreamFrame>& frames)
{
    std::vector<uint32_t> words;
    // The bits are copied, not the number converted, so floats survive in the integer stream.
    // Whatever is passed must be four bytes wide.
    auto put = [&words](const void* value) {
        uint32_t word;
        std::memcpy(&word, value, 4);
        words.push_back(word);
    };
    for (const StreamFrame& frame : frames)
    {
        put(&frame.time);
        const int32_t count = static_cast<int32_t>(frame.keys.size());
        put(&count);
        for (const StreamedKey& key : frame.keys)
        {
            put(&key.curve);
            put(&key.a);
            put(&key.b);
            put(&key.c);
            put(&key.d);
        }
    }
    return words;
}

class ClipFixture
{
public:
    explicit ClipFixture(const ClipSource& source)
    {
        m_Stream = EncodeStream(source.frames);
        m_Dense = source.dense;
        m_Constants = source.constants;
        ClipCurveData curves;
        curves.stream.count = static_cast<uint32_t>(m_Stream.size());
        curves.stream.data = m_Stream.empty() ? nullptr : m_Stream.data();
        curves.streamedCurveCount = source.streamedCurves;
        curves.denseCurveCount = source.denseCurves;
        // Without dense curves the division would be by zero. Six samples for two curves make
        // three frames; a remainder would be dropped.
        curves.denseFrameCount =
            source.denseCurves == 0 ? 0 : static_cast<uint32_t>(m_Dense.size() / source.denseCurves);
        curves.denseSampleRate = source.denseRate;
        curves.denseBeginTime = source.denseBegin;
        curves.denseSamples.count = static_cast<uint32_t>(m_Dense.size());
        curves.denseSamples.data = m_Dense.empty() ? nullptr : m_Dense.data();
        curves.constantCurveCount = static_cast<uint32_t>(m_Constants.size());
        curves.constantValues = m_Constants.empty() ? nullptr : m_Constants.data();
        // Two floats per curve, start at 2 j and stop at 2 j + 1, all zero until a test writes
        // them through Clip().
        m_StartStop.assign(static_cast<size_t>(curves.CurveCount()) * 2, 0.0f);
        auto clip = std::make_unique<ClipConstant>();
        InitHumanPose(clip->loopCorrection);
        // The address of a local, good only until the blob is written at the end of the
        // constructor. Curves() reads the blob's own record.
        clip->curves = &curves;
        clip->startTime = source.start;
        clip->stopTime = source.stop;
        clip->loopTime = source.loop ? 1 : 0;
        // -1 means no curve. Zeros would point every attribute at curve 0.
        std::fill(std::begin(clip->humanIndices), std::end(clip->humanIndices), -1);
        // The curve number is not checked, so a test can name one the clip lacks. If an attribute
        // is listed twice, the later pair wins.
        for (const auto& [attribute, curve] : source.attributes)
            clip->humanIndices[attribute] = curve;
        clip->startStopValues = m_StartStop.empty() ? nullptr : m_StartStop.data();
        m_Blob = std::make_unique<BlobRecord<ClipConstant>>(*clip);
    }
    // Not const, so tests can change the written record in place: flags, level, start and stop
    // values.
    ClipConstant& Clip() const { return **m_Blob; }
    const ClipCurveData& Curves() const { return *Clip().curves; }
    size_t Length() const { return m_Blob->Length(); }

private:
    std::vector<uint32_t> m_Stream;
    std::vector<float> m_Dense;
    std::vector<float> m_Constants;
    std::vector<float> m_StartStop;
    std::unique_ptr<BlobRecord<ClipConstant>> m_Blob;
};
} // namespace movrel::testing

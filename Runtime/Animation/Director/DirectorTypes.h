// The records a graph evaluation passes around: the per-traversal frame info, the per-node visit and the frame
// data handed to managed callbacks, with the enums they carry.
#pragma once
#include <cstdint>
#include <limits>

class Playable;
class PlayableOutput;

enum PlayState : int32_t { kPlayStatePaused = 0, kPlayStatePlaying = 1 };
enum PlayableDataType : int32_t { kPlayableDataAnimation = 0, kPlayableDataAudio = 1, kPlayableDataScript = 3 };
enum TimeWrapMode : int32_t { kWrapHold = 0, kWrapLoop = 1, kWrapNone = 2 };
enum DirectorUpdateMode : int32_t { kUpdateDSPClock = 0, kUpdateGameTime = 1, kUpdateUnscaledGameTime = 2, kUpdateManual = 3 };
enum TraversalKind : int32_t { kTraversalUpdate = 0, kTraversalGraphStart = 1, kTraversalGraphStop = 2, kTraversalEvaluate = 3, kTraversalGraphDestroy = 4 };
enum : int { kDirectorStageCount = 7, kDefaultDirectorStage = 2 };

inline constexpr double kDefaultPlayableDuration = std::numeric_limits<double>::max();

struct DirectorFrameInfo
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    double time = 0.0;
    float unused = 1.0f;
    uint64_t samplePosition = 0;
    int32_t sampleRate = 0;
    void* playerData = nullptr;
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = kPlayStatePlaying;
    int32_t kind = kTraversalUpdate;
};

struct PlayableVisit
{
    DirectorFrameInfo* info = nullptr;
    Playable* playable = nullptr;
    Playable* parent = nullptr;
    uint32_t port = 0;
    void* processPointer = nullptr;
    float weight = 1.0f;
    uint8_t topologyChangedBelow = 0;
};

// FrameData flags.
enum : int32_t { kFrameDataEvaluate = 1, kFrameDataSeek = 2, kFrameDataLooped = 4, kFrameDataHeld = 8 };

struct FrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    float effectiveSpeed;
    int32_t flags;
};

// The per-stage clock: the game-time one for stages 2..6, the fixed-step one for 0 and 1.
struct DirectorTimeRecord
{
    float timeScale = 1.0f;
    float frameDelta = 0.0f;
    float unscaledDelta = 0.0f;
    float dspDelta = 0.0f;
    uint64_t dspSamplePosition = 0;
    double dspSampleFraction = 0.0;
    double smoothedDrift = 0.0;
    uint64_t gameSamplePosition = 0;
    double gameSampleFraction = 0.0;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    uint64_t lastDSPClock = 0;

    // Everything after the three deltas: the next frame re-synchronises with the audio clock.
    void ClearDSPState()
    {
        DirectorTimeRecord cleared;
        cleared.timeScale = timeScale;
        cleared.frameDelta = frameDelta;
        cleared.unscaledDelta = unscaledDelta;
        *this = cleared;
    }
};

// DSP units of the kit: a unit made from a description runs its read callback on a group's submix, block by block,
// in the mixer (on the mixer thread while a device plays). A unit is bypassed (its input passes untouched) or not,
// active or not, and is fed through its input connection, whose mix scales what the unit receives. Every channel
// group has a head unit that processes nothing; an inactive head silences the group's whole subtree, whose channels
// then neither sound nor advance (a suspended mixer). A unit may instead be played on a channel of its own
// (System::playDSP): it is then in no chain, and each mix block pulls it with a silent input.
#pragma once
#include <vector>
#include <cstdint>
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
class System;
class Channel;
class ChannelGroup;
class DSP;

// The block's state a read callback sees.
struct DSPState
{
    DSP* instance;
    void* userData;
    int sampleRate;
    uint64_t clock;  // the DSP clock at the block's first frame
};

// Interleaved floats: length frames of inChannels in, outChannels out (the kit mixes stereo, so both are 2). A read
// callback writes every output sample; a failing one (non-zero) leaves the input in the output.
using DSPReadCallback = Result (*)(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels);
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
using DSPSetPositionCallback = Result (*)(DSPState* state, uint32_t position);
using DSPSetParameterFloatCallback = Result (*)(DSPState* state, int index, float value);
// text, when not null, has room for kDSPParameterTextBytes bytes.
using DSPGetParameterFloatCallback = Result (*)(DSPState* state, int index, float* value, char* text);

constexpr int kDSPNameBytes = 32;
constexpr int kDSPParameterNameBytes = 16;
constexpr int kDSPParameterTextBytes = 32;

// One float parameter of a unit, as the unit's maker describes it.
struct DSPParameterDescription
{
    float minimum;
    float maximum;
    float defaultValue;
    char name[kDSPParameterNameBytes];
    char label[kDSPParameterNameBytes];
    const char* description;
};

// Callbacks left null are not called: a unit without a parameter callback answers 37 (unsupported) for it.
struct DSPDescription
{
    char name[kDSPNameBytes];
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPReadCallback read;
    void* userData;
    DSPResetCallback reset;
    DSPSetPositionCallback setPosition;
    DSPSetParameterFloatCallback setParameterFloat;
    DSPGetParameterFloatCallback getParameterFloat;
    int numParameters;
    const DSPParameterDescription* parameters;  // numParameters of them; the maker keeps them alive with the unit
};

// The kinds a unit can be made of without a description (System::createDSPByType).
enum class DSPType
{
    // Sums what reaches it and hands it on: a point whose connections carry a mix.
    Mixer = 1,
};

class DSPConnection
{
public:
    Result setMix(float mix);
    Result getMix(float* mix) const;
    float Mix() const { return m_Mix; }

private:
    float m_Mix = 1.0f;
};

class DSP
{
public:
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass) const;
    Result setActive(bool active);
    Result getActive(bool* active) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // Input 0 is the connection that feeds the unit; there is no other.
    Result getInput(int index, DSPConnection** connection);
    // Output 0 is the connection the unit feeds: a unit in a chain or a group's head has one, a unit in no chain
    // none. Its mix scales what the unit hands on (a head's scales the group's whole output into its parent).
    Result getNumOutputs(int* count) const;
    Result getOutput(int index, DSPConnection** connection);
    Result getSystemObject(System** system) const;
    Result getName(char* name, int size) const;
    // The description's parameter callbacks, on the caller's thread (a unit reads its parameters as single floats).
    Result getNumParameters(int* count) const;
    Result getParameterInfo(int index, const DSPParameterDescription** description) const;
    Result setParameterFloat(int index, float value);
    Result getParameterFloat(int index, float* value, char* text, int textSize);
    Result reset();
    // Takes the unit out of the chain it is in; it can be added again.
    Result remove();

    // The graph view (AudioKitDSPGraph.cpp): the units around this one, named as a host walking the graph expects.
    // The system's output unit takes the master head and the units added to it; a group's head takes the unit at
    // chain position 0; a chain unit the next position, the last one the group's sum of channels; every unit also
    // takes what addInput gave it. A head feeds its parent group's sum (the output unit for a group of none), a
    // chain unit the position before (0 the head), the sum the last chain unit (else the head), an added unit what
    // it was added to. Added connections change nothing mixed: they serve the kit's reverb unit ("SFX Reverb",
    // fed by the output unit), which mixes nothing, since the kit has no reverb.
    Result getNumInputs(int* count);
    Result getInput(int index, DSP** input, DSPConnection** connection);
    Result getOutput(int index, DSP** output, DSPConnection** connection);
    // Only connections made by addInput are cut: a chain keeps its order.
    Result disconnectAll(bool inputs, bool outputs);
    // Feeds input into this unit (from wherever addInput fed it before); a group's head or a chain unit answers 31.
    Result addInput(DSP* input, DSPConnection** connection);
    ~DSP();
    // Removes and frees the unit (its release callback runs first; a channel playing it stops before, with its end
    // callback). A group's head cannot be released.
    Result release();

    // The mixer's view.
    bool Bypassed() const { return m_Bypass; }
    bool Active() const { return m_Active; }
    float OutputMix() const { return m_Output.Mix(); }
    ChannelGroup* Owner() const { return m_Owner; }
    // The channel playing the unit (System::playDSP), or null.
    Channel* PlayingChannel() const { return m_PlayingChannel; }
    // Runs the unit on one block: in and out may not overlap; mix applied to the input first.
    void Process(const float* in, float* out, uint32_t frames, int sampleRate, uint64_t clock);

private:
    friend class System;
    friend class ChannelGroup;
    friend class Channel;
    DSP(System& system, const DSPDescription& description, bool head);
    // The unit this one feeds in the graph view, and the units feeding this one beyond its chain input.
    DSP* GraphOutput();
    DSP* ChainInput();

    System& m_System;
    DSPDescription m_Description;
    DSPConnection m_Input;
    DSPConnection m_Output;
    ChannelGroup* m_Owner = nullptr;
    Channel* m_PlayingChannel = nullptr;
    void* m_UserData = nullptr;
    bool m_Head = false;
    bool m_Bypass = false;
    bool m_Active = true;
    // The group whose channels this unit sums (ChannelGroup::SumUnit), and the system's output unit.
    ChannelGroup* m_SumOf = nullptr;
    bool m_SystemOutput = false;
    DSP* m_AddedTo = nullptr;
    std::vector<DSP*> m_Added;
};
}  // namespace AudioKit

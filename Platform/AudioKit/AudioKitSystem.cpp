/*
 * Runs the sound system: it makes and owns the sounds, channels, groups and units, starts playback
 * and passes mixed blocks to the output. Rate, block size and output are chosen before init, which
 * builds the channel pool, scratch blocks and master group and, for a device, starts the mixing
 * thread. That thread and the callers meet at one recursive lock, so a callback run under it can
 * call back in on the same thread. update must be called regularly, as it completes non-blocking
 * opens and ends finished channels. Many calls ask TakeFault early, so chosen failures can be
 * played out.
 */
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Platform/AudioKit/AudioKitUserStream.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitDecoder.h"

namespace AudioKit
{
namespace
{
// A fault for systems not made yet: the result to give and how many times. Create copies the table
// into the new system, so later changes do not reach systems already made.
struct NewSystemFault
{
    Result result = kOk;
    int count = 0;
};
// The table is shared by all systems and used before one exists, so it has a lock of its own.
std::mutex s_NewSystemFaultLock;
NewSystemFault s_NewSystemFaults[static_cast<int>(FaultPoint::kCount)];
}  // namespace

// With a count of 2 at kPlaySound, a system made afterwards fails its first two playSound calls
// that get as far as the fault check.
void System::SetFaultForNewSystems(FaultPoint point, Result result, int count)
{
    std::lock_guard<std::mutex> guard(s_NewSystemFaultLock);
    s_NewSystemFaults[static_cast<int>(point)] = NewSystemFault{result, count};
}

void System::ClearFaultsForNewSystems()
{
    std::lock_guard<std::mutex> guard(s_NewSystemFaultLock);
    for (NewSystemFault& fault : s_NewSystemFaults)
        fault = NewSystemFault();
}

Result System::Create(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = nullptr;
    std::lock_guard<std::mutex> guard(s_NewSystemFaultLock);
    // This count is used up in the shared table, as there is no system yet to hold it: a count of
    // 1 fails the next Create and lets the one after through.
    NewSystemFault& create = s_NewSystemFaults[static_cast<int>(FaultPoint::kCreate)];
    if (create.count > 0)
    {
        --create.count;
        return create.result;
    }
    System* made = new System();
    // The new system gets counts of its own and the table keeps its numbers, so the next system
    // starts with the full counts too. The false makes the fault apply with or without a type
    // hint.
    for (int i = 0; i < static_cast<int>(FaultPoint::kCount); ++i)
        made->m_Faults[i] = Fault{s_NewSystemFaults[i].result, s_NewSystemFaults[i].count, false};
    return WriteAnswer(system, made);
}

System::~System()
{
    // After release this is the second close; it finds no thread to join and the lists empty.
    close();
}

Result System::setOutput(OutputType output)
{
    // The fault is asked before the checks, so a call that would be refused anyway still uses one
    // up.
    if (const Result fault = TakeFault(FaultPoint::kSetOutput, false); fault != kOk)
        return fault;
    if (m_Initialized)
        return kErrInvalidParam;
    m_RequestedOutput = output;
    return kOk;
}

Result System::getOutput(OutputType* output) const
{
    // Before init this is the output asked for, afterwards the one in use, which is kNoSound when
    // the wanted one did not open.
    return WriteAnswer(output, m_Initialized ? m_ActiveOutput : m_RequestedOutput);
}

Result System::setSoftwareFormat(int sampleRate)
{
    if (const Result fault = TakeFault(FaultPoint::kSetSoftwareFormat, false); fault != kOk)
        return fault;
    if (m_Initialized || sampleRate < 8000 || sampleRate > 192000)
        return kErrInvalidParam;
    m_SampleRate = sampleRate;
    return kOk;
}

Result System::getSoftwareFormat(int* sampleRate) const
{
    return WriteAnswer(sampleRate, m_SampleRate);
}

Result System::setDSPBufferSize(uint32_t frames, int count)
{
    if (const Result fault = TakeFault(FaultPoint::kSetDSPBufferSize, false); fault != kOk)
        return fault;
    // The block size cannot change while initialized, because init sizes the scratch blocks and
    // the mixing thread sizes its own block from it.
    if (m_Initialized || frames < 64 || frames > 16384 || count < 2 || count > 16)
        return kErrInvalidParam;
    m_BlockFrames = frames;
    m_BlockCount = count;
    return kOk;
}

Result System::getDSPBufferSize(uint32_t* frames, int* count) const
{
    if (frames != nullptr)
        *frames = m_BlockFrames;
    if (count != nullptr)
        *count = m_BlockCount;
    return kOk;
}

Result System::setSoftwareChannels(int count)
{
    if (const Result fault = TakeFault(FaultPoint::kSetSoftwareChannels, false); fault != kOk)
        return fault;
    // Zero is accepted here, unlike the channel count given to init, which starts at 1.
    if (m_Initialized || count < 0 || count > kMaxRealChannels)
        return kErrInvalidParam;
    m_RealChannels = count;
    return kOk;
}

Result System::init(int maxChannels)
{
    if (const Result fault = TakeFault(FaultPoint::kInit, false); fault != kOk)
        return fault;
    if (m_Initialized)
        return kErrInvalidParam;
    if (maxChannels < 1 || maxChannels > kMaxRealChannels)
        return kErrInvalidParam;
    // The pool is built once at its full size and does not grow: when all channels are in use,
    // playSound and playDSP answer kErrChannelAlloc.
    m_Channels.clear();
    for (int i = 0; i < maxChannels; ++i)
        m_Channels.push_back(std::unique_ptr<Channel>(new Channel()));
    m_Active.reserve(static_cast<size_t>(maxChannels));
    m_Block.assign(static_cast<size_t>(m_BlockFrames) * kMixChannels, 0.0f);
    m_UnitScratch.assign(m_Block.size(), 0.0f);
    m_ChainScratch.assign(m_Block.size(), 0.0f);
    m_SilentBlock.assign(m_Block.size(), 0.0f);
    // The master is added directly, since MakeGroup refuses to work until m_Initialized is set.
    // m_Groups owns it; m_Master only points to it.
    m_Groups.push_back(std::unique_ptr<ChannelGroup>(new ChannelGroup(*this, "ChannelGroup master")));
    m_Master = m_Groups.back().get();
    m_Clock = 0;
    // An output that will not open does not fail init. The system then runs with kNoSound, where
    // mixFrames still works and renderOutput is refused.
    m_ActiveOutput = OutputType::kNoSound;
    if (m_RequestedOutput == OutputType::kLoopback && m_Carrier.OpenLoopback(m_SampleRate))
        m_ActiveOutput = OutputType::kLoopback;
    else if (m_RequestedOutput == OutputType::kDevice && m_Carrier.OpenDevice(m_SampleRate, static_cast<int>(m_BlockFrames)))
        m_ActiveOutput = OutputType::kDevice;
    m_Initialized = true;
    // Only a device needs a thread to keep it fed; otherwise the caller pulls the sound through
    // mixFrames or renderOutput.
    if (m_ActiveOutput == OutputType::kDevice)
    {
        // Set before the thread starts, as its loop tests the flag first and would otherwise end
        // at once.
        m_MixerRunning = true;
        m_MixerThread = std::thread([this] { MixerThreadLoop(); });
    }
    return kOk;
}

// Must be called without m_Lock held by the caller: the thread takes that lock each round, so
// joining it while holding the lock could wait forever.
void System::StopMixerThread()
{
    if (m_MixerThread.joinable())
    {
        m_MixerRunning = false;
        m_MixerThread.join();
    }
}

// Ends playback and frees what init and the create calls made. The chosen rate, block size and
// output are kept, so init can follow again, and the pointers handed out earlier are no longer
// valid.
Result System::close()
{
    // Before the lock is taken, so the thread can finish its round and leave.
    StopMixerThread();
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Channels end first (with their callbacks), then the sounds and groups they used go.
    for (std::unique_ptr<Channel>& channel : m_Channels)
        channel->Finish(true);
    m_Channels.clear();
    m_Sounds.clear();
    // Units release (their callbacks run) before the groups whose chains hold them go.
    while (!m_DSPs.empty())
        ReleaseDSP(m_DSPs.back().get());
    m_Buses.clear();
    m_Groups.clear();
    m_Master = nullptr;
    m_Carrier.Close();
    m_Initialized = false;
    return kOk;
}

// The system deletes itself, so it must come from Create and must not be touched afterwards. close
// has let go of the lock by the time it returns, so the mutex is not destroyed while held.
Result System::release()
{
    close();
    delete this;
    return kOk;
}

Result System::update()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    // Counts down the non-blocking opens. With three updates set, the first two leave the sound
    // loading and the third moves it to the result stored at creation.
    for (std::unique_ptr<Sound>& sound : m_Sounds)
        if (sound->m_OpenState == OpenState::kLoading && --sound->m_OpenUpdatesLeft <= 0)
            sound->m_OpenState = sound->m_OpenResult;
    // The exchange reads and clears the flag in one step, so one change is reported once, and a
    // change that arrives during the callback waits for the next update.
    if (m_DeviceListChanged.exchange(false) && m_SystemCallback != nullptr)
        m_SystemCallback(this, 0, nullptr, nullptr);
    // A channel can be finished and still in use, and playSound passes over it in that state, so
    // it has to be ended here.
    for (std::unique_ptr<Channel>& channel : m_Channels)
        if (channel->InUse() && channel->Finished())
            channel->Finish(true);
    return kOk;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    if (!m_Initialized)
        return kErrUninitialized;
    *group = m_Master;
    return kOk;
}

// The common part of createChannelGroup and createOutputGroup, which hold the lock around it.
// *group is written only on success.
Result System::MakeGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    if (!m_Initialized)
        return kErrUninitialized;
    if (const Result fault = TakeFault(FaultPoint::kCreateChannelGroup, false); fault != kOk)
        return fault;
    m_Groups.push_back(std::unique_ptr<ChannelGroup>(new ChannelGroup(*this, name)));
    // After the push, so the room made in m_Buses counts the new group.
    NoteBus(nullptr);
    *group = m_Groups.back().get();
    return kOk;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    const Result result = MakeGroup(name, group);
    // On failure *group may hold anything the caller left there, so it is used only after kOk.
    if (result == kOk)
        m_Master->addGroup(*group);
    return result;
}

// Unlike createChannelGroup, this does not put the new group under the master.
Result System::createOutputGroup(const char* name, ChannelGroup** group)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return MakeGroup(name, group);
}

Result System::ReleaseGroup(ChannelGroup* group)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // The master cannot be released: it takes over from groups without a parent here and is the
    // default group for playSound and playDSP.
    if (group == nullptr || group == m_Master)
        return kErrInvalidParam;
    ChannelGroup* parent = group->m_Parent != nullptr ? group->m_Parent : m_Master;
    // The loop walks a copy of the list, so addGroup is free to change group->m_Children as the
    // children move.
    for (ChannelGroup* child : std::vector<ChannelGroup*>(group->m_Children))
        parent->addGroup(child);
    // Channels in the group play on in the parent. Without this they would point to a freed group.
    for (std::unique_ptr<Channel>& channel : m_Channels)
        if (channel->InUse() && channel->m_Group == group)
            channel->m_Group = parent;
    // Its units leave the chain but stay the caller's, free to be added elsewhere or released.
    while (!group->m_Units.empty())
        group->RemoveUnit(group->m_Units.back());
    group->Detach();
    m_Groups.erase(std::remove_if(m_Groups.begin(), m_Groups.end(), [group](const std::unique_ptr<ChannelGroup>& g) { return g.get() == group; }),
                   m_Groups.end());
    return kOk;
}

// Counts the channels directly in the group, not those in its child groups. A finished channel
// counts until it is no longer in use.
int System::CountChannelsIn(const ChannelGroup* group) const
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    int count = 0;
    for (const std::unique_ptr<Channel>& channel : m_Channels)
        if (channel->InUse() && channel->Group() == group)
            ++count;
    return count;
}

Result System::createSound(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound)
{
    // A failed non-blocking open also comes back as kOk with a sound in the error state, so that
    // sound gets the user data as well.
    const Result result = CreateSoundFromInfo(data, size, mode, info, sound);
    // The creator's user data is on the sound from its first moment, so a callback that runs before the creator
    // could set it finds its owner.
    if (result == kOk && info != nullptr && *sound != nullptr)
        (*sound)->m_UserData = info->userData;
    return result;
}

// Picks the way to make the sound, in this order: the caller's file callbacks, a sound fed by read
// callbacks, then the bytes in memory, at once or non-blocking. The first two ignore the
// non-blocking flag and are complete on return.
Result System::CreateSoundFromInfo(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!m_Initialized)
        return kErrUninitialized;
    // The hint tells TakeFault whether the caller named a type. A fault set with onlyWithTypeHint
    // fails such a call but lets one without the type through, its count untouched.
    const Result fault = TakeFault(FaultPoint::kCreateSound, info != nullptr && info->suggestedType != kSoundTypeUnknown);
    if (fault != kOk)
        return fault;
    // All four callbacks are needed for this route, and data is then the name handed to fileOpen.
    // If one is missing, data and size are read as the sound itself.
    if (info != nullptr && info->fileOpen != nullptr && info->fileClose != nullptr && info->fileRead != nullptr && info->fileSeek != nullptr)
        return CreateSoundFromUserFile(data, mode, *info, sound);
    if ((mode & kModeOpenUser) != 0)
        return info != nullptr ? CreateUserSound(mode & ~kModeNonBlocking, *info, sound) : kErrInvalidParam;
    if ((mode & kModeNonBlocking) == 0)
        return CreateSoundNow(data, size, mode, info, sound);
    // Non-blocking: the bytes are read now, but the sound reports itself open (or failed) only after the set number
    // of updates, as a kit that opens on a thread of its own would.
    Result result = CreateSoundNow(data, size, mode, info, sound);
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // A failed open still needs a sound the caller can ask for its state, so an empty one is made.
    // playSound refuses it, with kErrNotReady while it loads and kErrFormat after that.
    if (result != kOk)
    {
        m_Sounds.emplace_back(new Sound(*this, mode));
        *sound = m_Sounds.back().get();
    }
    Sound& made = **sound;
    made.m_OpenResult = result == kOk ? OpenState::kReady : OpenState::kError;
    made.m_OpenUpdatesLeft = m_NonBlockingUpdates;
    // With no updates to wait for, the outcome shows at once.
    made.m_OpenState = m_NonBlockingUpdates > 0 ? OpenState::kLoading : made.m_OpenResult;
    return kOk;
}

Result System::setNonBlockingUpdates(int updates)
{
    if (updates < 0)
        return kErrInvalidParam;
    // Applies to sounds made from now on; one already loading keeps the count it was given.
    m_NonBlockingUpdates = updates;
    return kOk;
}

Result System::setFault(FaultPoint point, Result result, int count, bool onlyWithTypeHint)
{
    // TakeFault stops at exactly zero, so a negative count would not run out. Zero switches the
    // fault off.
    if (count < 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    Fault& fault = m_Faults[static_cast<int>(point)];
    fault.result = result;
    fault.count = count;
    fault.onlyWithTypeHint = onlyWithTypeHint;
    return kOk;
}

// Gives the set result and uses up one count, or kOk when none applies: after setFault with a
// count of 2, two calls fail and the third goes through. It takes the lock itself, which callers
// may already hold because the lock is recursive.
Result System::TakeFault(FaultPoint point, bool typeHint) const
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    Fault& fault = m_Faults[static_cast<int>(point)];
    if (fault.count == 0 || (fault.onlyWithTypeHint && !typeHint))
        return kOk;
    --fault.count;
    return fault.result;
}

void System::setCallObserver(CallObserver observer, void* user)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_CallObserver = observer;
    m_CallObserverUser = user;
}

void System::NoteCall(const char* call)
{
    if (m_CallObserver != nullptr)
        m_CallObserver(m_CallObserverUser, call);
}

Result System::CreateSoundNow(const void* data, size_t size, Mode mode, const CreateSoundInfo* info, Sound** sound)
{
    // Ogg Vorbis asked to stream stays encoded; the channels decode it as they play.
    if ((mode & kModeCreateStream) != 0 && (mode & kModeOpenRaw) == 0 && LooksLikeOgg(data, size))
        return CreateStreamedSound(static_cast<const unsigned char*>(data), size, mode, sound);
    // A stream in another format also lands here and is decoded whole. Decoding comes before this
    // method takes the lock, so a long one need not hold up the mixing thread.
    DecodedSound decoded;
    Result result = kOk;
    // Raw samples have no header, so the channel count and rate can only come from info.
    if ((mode & kModeOpenRaw) != 0)
        result = DecodeRawPcm16(data, size, info != nullptr ? info->rawChannels : 0, info != nullptr ? info->rawFrequency : 0, decoded);
    else
        result = DecodeSoundBytes(data, size, info != nullptr ? info->suggestedType : kSoundTypeUnknown, decoded);
    if (result != kOk)
        return result;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    std::unique_ptr<Sound> made(new Sound(*this, mode));
    made->m_Type = decoded.type;
    made->m_Channels = decoded.channels;
    made->m_Frequency = static_cast<float>(decoded.frequency);
    made->m_FrameCount = decoded.frames;
    // The loop covers the whole sound until setLoopPoints changes it.
    made->m_LoopEnd = decoded.frames;
    made->m_Samples.assign(decoded.samples.begin(), decoded.samples.end());
    *sound = made.get();
    m_Sounds.push_back(std::move(made));
    return kOk;
}

Result System::CreateSoundFromUserFile(const void* name, Mode mode, const CreateSoundInfo& info, Sound** sound)
{
    uint32_t fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = info.fileOpen(name, &fileSize, &handle, &userData);
    if (result != kOk)
        return result;
    // The size the file claims only sizes the first reservation; what the reads give is what the sound is made of.
    std::vector<unsigned char> bytes;
    // A claimed size of 300,000 reserves that much, while a claim of 4,000,000,000 reserves only
    // 1,048,576 bytes and the vector grows as data arrives.
    bytes.reserve(static_cast<size_t>(fileSize < (1u << 20) ? fileSize : (1u << 20)));
    const uint32_t chunk = info.decodeBufferSize != 0 ? info.decodeBufferSize : 0x4000u;
    // A failed seek skips the loop but still reaches fileClose below, as do all ways out once
    // fileOpen has succeeded.
    result = info.fileSeek(handle, 0, userData);
    while (result == kOk)
    {
        const size_t before = bytes.size();
        // Checked before growing, so the buffer stays within the limit however long the callback
        // keeps giving data.
        if (before + chunk > kMaxUserFileBytes)
        {
            result = kErrFileBad;
            break;
        }
        // Grown by a full chunk for the callback to write into, then cut back to what it gave.
        // With 16,384-byte chunks, a 40,000-byte file comes in as 16,384, 16,384 and 7,232. The
        // cut comes before the result is tested, so bytes delivered together with kErrFileEof are
        // kept.
        bytes.resize(before + chunk);
        uint32_t got = 0;
        result = info.fileRead(handle, bytes.data() + before, chunk, &got, userData);
        // A callback that claims more than it was asked for has not written past the buffer we gave it.
        bytes.resize(before + (got < chunk ? got : chunk));
        // A read that gives nothing and no end would be asked again forever: the file ends there.
        if (result == kOk && got == 0)
            result = kErrFileEof;
    }
    info.fileClose(handle, userData);
    // The end of the file is the one good way out of the loop; another result is the caller's
    // error to see.
    if (result != kErrFileEof)
        return result;
    if (bytes.empty())
        return kErrFileBad;
    CreateSoundInfo fromMemory = info;
    fromMemory.fileOpen = nullptr;
    // The local bytes may go when this returns: the sound holds either decoded samples or its own
    // copy of the encoded bytes.
    return CreateSoundNow(bytes.data(), bytes.size(), mode & ~kModeNonBlocking, &fromMemory, sound);
}

Result System::CreateStreamedSound(const unsigned char* data, size_t size, Mode mode, Sound** sound)
{
    // Opened only to check the bytes and read their layout and length, then dropped; playing
    // channels decode for themselves.
    std::unique_ptr<StreamDecoder> probe;
    Result result = StreamDecoder::Open(data, size, probe);
    if (result != kOk)
        return result;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    std::unique_ptr<Sound> made(new Sound(*this, mode));
    made->m_Type = kSoundTypeOggVorbis;
    made->m_Channels = probe->Channels();
    made->m_Frequency = static_cast<float>(probe->Frequency());
    made->m_FrameCount = probe->Frames();
    made->m_LoopEnd = probe->Frames();
    made->m_Streamed = true;
    // The sound keeps its own copy, since decoders read from these bytes for as long as channels
    // play and the caller's buffer may be gone by then.
    made->m_Encoded.assign(data, data + size);
    *sound = made.get();
    m_Sounds.push_back(std::move(made));
    return kOk;
}

Result System::CreateUserSound(Mode mode, const CreateSoundInfo& info, Sound** sound)
{
    // The length is in bytes of float samples: 8,000 bytes in two channels are 8 bytes a frame, so
    // 1,000 frames. A part of a frame at the end is dropped.
    const uint32_t frameBytes = static_cast<uint32_t>(info.rawChannels > 0 ? info.rawChannels : 1) * static_cast<uint32_t>(sizeof(float));
    const uint32_t frames = info.length / frameBytes;
    if (info.pcmRead == nullptr || info.rawChannels < 1 || info.rawChannels > kMaxDecodedChannels || info.rawFrequency < kMinSampleRate ||
        info.rawFrequency > kMaxSampleRate || frames == 0 || frames > kMaxStreamFrames)
        return kErrInvalidParam;
    const bool stream = (mode & kModeCreateStream) != 0;
    // A sample's frames are all held at once: one the kit would refuse to decode is refused here too.
    if (!stream && static_cast<uint64_t>(frames) * static_cast<uint64_t>(info.rawChannels) > kMaxUserFileBytes / sizeof(float))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    std::unique_ptr<Sound> made(new Sound(*this, mode));
    made->m_Type = kSoundTypeRaw;
    made->m_Channels = info.rawChannels;
    made->m_Frequency = static_cast<float>(info.rawFrequency);
    made->m_FrameCount = frames;
    made->m_LoopEnd = frames;
    made->m_PcmRead = info.pcmRead;
    made->m_PcmSetPosition = info.pcmSetPosition;
    made->m_UserStreamed = stream;
    made->m_UserStreamChunkBytes = info.decodeBufferSize != 0 ? info.decodeBufferSize : 0x4000u;
    // The callbacks find their owner through the user data, from the first read on.
    made->m_UserData = info.userData;
    // A sample is read in full here, from frame 0, while a stream is left for its channels to
    // read. The sound is not in m_Sounds yet when these callbacks run, so ReleaseSound would not
    // find it.
    if (!stream)
    {
        made->m_Samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(info.rawChannels));
        if (info.pcmSetPosition != nullptr)
            info.pcmSetPosition(made.get(), 0, 0, kTimeUnitPcm);
        ReadUserFrames(*made, made->m_Samples.data(), frames, made->m_UserStreamChunkBytes);
    }
    *sound = made.get();
    m_Sounds.push_back(std::move(made));
    return kOk;
}

Result System::createSoundFromFrames(const float* frames, uint32_t frameCount, int channels, int frequency, Mode mode, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!m_Initialized)
        return kErrUninitialized;
    // Null frames are accepted with a count of zero, which makes an empty sound.
    if ((frames == nullptr && frameCount != 0) || channels < 1 || channels > kMaxDecodedChannels || frequency < kMinSampleRate ||
        frequency > kMaxSampleRate)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    std::unique_ptr<Sound> made(new Sound(*this, mode));
    made->m_Type = kSoundTypeRaw;
    made->m_Channels = channels;
    made->m_Frequency = static_cast<float>(frequency);
    made->m_FrameCount = frameCount;
    made->m_LoopEnd = frameCount;
    // Copied, so the caller may free its frames after the call.
    made->m_Samples.assign(frames, frames + static_cast<size_t>(frameCount) * static_cast<size_t>(channels));
    *sound = made.get();
    m_Sounds.push_back(std::move(made));
    return kOk;
}

Result System::ReleaseSound(Sound* sound)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (sound == nullptr)
        return kErrInvalidParam;
    // Channels hold a pointer to the sound, so they end before it is erased.
    for (std::unique_ptr<Channel>& channel : m_Channels)
        if (channel->InUse() && channel->GetSound() == sound)
            channel->Finish(true);
    // Found by address without reading through the pointer, so a sound this system does not hold
    // gives kErrInvalidHandle.
    auto found = std::find_if(m_Sounds.begin(), m_Sounds.end(), [sound](const std::unique_ptr<Sound>& s) { return s.get() == sound; });
    if (found == m_Sounds.end())
        return kErrInvalidHandle;
    m_Sounds.erase(found);
    return kOk;
}

Result System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel)
{
    if (channel != nullptr)
        *channel = nullptr;
    if (sound == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    // Tested before the fault, so a sound that is not ready does not use one up.
    if (sound->m_OpenState != OpenState::kReady)
        return sound->m_OpenState == OpenState::kLoading ? kErrNotReady : kErrFormat;
    const Result fault = TakeFault(FaultPoint::kPlaySound, false);
    if (fault != kOk)
        return fault;
    // The first free slot is taken; a playing channel is not stopped to make room.
    for (std::unique_ptr<Channel>& slot : m_Channels)
    {
        if (slot->InUse())
            continue;
        slot->Start(*this, *sound, group != nullptr ? *group : *m_Master, paused);
        // The handle is the slot itself, owned by the pool. Once this playback has ended, a later
        // one may be given the same pointer.
        if (channel != nullptr)
            *channel = slot.get();
        return kOk;
    }
    if (channel != nullptr)
        *channel = nullptr;
    return kErrChannelAlloc;
}

Result System::playDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel** channel)
{
    if (channel != nullptr)
        *channel = nullptr;
    if (dsp == nullptr || dsp->m_Head || &dsp->m_System != this)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    // A unit plays on one channel at a time, the one ReleaseDSP ends through m_PlayingChannel.
    if (dsp->m_PlayingChannel != nullptr)
        return kErrInvalidParam;
    for (std::unique_ptr<Channel>& slot : m_Channels)
    {
        if (slot->InUse())
            continue;
        // The unit leaves its chain only once a free slot is found, so a play that fails for lack
        // of channels leaves the chain as it was.
        if (dsp->m_Owner != nullptr)
            dsp->m_Owner->RemoveUnit(dsp);
        slot->StartUnit(*this, *dsp, group != nullptr ? *group : *m_Master, paused);
        if (channel != nullptr)
            *channel = slot.get();
        return kOk;
    }
    return kErrChannelAlloc;
}

Result System::getDSPClock(uint64_t* clock) const
{
    if (clock == nullptr)
        return kErrInvalidParam;
    // MixBlock runs with this lock held, so the clock is not read in the middle of a block.
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    *clock = m_Clock;
    return kOk;
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    std::unique_ptr<DSP> made(new DSP(*this, *description, false));
    if (description->create != nullptr)
    {
        // The callback sees a built unit that is not listed yet. If it refuses, the unit is
        // destroyed on return and *dsp stays null.
        DSPState state{made.get(), made->m_UserData, m_SampleRate, m_Clock};
        Result created = description->create(&state);
        if (created != kOk)
            return created;
    }
    *dsp = made.get();
    m_DSPs.push_back(std::move(made));
    return kOk;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    if (type != DSPType::Mixer)
        return kErrUnsupported;
    // Without a read callback a unit hands its input on, scaled by its connections: all a mixer point does here.
    DSPDescription mixer{};
    // The description starts zeroed and the last byte is left alone, so the name is always
    // terminated.
    std::strncpy(mixer.name, "Mixer", kDSPNameBytes - 1);
    return createDSP(&mixer, dsp);
}

Result System::ReleaseDSP(DSP* dsp)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Looked up before its members are read, so a pointer that is not in the list is refused by
    // address alone.
    auto found = std::find_if(m_DSPs.begin(), m_DSPs.end(), [dsp](const std::unique_ptr<DSP>& d) { return d.get() == dsp; });
    if (found == m_DSPs.end())
        return kErrInvalidHandle;
    // The channel that plays it ends first, so no block pulls a unit that is gone.
    if (dsp->m_PlayingChannel != nullptr)
        dsp->m_PlayingChannel->Finish(true);
    if (dsp->m_Owner != nullptr)
        dsp->m_Owner->RemoveUnit(dsp);
    // By now the unit is off its channel and out of its chain but still exists, so the callback
    // can use it through the state.
    if (dsp->m_Description.release != nullptr)
    {
        DSPState state{dsp, dsp->m_UserData, m_SampleRate, m_Clock};
        dsp->m_Description.release(&state);
    }
    m_DSPs.erase(found);
    return kOk;
}

// Must run after a group is added, so that the size counts it. reserve does not shrink, so
// releasing groups keeps the room.
void System::NoteBus(ChannelGroup* group)
{
    (void)group;
    // The mixer lists its buses in this vector each block; room for every group keeps that from allocating.
    m_Buses.reserve(m_Groups.size());
}

Result System::set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity, const Vector3* forward, const Vector3* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    // All four vectors are checked before one is stored, so a bad value changes nothing. Null
    // leaves that attribute as it is.
    for (const Vector3* v : {position, velocity, forward, up})
        if (v != nullptr && !(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)))
            return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (position != nullptr)
        m_ListenerPosition = *position;
    if (velocity != nullptr)
        m_ListenerVelocity = *velocity;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return kOk;
}

Result System::get3DListenerAttributes(int listener, Vector3* position, Vector3* velocity, Vector3* forward, Vector3* up) const
{
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (position != nullptr)
        *position = m_ListenerPosition;
    if (velocity != nullptr)
        *velocity = m_ListenerVelocity;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return kOk;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    // The mixer works under the same lock, so the callback does not change in the middle of a
    // block.
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Rolloff = callback;
    return kOk;
}

Result System::getChannelsPlaying(int* channels) const
{
    if (channels == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    int count = 0;
    // A finished channel that update has not ended yet is left out here, though CountChannelsIn
    // still counts it.
    for (const std::unique_ptr<Channel>& channel : m_Channels)
        if (channel->InUse() && !channel->Finished())
            ++count;
    *channels = count;
    return kOk;
}

Result System::getNumDrivers(int* count) const
{
    if (const Result fault = TakeFault(FaultPoint::kGetNumDrivers, false); fault != kOk)
        return fault;
    // One driver is reported, and its index 0 is the only one the other driver calls accept.
    return WriteAnswer(count, 1);
}

Result System::getDriver(int* driver) const
{
    return WriteAnswer(driver, 0);
}

Result System::getDriverInfo(int driver, char* name, int nameSize, DriverGuid* guid) const
{
    if (driver != 0)
        return kErrInvalidParam;
    if (name != nullptr && nameSize > 0)
    {
        // strncpy may leave a cut name without its end, so the last byte is set by hand. With a
        // nameSize of 8 the caller gets \"Default\" and the terminator.
        std::strncpy(name, "Default device", static_cast<size_t>(nameSize) - 1);
        name[nameSize - 1] = '\0';
    }
    if (guid != nullptr)
        *guid = DriverGuid{{0, 0, 0, 0}};
    return kOk;
}

Result System::setDriver(int driver)
{
    if (const Result fault = TakeFault(FaultPoint::kSetDriver, false); fault != kOk)
        return fault;
    return driver == 0 ? kOk : kErrInvalidParam;
}

Result System::getDriverCaps(int driver, uint32_t* caps, int* speakerMode) const
{
    if (const Result fault = TakeFault(FaultPoint::kGetDriverCaps, false); fault != kOk)
        return fault;
    if (driver != 0)
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = 0;
    if (speakerMode != nullptr)
        *speakerMode = 2;
    return kOk;
}

Result System::setSpeakerMode(int mode)
{
    if (const Result fault = TakeFault(FaultPoint::kSetSpeakerMode, false); fault != kOk)
        return fault;
    if (m_Initialized || mode < 1 || mode > 7)
        return kErrInvalidParam;
    m_SpeakerMode = mode;
    return kOk;
}

Result System::getSpeakerMode(int* mode) const
{
    return WriteAnswer(mode, m_SpeakerMode);
}

Result System::setCallback(SystemCallback callback)
{
    // update calls this on its own caller's thread, with the lock held. Null turns the reports
    // off.
    m_SystemCallback = callback;
    return kOk;
}

Result System::mixFrames(float* out, uint32_t frameCount)
{
    // A null buffer is fine when no frames are asked for.
    if (out == nullptr && frameCount != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    while (frameCount > 0)
    {
        // The scratch blocks hold m_BlockFrames frames, so longer requests are split: with blocks
        // of 1,024, a request for 2,500 is mixed as 1,024, 1,024 and 452.
        uint32_t frames = std::min(frameCount, m_BlockFrames);
        MixBlock(out, frames);
        out += static_cast<size_t>(frames) * kMixChannels;
        frameCount -= frames;
    }
    return kOk;
}

// Like mixFrames, but the mix passes through the loopback carrier on its way to the caller, so
// another active output is refused.
Result System::renderOutput(float* out, uint32_t frameCount)
{
    if (out == nullptr && frameCount != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    if (m_ActiveOutput != OutputType::kLoopback)
        return kErrOutputInit;
    while (frameCount > 0)
    {
        uint32_t frames = std::min(frameCount, m_BlockFrames);
        MixBlock(m_Block.data(), frames);
        // If the carrier fails partway, the blocks before this one are already in the caller's
        // buffer.
        if (!m_Carrier.RenderThrough(m_Block.data(), out, frames))
            return kErrOutputInit;
        out += static_cast<size_t>(frames) * kMixChannels;
        frameCount -= frames;
    }
    return kOk;
}

void System::MixerThreadLoop()
{
    // The thread's own block, allocated once. Its size stays right because setDSPBufferSize is
    // refused while the system is initialized.
    std::vector<float> block(static_cast<size_t>(m_BlockFrames) * kMixChannels);
    while (m_MixerRunning)
    {
        {
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            // The free count is read once per round, so a round ends after that many blocks and
            // lets go of the lock.
            for (int free = m_Carrier.FreeBlocks(); free > 0; --free)
            {
                MixBlock(block.data(), m_BlockFrames);
                m_Carrier.QueueBlock(block.data(), m_BlockFrames);
            }
        }
        // Sleeps with the lock free, so other threads get their turn. At 48,000 frames a second a
        // block of 1,024 lasts about 21 ms, so the carrier is asked several times per block.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
}  // namespace AudioKit

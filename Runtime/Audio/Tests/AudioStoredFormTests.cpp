/*
 * Round-trips audio objects through bytes and checks what a reader makes of them. A first object
 * is filled with known settings and written, and a second one of the same type reads the bytes.
 * Two tests pass both objects to FuzzReads with a lambda that checks the ranges of the read
 * object. The last test keeps the bytes as they are and changes the version number in the type
 * tree, so that the read has to convert. The fixture makes the sources; the managers made here go
 * into m_Objects, so that TearDown deletes them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
using AudioStoredFormTest = AudioTest;

TEST_F(AudioStoredFormTest, ASourceReadFromCorruptCopiesKeepsItsRanges)
{
    AudioSource* written = NewSource(nullptr);
    written->SetVolume(0.5f);
    written->SetPitch(2.0f);
    written->SetPanStereo(-0.25f);
    written->SetLoop(true);
    AudioSource* read = NewSource(nullptr);
    {
        // The inner block ends the life of the temporary bytes, writer and reader before the
        // fuzzing starts.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        // Writing and reading must use the same transfer flag, or the two sides would disagree on
        // which fields the bytes hold. A negative result ends the test before anything is read.
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
        MemoryCacheReader reader(bytes);
        ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
    }
    // The undamaged round trip is checked first, so a later failure in the lambda is not mistaken
    // for a field that was never stored.
    EXPECT_EQ(read->GetVolume(), 0.5f);
    EXPECT_EQ(read->GetPitch(), 2.0f);
    EXPECT_EQ(read->GetPanStereo(), -0.25f);
    EXPECT_TRUE(read->GetLoop());
    EXPECT_FALSE(read->WasConvertedFromOlderData());
    // A damaged copy may hold other values than those written, so the lambda checks bounds and not
    // equality. A NaN fails these comparisons too.
    FuzzReads(*written, *read, 82, [&] {
        EXPECT_GE(read->GetVolume(), 0.0f);
        EXPECT_LE(read->GetVolume(), 1.0f);
        EXPECT_GE(read->GetPitch(), -3.0f);
        EXPECT_LE(read->GetPitch(), 3.0f);
        EXPECT_GE(read->GetPanStereo(), -1.0f);
        EXPECT_LE(read->GetPanStereo(), 1.0f);
        EXPECT_GE(read->GetPriority(), 0);
        EXPECT_LE(read->GetPriority(), 256);
    });
    // The repaired source still plays.
    std::vector<float> ones(4800, 1.0f);
    // The last fuzzed read may have left a volume of 0, a pitch of 0 or mute on, all of which pass
    // the checks above. They are set again here so that they cannot silence the mix.
    read->SetClip(NewClip(ones, 48000));
    read->SetVolume(1.0f);
    read->SetPitch(1.0f);
    read->SetMute(false);
    read->Play(0.0);
    EXPECT_GT(Peak(Mix(256), 0), 0.0f);
}

TEST_F(AudioStoredFormTest, ManagerSettingsReadFromCorruptCopiesKeepTheirRanges)
{
    // This manager is separate from the fixture's m_Manager, which stays in the manager slot.
    AudioManager* written = static_cast<AudioManager*>(Object::Produce(AudioManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(written);
    written->RestoreDefaults();
    written->Settings().sampleRate = 44100;
    written->Settings().spatializerPlugin = "none";
    AudioManager* read = static_cast<AudioManager*>(Object::Produce(AudioManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(read);
    FuzzReads(*written, *read, 11, [&] {
        const AudioManagerSettings& s = read->Settings();
        // Both bounds are tested in one expression; a NaN makes both comparisons false and so
        // fails.
        EXPECT_TRUE(s.volume >= 0.0f && s.volume <= 1.0f);
        EXPECT_TRUE(s.rolloffScale >= 0.0f && s.rolloffScale <= 10.0f);
        EXPECT_TRUE(s.sampleRate >= 0 && s.sampleRate <= 96000);
        EXPECT_TRUE(s.virtualVoiceCount >= 1 && s.virtualVoiceCount <= 4095);
        EXPECT_TRUE(s.realVoiceCount >= 1 && s.realVoiceCount <= 255);
        EXPECT_TRUE(s.defaultSpeakerMode >= 1 && s.defaultSpeakerMode <= 7);
    });
}
}  // namespace

namespace
{
// A source stored in an older form converts: version 1 held only its clip, play on awake, volume, pitch, the volume
// limits, the rolloff factor and loop (the rest keeps its defaults, and its rolloff becomes the custom curve);
// version 2 reads as version 4 does. Both are marked as converted, version 4 not.
TEST_F(AudioStoredFormTest, OlderStoredVersionsConvert)
{
    AudioSource* written = NewSource(nullptr);
    written->SetVolume(0.3f);
    written->SetPitch(1.5f);
    written->SetLoop(true);
    // Mute and pan are given values that differ from what the version 1 case expects (false and
    // 0), which shows that the conversion drops them.
    written->SetMute(true);
    written->SetPanStereo(0.5f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    struct Case
    {
        int16_t version;
        bool mute;
        float pan;
        int32_t rolloffMode;
        bool converted;
    };
    // Version 1 loses mute and pan and gets the custom rolloff; versions 2 and 4 keep the written
    // true and 0.5 with rolloff mode 0. Versions 2 and 4 differ in the converted mark alone.
    for (const Case& c : {Case{1, false, 0.0f, AudioSource::kCustomRolloff, true}, Case{2, true, 0.5f, 0, true}, Case{4, true, 0.5f, 0, false}})
    {
        // The tree is generated again for each case because its root version is overwritten below.
        // The source is new each time too, so no value carries over from the case before.
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
        // The bytes are in the current layout, and the third case counts on 4 being the version
        // that needs no conversion. If the class moves to a new version, the test stops here and
        // its cases need another look.
        ASSERT_EQ(tree.Root().Node().m_Version, 4);
        tree.GetNode(tree.Root()).m_Version = c.version;
        AudioSource* read = NewSource(nullptr);
        MemoryCacheReader reader(bytes);
        // The read follows the altered tree, so the version set above is the one the source sees.
        ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        read->CheckConsistency();
        EXPECT_EQ(read->GetVolume(), 0.3f) << c.version;
        EXPECT_EQ(read->GetPitch(), 1.5f) << c.version;
        EXPECT_TRUE(read->GetLoop()) << c.version;
        EXPECT_EQ(read->GetMute(), c.mute) << c.version;
        EXPECT_EQ(read->GetPanStereo(), c.pan) << c.version;
        EXPECT_EQ(read->GetRolloffMode(), c.rolloffMode) << c.version;
        EXPECT_EQ(read->WasConvertedFromOlderData(), c.converted) << c.version;
    }
}
}  // namespace

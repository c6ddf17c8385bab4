// The audio components of the object form: a listener, a source's distances, rolloff mode and distance curves, and
// the faults of each naming the line.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// Builds one-object scenes from text and checks either the components that come out or the exact
// error. The first name given to the fixture is the file name that prefixes each expected message,
// so the two must change together. The successful build covers the value forms the fields accept,
// and the failing ones put a single bad field on a known line.
class AudioObjectForm : public ObjectFormFixture
{
protected:
    AudioObjectForm() : ObjectFormFixture("Speaker.scene", "Scenes/Speaker") {}
};

TEST_F(AudioObjectForm, AListenerAndASourcesDistanceFields)
{
    std::string error;
    ASSERT_TRUE(Build("object ear \"Ear\"\ncomponent AudioListener\n"
                      "object speaker \"Speaker\"\ncomponent AudioSource\nrolloffMode = 2\ndistances = (2, 40)\n"
                      "rolloffCurve = [(0, 1, 0, -2), (0.5, 0.25), (1, 0)]\nspatialBlendCurve = [(0, 1)]\nreverbZoneMixCurve = [(0, 1.1)]\n",
                      error))
        << error;
    ASSERT_NE(Find<AudioListener>(), nullptr);
    AudioSource* source = Find<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetRolloffMode(), 2);
    EXPECT_EQ(source->GetMaxDistance(), 40.0f);
    // The curve mixes both key forms: the first key has four values (time, value, inSlope,
    // outSlope), the other two just time and value. Its fourth value, -2, is therefore the
    // outSlope.
    ASSERT_EQ(source->GetCustomRolloffCurve().GetKeyCount(), 3u);
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKey(0).outSlope, -2.0f);
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKey(1).value, 0.25f);
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 1.0f);
    // 1.1 lies above the limit of 1 that the other curves have and is the highest value this curve
    // takes.
    EXPECT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, 1.1f);
}

TEST_F(AudioObjectForm, BadAudioFieldsFailNamingTheLine)
{
    // Shared by the curves whose values end at 1; the reverb zone curve ends at 1.1 and has its
    // message written out below.
    const std::string curveForm = "needs a list of 1 to 64 keys (time, value) or (time, value, inSlope, outSlope): times from 0 to 1 rising, values from 0 to 1, slopes finite";
    struct Case
    {
        const char* field;
        std::string error;
    };
    // The cases sit on the edges of the rules: equal distances fail because min must be below max,
    // two keys at 0.5 fail because times must rise strictly, and a three-value key fails because
    // it is neither of the two forms.
    const Case cases[] = {
        {"rolloffMode = 3", "rolloffMode needs a whole number from 0 to 2"},
        {"distances = (5, 5)", "distances needs (min, max) with 0 <= min < max <= 1000000000"},
        {"distances = (-1, 5)", "distances needs (min, max) with 0 <= min < max <= 1000000000"},
        {"rolloffCurve = []", "rolloffCurve " + curveForm},
        {"rolloffCurve = [(0.5, 1), (0.5, 0)]", "rolloffCurve " + curveForm},
        {"spreadCurve = [(0, 1.5)]", "spreadCurve " + curveForm},
        {"spatialBlendCurve = [(1.5, 1)]", "spatialBlendCurve " + curveForm},
        {"spatialBlendCurve = [(0, 1, 2)]", "spatialBlendCurve " + curveForm},
        {"rolloffCurve = 1", "rolloffCurve " + curveForm},
        {"reverbZoneMixCurve = [(0, 1.2)]", "reverbZoneMixCurve needs a list of 1 to 64 keys (time, value) or (time, value, inSlope, outSlope): times from 0 to 1 rising, values from 0 to 1.1, slopes finite"},
        {"pitch = 2", "a AudioSource has no field 'pitch'"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(std::string("object speaker \"Speaker\"\ncomponent AudioSource\n") + c.field + "\n", error)) << c.field;
        EXPECT_EQ(error, "Speaker.scene:3: " + c.error) << c.field;
        // One fixture object serves the whole loop, so it is cleared before the next case builds
        // into it.
        Clear();
    }
    std::string error;
    EXPECT_FALSE(Build("object ear \"Ear\"\ncomponent AudioListener\nvolume = 1\n", error));
    EXPECT_EQ(error, "Speaker.scene:3: a AudioListener has no field 'volume'");
}
}  // namespace

/*
 * Checks a table that lets animation curves drive an object's properties by name. Register adds a
 * name with its value type, getter and setter; ParsePath turns a name into its CRC-32, and Bind
 * turns that hash into a value type and an index. The index then goes into a curve, through which
 * ReadFloat and WriteFloat reach the getter and setter. The accessors here work on one shared
 * array that is not reset between cases. The last case installs an animation module, which is
 * process-wide and has to be removed again.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/Serialize/GenericPropertyBinding.h"

namespace
{
// Each property reads and writes its own slot of the target's values (the target pointer stands for the object).
float s_Values[GenericPropertyBinding::kMaxProperties + 1];

// The slot is a template argument because the binding takes plain function pointers, which cannot
// carry an index: each property needs a function of its own.
template<int Slot>
float Get(Object&, const BoundAnimationCurve&)
{
    // The array has one entry more than the binding has room for, since the refused seventeenth
    // property names slot 16.
    return s_Values[Slot];
}
template<int Slot>
void Set(Object&, const BoundAnimationCurve&, float value)
{
    s_Values[Slot] = value;
}

// A light's properties in its registration order: "m_Intensity" is the seventh.
void RegisterLightLike(GenericPropertyBinding& binding)
{
    binding.Register("m_Color.r", FloatValueType(), &Get<0>, &Set<0>);
    binding.Register("m_Color.g", FloatValueType(), &Get<1>, &Set<1>);
    binding.Register("m_Color.b", FloatValueType(), &Get<2>, &Set<2>);
    binding.Register("m_Color.a", FloatValueType(), &Get<3>, &Set<3>);
    binding.Register("m_CookieSize", FloatValueType(), &Get<4>, &Set<4>);
    // The one bool among floats, so a case can tell that Bind returns the type of the property it
    // found.
    binding.Register("m_DrawHalo", BoolValueType(), &Get<5>, &Set<5>);
    binding.Register("m_Intensity", FloatValueType(), &Get<6>, &Set<6>);
    binding.Register("m_Range", FloatValueType(), &Get<7>, &Set<7>);
}

// Gives a non-null, aligned address at which no Object was ever constructed. It serves only
// because Get and Set ignore their target; an accessor that used it would read raw bytes.
Object* FakeTarget()
{
    alignas(16) static unsigned char storage[64];
    return reinterpret_cast<Object*>(storage);
}

// Notes each offered binding instead of using it, so a case can check what was offered and under
// which kind.
class RecordingAnimation : public IAnimation
{
public:
    void RegisterCustomBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding) override
    {
        registered.push_back({type, kind, binding});
    }
    // Withdrawals are ignored, so the list keeps each offer made.
    void UnregisterCustomBinding(const TypeRecord*, int32_t) override {}
    struct Entry
    {
        const TypeRecord* type;
        int32_t kind;
        IAnimationBinding* binding;
    };
    std::vector<Entry> registered;
};
}  // namespace

TEST(GenericPropertyBinding, ANameResolvesToItsTypeAndIndexAndDrivesItsValue)
{
    GenericPropertyBinding binding;
    RegisterLightLike(binding);
    AnimationBindingDescription description;
    ASSERT_TRUE(binding.ParsePath(core::string("m_Intensity"), 0, description));
    EXPECT_EQ(description.attribute, CRC32Table::OfText("m_Intensity"));
    // 99 is no property's index, so a 6 afterwards must have been written by Bind.
    uint32_t index = 99;
    EXPECT_EQ(binding.Bind(description, index), FloatValueType());
    EXPECT_EQ(index, 6u);
    ASSERT_TRUE(binding.ParsePath(core::string("m_DrawHalo"), 0, description));
    EXPECT_EQ(binding.Bind(description, index), BoolValueType());
    EXPECT_EQ(index, 5u);

    BoundAnimationCurve curve;
    // In a curve the attribute is the index from Bind, while in a description it is the hash of
    // the name.
    curve.attribute = 6;
    curve.target = FakeTarget();
    binding.WriteFloat(curve, 2.5f);
    EXPECT_EQ(s_Values[6], 2.5f);
    EXPECT_EQ(binding.ReadFloat(curve), 2.5f);
    // Object references are not this binding's: nothing changes, 0 comes back.
    binding.WriteObjectReference(curve, 1234);
    EXPECT_EQ(binding.ReadObjectReference(curve), 0);
    EXPECT_EQ(s_Values[6], 2.5f);
    // An index no property has reads 0 and writes nothing.
    curve.attribute = 12;
    // Eight properties are registered, with indices 0 to 7. 12 is below the capacity of 16 but
    // still unused, so the limit that counts is the number registered.
    binding.WriteFloat(curve, 9.0f);
    EXPECT_EQ(binding.ReadFloat(curve), 0.0f);
}

TEST(GenericPropertyBinding, ReferenceCurvesAndUnregisteredNamesAreNotTaken)
{
    GenericPropertyBinding binding;
    RegisterLightLike(binding);
    AnimationBindingDescription description;
    // A marker value: after six refused names it must still be 77, as a failed parse leaves the
    // description alone.
    description.attribute = 77;
    for (const char* name : {"m_Intensity", "m_Range", "m_Color.r"})
        EXPECT_FALSE(binding.ParsePath(core::string(name), kAnimationCurveObjectReference, description)) << name;
    // Names must match exactly: "m_intensity" differs from a registered name by case alone.
    for (const char* name : {"m_Shadows.m_Strength", "", "m_intensity"})
        EXPECT_FALSE(binding.ParsePath(core::string(name), 0, description)) << name;
    EXPECT_EQ(description.attribute, 77u);
    uint32_t index = 99;
    description.attribute = CRC32Table::OfText("m_Shadows.m_Bias");
    EXPECT_EQ(binding.Bind(description, index), nullptr);
    // A failed Bind leaves the caller's index as it was, so callers must test the returned type
    // before using it.
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(binding.AttributeToPropertyPath(description), core::string());
    // Converting between paths and attributes gives an empty string even for a registered name.
    EXPECT_EQ(binding.PropertyPathToAttribute(core::string("m_Intensity")), core::string());
}

// The lookup compares hashes, not texts, and takes the first match. Asking for "buckeroo"
// therefore finds "plumless": index 0 and the float type, not index 1 and bool.
TEST(GenericPropertyBinding, EqualHashesResolveToTheFirstRegistered)
{
    // Two texts with one CRC-32.
    ASSERT_EQ(CRC32Table::OfText("plumless"), CRC32Table::OfText("buckeroo"));
    GenericPropertyBinding binding;
    binding.Register("plumless", FloatValueType(), &Get<0>, &Set<0>);
    binding.Register("buckeroo", BoolValueType(), &Get<1>, &Set<1>);
    AnimationBindingDescription description;
    ASSERT_TRUE(binding.ParsePath(core::string("buckeroo"), 0, description));
    uint32_t index = 99;
    EXPECT_EQ(binding.Bind(description, index), FloatValueType());
    EXPECT_EQ(index, 0u);
}

TEST(GenericPropertyBinding, ASeventeenthPropertyIsRefusedAndTheSixteenStayIntact)
{
    GenericPropertyBinding binding;
    // Fills the table to its limit with p0 to p15. They can share one accessor pair, as no value
    // is read or written here.
    for (int i = 0; i < GenericPropertyBinding::kMaxProperties; ++i)
        ASSERT_TRUE(binding.Register(("p" + std::to_string(i)).c_str(), FloatValueType(), &Get<0>, &Set<0>));
    // Starts after the table is full, so the single entry expected is the refusal, which must name
    // the property.
    RecordedLogEntries log;
    EXPECT_FALSE(binding.Register("p16", FloatValueType(), &Get<16>, &Set<16>));
    EXPECT_EQ(binding.Count(), 16u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("p16"), std::string::npos);
    AnimationBindingDescription description;
    EXPECT_FALSE(binding.ParsePath(core::string("p16"), 0, description));
    ASSERT_TRUE(binding.ParsePath(core::string("p15"), 0, description));
    uint32_t index = 0;
    EXPECT_EQ(binding.Bind(description, index), FloatValueType());
    EXPECT_EQ(index, 15u);
}

TEST(GenericPropertyBinding, OnlyAnInstalledAnimationModuleIsOfferedTheBinding)
{
    GenericPropertyBinding binding;
    RegisterLightLike(binding);
    // Removes any module installed earlier, so the first offer has nobody to go to and returns
    // false.
    SetAnimationInterface(nullptr);
    EXPECT_FALSE(binding.OfferToAnimation(FloatValueType(), 28));
    RecordingAnimation animation;
    SetAnimationInterface(&animation);
    EXPECT_TRUE(binding.OfferToAnimation(FloatValueType(), 28));
    // The module is a local object, so the global pointer must be dropped before it goes out of
    // scope. Its recorded entries can still be read below.
    SetAnimationInterface(nullptr);
    // Modules set up by earlier cases in the process offer their own bindings to a newly installed module too.
    int offers = 0;
    for (const auto& entry : animation.registered)
        if (entry.binding == &binding)
        {
            ++offers;
            EXPECT_EQ(entry.kind, 28);
        }
    EXPECT_EQ(offers, 1);
}

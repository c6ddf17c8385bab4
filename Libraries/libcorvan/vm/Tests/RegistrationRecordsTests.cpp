// The start-up hand-over of the registration records: the records are kept as given and the generated generic
// classes are entered into the generic class set.
#include "Libraries/libcorvan/vm/GenericClassSet.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"

#include <gtest/gtest.h>

namespace corvan::vm
{
namespace
{
class RegistrationRecordsTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearMetadataRecords(); }
};

TEST_F(RegistrationRecordsTest, EntersGenericClassesExceptThoseWithoutADefinition)
{
    // Argument lists compare by value: the two lists differ in their argument.
    TypeDescriptor int32{}, string{};
    int32.type = kElementI4;
    string.type = kElementString;
    const TypeDescriptor* intArguments[] = {&int32};
    const TypeDescriptor* stringArguments[] = {&string};
    const GenericInstRecord ofInt{1, intArguments}, ofString{1, stringArguments};
    GenericClassRecord listOfInt{3, {&ofInt, nullptr}, nullptr};
    GenericClassRecord listOfString{3, {&ofString, nullptr}, nullptr};
    GenericClassRecord unregistered{-1, {&ofInt, nullptr}, nullptr};
    GenericClassRecord listOfIntAgain{3, {&ofInt, nullptr}, nullptr};
    GenericClassRecord dictionaryOfInt{4, {&ofInt, nullptr}, nullptr};
    GenericClassRecord* classes[] = {&listOfInt, &unregistered, &listOfString, nullptr, &listOfIntAgain,
                                     &dictionaryOfInt};
    MetadataRegistration metadata{};
    metadata.generic_classes_count = 6;
    metadata.generic_classes = classes;
    const CodeRegistration code{};
    const CodeGenOptions options{};

    RegisterMetadataRecords(&code, &metadata, &options);
    EXPECT_EQ(GetCodeRegistration(), &code);
    EXPECT_EQ(GetMetadataRegistration(), &metadata);
    EXPECT_EQ(GetCodeGenOptions(), &options);

    struct Case
    {
        int32_t definition;
        const GenericInstRecord* arguments;
        const GenericClassRecord* expected;
    };
    const Case cases[] = {
        {3, &ofInt, &listOfInt},  // the earlier of two equal keys stays
        {3, &ofString, &listOfString},
        {4, &ofInt, &dictionaryOfInt},
        {-1, &ofInt, nullptr},  // left out of the set
        {4, &ofString, nullptr},
        {3, nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindGenericClass(c.definition, c.arguments), c.expected) << c.definition;
    // The table itself is untouched: the left-out record is still there for index lookups.
    EXPECT_EQ(metadata.generic_classes[1], &unregistered);
    EXPECT_EQ(unregistered.cached_class, nullptr);

    // A later hand-over replaces the earlier classes; shutdown forgets them.
    GenericClassRecord* fewer[] = {&listOfString};
    metadata.generic_classes = fewer;
    metadata.generic_classes_count = 1;
    RegisterMetadataRecords(&code, &metadata, &options);
    EXPECT_EQ(FindGenericClass(3, &ofInt), nullptr);
    EXPECT_EQ(FindGenericClass(3, &ofString), &listOfString);
    ClearMetadataRecords();
    EXPECT_EQ(FindGenericClass(3, &ofString), nullptr);
    EXPECT_EQ(GetMetadataRegistration(), nullptr);
}

TEST_F(RegistrationRecordsTest, AcceptsRecordsWithoutGenericClasses)
{
    const CodeRegistration code{};
    const MetadataRegistration metadata{};
    RegisterMetadataRecords(&code, &metadata, nullptr);
    EXPECT_EQ(GetMetadataRegistration(), &metadata);
    RegisterMetadataRecords(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetCodeRegistration(), nullptr);
}
} // namespace
} // namespace corvan::vm

#include "Runtime/Foundation/Utilities/PersistentDataPath.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"

namespace
{
struct DirectoryKind
{
    const char* name;
    void (*set)(const core::string&);
    core::string (*compute)();
};

const DirectoryKind kKinds[] = {
    {"documents", &SetDocumentsDirectory, &ComputePersistentDataPath},
    {"caches", &SetCachesDirectory, &ComputeTemporaryCachePath},
};

TEST(PersistentDataPath, IsEmptyWhileThePlatformGivesNoDirectory)
{
    for (const DirectoryKind& kind : kKinds)
    {
        kind.set(core::string());
        EXPECT_TRUE(kind.compute().empty()) << kind.name;
    }
    EXPECT_TRUE(GetDocumentsDirectory().empty());
    EXPECT_TRUE(GetCachesDirectory().empty());
}

TEST(PersistentDataPath, CreatesTheDirectoryWithItsParents)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    for (const DirectoryKind& kind : kKinds)
    {
        const std::string path = dir / (std::string(kind.name) + "/app/data");
        kind.set(core::string(path.c_str()));
        EXPECT_EQ(std::string(kind.compute().c_str()), path) << kind.name;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << kind.name;
        // An existing directory is given back as it is.
        EXPECT_EQ(std::string(kind.compute().c_str()), path) << kind.name;
        kind.set(core::string());
    }
}

TEST(PersistentDataPath, IsEmptyWhenTheDirectoryCannotBeCreated)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.WriteFile("occupied", "a file, not a directory");
    for (const DirectoryKind& kind : kKinds)
    {
        for (const std::string& path : {file, file + "/below"})
        {
            kind.set(core::string(path.c_str()));
            EXPECT_TRUE(kind.compute().empty()) << kind.name << " " << path;
        }
        kind.set(core::string());
    }
}
} // namespace

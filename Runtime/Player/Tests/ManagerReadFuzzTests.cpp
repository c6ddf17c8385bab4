// The stored managers' reads over truncated and bit-flipped data: a failed read, never a crash.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
}

template<class T>
void Fill(T&)
{
}
template<>
void Fill(PlayerSettings& s)
{
    s.m_BundleVersion = "3.1";
    s.m_PreloadedAssets.push_back(PPtr<Object>(5));
    s.GetSplashScreen().m_SplashScreenLogos.push_back(SplashScreenLogo{});
}
template<>
void Fill(ResourceManager& r)
{
    r.AddResource(core::string("tiles/blue"), 4);
    dynamic_array<int32_t> dependencies;
    dependencies.push_back(9);
    r.AddDependency(4, dependencies);
}
template<>
void Fill(RuntimeInitializeOnLoadManager& m)
{
    m.m_AssemblyNames.push_back(core::string("Game"));
    m.m_ClassInfos.push_back(RuntimeInitializeClassInfo{});
    m.m_BeforeMethodExecutionOrders.push_back(0);
}

template<class T>
void FuzzReads()
{
    EnsurePlayerTypesRegistered();
    T* original = Make<T>();
    Fill(*original);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(*original, bytes));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*original), tree, 0u);
    DeleteObjectNow(original);

    std::mt19937 random(7);
    for (int round = 0; round < 600; ++round)
    {
        dynamic_array<uint8_t> mutated(bytes);
        if (round < 200)
            mutated.resize_uninitialized(random() % bytes.size());
        else
        {
            for (int flips = 0; flips < 1 + round % 4; ++flips)
                mutated[random() % mutated.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        T* plain = Make<T>();
        T* byName = Make<T>();
        const bool plainRead = ReadObjectBytes(*plain, mutated);
        MemoryCacheReader cache(mutated);
        ReadObjectByName(*byName, tree.Root(), cache, 0, mutated.size(), 0, kMemDefault);
        if (round < 200)
        {
            EXPECT_FALSE(plainRead) << "a truncated stream read as whole";
        }
        plain->CheckConsistency();
        byName->CheckConsistency();
        DeleteObjectNow(plain);
        DeleteObjectNow(byName);
    }
}

TEST(ManagerReadFuzzTest, PlayerSettings) { FuzzReads<PlayerSettings>(); }
TEST(ManagerReadFuzzTest, TimeManager) { FuzzReads<TimeManager>(); }
TEST(ManagerReadFuzzTest, ResourceManager) { FuzzReads<ResourceManager>(); }
TEST(ManagerReadFuzzTest, RuntimeInitializeOnLoadManager) { FuzzReads<RuntimeInitializeOnLoadManager>(); }
}

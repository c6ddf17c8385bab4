// The fixture of the object-form tests of native components: the native classes and transform dispatch,
// a text built as one scene file's objects, the objects it made found by class and deleted after each case.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

class ObjectFormFixture : public ::testing::Test
{
protected:
    // file: the source name errors begin with; path: the bundle path of its objects.
    ObjectFormFixture(const char* file, const char* path) : m_File(file), m_Path(path) {}
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
    }
    void TearDown() override
    {
        Clear();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
    void Clear()
    {
        for (Object* object : m_Made)
            DeleteObjectNow(object);
        m_Made.clear();
    }
    bool Build(const std::string& text, std::string& error)
    {
        ObjectText parsed;
        if (!ParseObjectText(text, m_File, parsed, error))
            return false;
        ObjectTreeTarget target{m_Writer, "level0", nullptr, m_Made, m_Objects};
        return BuildObjectTree(parsed, m_File, m_Path, target, error);
    }
    template<class T>
    T* Find() const
    {
        for (Object* object : m_Made)
            if (object->Is<T>())
                return static_cast<T*>(object);
        return nullptr;
    }

    const char* m_File;
    const char* m_Path;
    BuildSetWriter m_Writer;
    dynamic_array<Object*> m_Made{kMemTempAlloc};
    ContentObjects m_Objects;
};

// Inside the reflection service: the reflection lock, the per-kind caches and the core library classes the objects
// are made of, shared by the getters, the parameter lists and the attribute lookups.
#pragma once

#include "Libraries/libcorvan/vm/PublishedTypeObjects.h"
#include "Libraries/libcorvan/vm/ReflectionObjectCache.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

struct VmClassRecord;
struct VmFieldRecord;

namespace corvan::os
{
class OsLock;
}

namespace corvan::vm
{
using ReflectionTypeCache = ReflectionObjectCache<const TypeDescriptor*, TypeHash, TypeEquals>;

struct ReflectionCaches
{
    ReflectionPairCache assemblies;
    ReflectionPairCache fields;
    ReflectionPairCache properties;
    ReflectionPairCache events;
    ReflectionPairCache methods;
    ReflectionPairCache modules;
    ReflectionPairCache parameterArrays;
    ReflectionTypeCache types;
};

enum class ReflectionClassKind : uint32_t
{
    kType,
    kAssembly,
    kModule,
    kField,
    kMethod,
    kConstructor,
    kGenericMethod,
    kGenericConstructor,
    kProperty,
    kEvent,
    kParameter,
    kCount
};

// Created by a static initialiser, so it exists before any cache does.
os::OsLock& ReflectionLock();
// The caller holds the reflection lock; the caches are created on first use.
ReflectionCaches& Caches();
// The class of a kind of object, found and checked the first time and remembered; the caller holds the reflection
// lock. Raises System.TypeLoadException when the core library lacks it or declares other leading fields.
VmClassRecord* ReflectionClass(ReflectionClassKind kind);
// Remembered lookups of the parameter objects; the caller holds the reflection lock. Cleared with the caches.
struct ReflectionRemembered
{
    VmClassRecord* parameterArrayClass;
    const VmFieldRecord* missingValue;
    const VmFieldRecord* dbNullValue;
};
ReflectionRemembered& Remembered();

// The type objects of `Caches().types` by descriptor address, read without the lock (see PublishedTypeObjects.h).
PublishedTypeObjects& PublishedTypes();

// Forgets the caches and the classes (reflection shutdown).
void ReleaseReflectionState();
} // namespace corvan::vm

// What every native engine class declares about its type record, and how its file binds the
// record to the class's entry of the native class list:
//
//   class Camera : public Behaviour { VELMO_NATIVE_CLASS(Camera) ... };           // header
//   VELMO_DEFINE_NATIVE_CLASS(Camera, 20, &ProduceNativeObject<Camera>,           // .cpp
//                             &Camera::InitializeClass, nullptr, &Camera::CleanupClass)
//
// The record is filled when RegisterNativeClassList registers the class.
#pragma once
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/TypeRecord.h"

#define VELMO_NATIVE_CLASS(ClassName)                                                   \
public:                                                                                 \
    static const TypeRecord* GetTypeRecordStatic() { return &s_TypeRecord; }            \
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }          \
                                                                                        \
private:                                                                                \
    static TypeRecord s_TypeRecord;                                                     \
    static const bool s_BoundToNativeClassList;                                         \
                                                                                        \
public:

// Defines the record and binds it (during static initialisation) with the factory, the size of
// the class and the class callbacks (each may be null).
#define VELMO_DEFINE_NATIVE_CLASS(ClassName, ClassID, Factory, InitCallback, PostInitCallback, CleanupCallback) \
    TypeRecord ClassName::s_TypeRecord;                                                                        \
    const bool ClassName::s_BoundToNativeClassList = BindNativeClass(                                          \
        (ClassID), NativeClassBinding{&ClassName::s_TypeRecord, (Factory), static_cast<int32_t>(sizeof(ClassName)), \
                                      (InitCallback), (PostInitCallback), (CleanupCallback)});

/*
 * Starts a reference remap without a functor, which SetFunctor has to supply before the first
 * reference is visited.
 */
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
enum { kInitialMetaFlagCapacity = 4 };
}

ReferenceRemapTransfer::ReferenceRemapTransfer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_UserData(nullptr), m_Functor(nullptr), m_MetaFlagStack(kMemSerialization), m_MetaFlags(0), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(kInitialMetaFlagCapacity);
    // PopMetaFlags reads the top after popping, so this bottom entry must remain when the
    // outermost field closes.
    m_MetaFlagStack.push_back(0);
}

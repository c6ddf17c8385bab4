/*
 * Serves animation curves from parallel arrays in which one index selects a property's hash,
 * getter, setter and value type. An attribute changes form on its way: ParsePath turns the text
 * into a hash, Bind turns the hash into an index, and ReadFloat and WriteFloat use that index
 * directly. Properties are only added at the end, so an index stays valid once Bind has given it.
 */
#include "Runtime/Serialize/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

bool GenericPropertyBinding::Register(const char* name, const TypeRecord* valueType, Getter getter, Setter setter)
{
    // The check comes before anything is stored, so a full binding keeps its 16 properties
    // unchanged.
    if (m_Count >= kMaxProperties)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "GenericPropertyBinding: '%s' not registered, a binding holds at most %d properties",
                               name != nullptr ? name : "", int(kMaxProperties));
        return false;
    }
    m_Hashes[m_Count] = CRC32Table::OfText(name);
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    ++m_Count;
    return true;
}

int32_t GenericPropertyBinding::IndexOfHash(uint32_t hash) const
{
    // The first match wins, so a second property with the same hash takes up an index that Bind
    // never gives.
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Hashes[i] == hash)
            return static_cast<int32_t>(i);
    return -1;
}

// The bound attribute is an index Bind gave; anything else reads 0 and writes nothing.
float GenericPropertyBinding::ReadFloat(const BoundAnimationCurve& curve) const
{
    if (curve.target == nullptr || curve.attribute >= m_Count || m_Getters[curve.attribute] == nullptr)
        return 0.0f;
    return m_Getters[curve.attribute](*curve.target, curve);
}

void GenericPropertyBinding::WriteFloat(const BoundAnimationCurve& curve, float value) const
{
    // A property registered without a setter is read-only: writes to it are dropped silently.
    if (curve.target == nullptr || curve.attribute >= m_Count || m_Setters[curve.attribute] == nullptr)
        return;
    m_Setters[curve.attribute](*curve.target, curve, value);
}

void GenericPropertyBinding::WriteObjectReference(const BoundAnimationCurve&, int32_t) const {}

int32_t GenericPropertyBinding::ReadObjectReference(const BoundAnimationCurve&) const
{
    return 0;
}

bool GenericPropertyBinding::ParsePath(const core::string& path, int32_t curveKind, AnimationBindingDescription& description) const
{
    if ((curveKind & kAnimationCurveObjectReference) != 0)
        return false;
    const uint32_t hash = CRC32Table::OfText(path.c_str());
    if (IndexOfHash(hash) < 0)
        return false;
    description.attribute = hash;
    return true;
}

const TypeRecord* GenericPropertyBinding::Bind(const AnimationBindingDescription& description, uint32_t& boundAttribute) const
{
    // The third property registered gives index 2. Without a match, boundAttribute keeps its old
    // value.
    const int32_t index = IndexOfHash(description.attribute);
    if (index < 0)
        return nullptr;
    boundAttribute = static_cast<uint32_t>(index);
    return m_ValueTypes[index];
}

bool GenericPropertyBinding::OfferToAnimation(const TypeRecord* type, int32_t bindingKind)
{
    IAnimation* animation = GetAnimationInterface();
    if (animation == nullptr)
        return false;
    // This passes the object's own address, so the binding has to stay alive while the animation
    // module uses it.
    animation->RegisterCustomBinding(type, bindingKind, this);
    return true;
}

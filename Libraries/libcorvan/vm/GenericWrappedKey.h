// Keys of the runtime's sparsehash caches: every key is wrapped with a kind, so that the tables' reserved empty and
// deleted keys never collide with a real key (a null record or class stays a usable key). Caches only find and
// insert; the deleted marker exists so that a half-built entry can be withdrawn when building it fails.
#pragma once

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
enum WrappedKeyKind : int32_t
{
    kWrappedKeyReal = 0,
    kWrappedKeyEmpty = 1,
    kWrappedKeyDeleted = 2,
};

template <typename Key>
struct WrappedKey
{
    int32_t kind;
    Key key;
};

template <typename Key>
inline WrappedKey<Key> RealKey(const Key& key)
{
    return WrappedKey<Key>{kWrappedKeyReal, key};
}

// The hash of a wrapped key is the hash of its key; two keys are equal when their kinds are and, for real keys, the
// cache's equality says so.
template <typename Key, auto HashFunction, auto EqualsFunction>
struct WrappedKeyTraits
{
    size_t operator()(const WrappedKey<Key>& key) const
    {
        return key.kind == kWrappedKeyReal ? static_cast<size_t>(HashFunction(key.key)) : 0;
    }
    bool operator()(const WrappedKey<Key>& a, const WrappedKey<Key>& b) const
    {
        return a.kind == b.kind && (a.kind != kWrappedKeyReal || EqualsFunction(a.key, b.key));
    }
};

// A dense_hash_map over wrapped keys with both markers set at construction.
template <typename Key, typename Value, auto HashFunction, auto EqualsFunction>
class WrappedKeyMap
    : public google::dense_hash_map<WrappedKey<Key>, Value, WrappedKeyTraits<Key, HashFunction, EqualsFunction>,
                                    WrappedKeyTraits<Key, HashFunction, EqualsFunction>>
{
public:
    WrappedKeyMap()
    {
        this->set_empty_key(WrappedKey<Key>{kWrappedKeyEmpty, Key{}});
        this->set_deleted_key(WrappedKey<Key>{kWrappedKeyDeleted, Key{}});
    }

    // The value stored for `key`, or `none`.
    Value Find(const Key& key, Value none = Value{}) const
    {
        const auto found = this->find(RealKey(key));
        return found != this->end() ? found->second : none;
    }
};
} // namespace corvan::vm

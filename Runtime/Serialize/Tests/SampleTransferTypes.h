// Test fixtures: small records with transfer routines that cover every kind of field.
#pragma once
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferField.h"

// One field for each basic type. The routine names them in declaration order and never aligns: the
// narrow fields fill 8 bytes and the three 32-bit ones reach 20, so s64 starts at stream offset
// 20, while the object usually places it at 24. Copying the struct as one block would therefore
// not match the stream.
struct AllBasics
{
    bool flag = false;
    char letter = 0;
    uint8_t u8 = 0;
    int8_t s8 = 0;
    uint16_t u16 = 0;
    int16_t s16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    float f32 = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    double f64 = 0;

    static const char* GetTypeString() { return "AllBasics"; }
    // Holds as long as the routine reaches no PPtr; adding a reference field would make it untrue.
    static constexpr bool kMightContainObjectReferences = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(flag);
        VELMO_TRANSFER(letter);
        VELMO_TRANSFER(u8);
        VELMO_TRANSFER(s8);
        VELMO_TRANSFER(u16);
        VELMO_TRANSFER(s16);
        VELMO_TRANSFER(s32);
        VELMO_TRANSFER(u32);
        VELMO_TRANSFER(f32);
        VELMO_TRANSFER(s64);
        VELMO_TRANSFER(u64);
        VELMO_TRANSFER(f64);
    }

    static AllBasics Sample()
    {
        AllBasics v;
        // Values chosen by range and sign show up a wrong width or signedness: 200 read as a
        // signed byte would be -56, and s64 does not fit in 32 bits. The multi-byte integers also
        // change when their bytes are swapped.
        v.flag = true;
        v.letter = 'q';
        v.u8 = 200;
        v.s8 = -5;
        v.u16 = 0xBEEF;
        v.s16 = -1234;
        v.s32 = -123456789;
        v.u32 = 0xDEADBEEFu;
        v.f32 = 1.5f;
        v.s64 = -9876543210123LL;
        v.u64 = 0x0123456789ABCDEFull;
        v.f64 = -2.25;
        return v;
    }
    // Floats are compared exactly, which suits values that must come back bit for bit; a NaN
    // sample would never equal itself.
    bool operator==(const AllBasics&) const = default;
};

struct Point
{
    float x = 0;
    float y = 0;

    static const char* GetTypeString() { return "Point"; }
    static constexpr bool kMightContainObjectReferences = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
    }
    // SameElements needs this to compare arrays of points.
    bool operator==(const Point&) const = default;
};

// Arrays, strings, typeless data, nested records, references and a streamed resource.
struct Mixed
{
    int32_t m_Version = 0;
    core::string m_Name;
    dynamic_array<int16_t> m_Shorts;
    dynamic_array<core::string> m_Tags;
    dynamic_array<Point> m_Points;
    dynamic_array<uint8_t> m_Blob;
    PPtr<Object> m_Target;
    dynamic_array<PPtr<Object>> m_Links;
    StreamingInfo m_Stream;
    uint8_t m_Last = 0;

    static const char* GetTypeString() { return "Mixed"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Version);
        VELMO_TRANSFER(m_Name);
        VELMO_TRANSFER(m_Shorts);
        // Three 16-bit elements take 6 bytes, not a multiple of four, so the tags would otherwise
        // begin off the 4-byte boundary.
        transfer.Align();
        VELMO_TRANSFER(m_Tags);
        VELMO_TRANSFER(m_Points);
        // Passed by a helper that takes the name explicitly, so a renamed field needs its string
        // changed by hand.
        TransferTypelessField(transfer, "m_Blob", m_Blob);
        VELMO_TRANSFER(m_Target);
        // Marks the elements for collecting, while m_Target above stays unmarked; the remap tests
        // rely on this difference.
        VELMO_TRANSFER_WITH_FLAGS(m_Links, kTransferMetaCollectReferences);
        VELMO_TRANSFER(m_Stream);
        // Comes after all the variable-length fields, so a reader that miscounts any of them is
        // likely to miss the 0x5A stored here.
        VELMO_TRANSFER(m_Last);
    }

    static Mixed Sample()
    {
        Mixed v;
        v.m_Version = 7;
        v.m_Name = "hexagon";
        for (int16_t s : {int16_t(1), int16_t(-2), int16_t(300)})
            v.m_Shorts.push_back(s);
        // Lengths 1, 0, 9 and 5 cover an empty string and several lengths that are not multiples
        // of four.
        v.m_Tags.push_back(core::string("a"));
        v.m_Tags.push_back(core::string(""));
        v.m_Tags.push_back(core::string("tile-edge"));
        v.m_Tags.push_back(core::string("xyzzy"));
        v.m_Points.push_back(Point{1, 2});
        v.m_Points.push_back(Point{-3, 4.5f});
        // Five bytes, again not a multiple of four, so what follows the blob depends on its
        // padding being handled alike in writing and reading.
        for (uint8_t b : {uint8_t(9), uint8_t(8), uint8_t(7), uint8_t(6), uint8_t(5)})
            v.m_Blob.push_back(b);
        v.m_Target = PPtr<Object>(-12);
        v.m_Links.push_back(PPtr<Object>(-14));
        // A null link among the sample data, so routines meet one inside an array.
        v.m_Links.push_back(PPtr<Object>(0));
        v.m_Stream.offset = 64;
        v.m_Stream.size = 1024;
        v.m_Stream.path = "sharedassets0.resS";
        v.m_Last = 0x5A;
        return v;
    }
};

inline bool SameStrings(const dynamic_array<core::string>& a, const dynamic_array<core::string>& b)
{
    // Sizes are compared first, so b is not indexed past its end when a is longer. Two empty
    // arrays count as the same.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Order matters, and T needs an operator==. A is deduced from both arguments, so the arrays must
// agree in it as well as in T.
template<class T, size_t A>
bool SameElements(const dynamic_array<T, A>& a, const dynamic_array<T, A>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Compares field by field so that a failure names the field that differs. References are compared
// by ID and need no live objects behind them.
inline void ExpectSameMixed(const Mixed& a, const Mixed& b)
{
    EXPECT_EQ(a.m_Version, b.m_Version);
    EXPECT_STREQ(a.m_Name.c_str(), b.m_Name.c_str());
    EXPECT_TRUE(SameElements(a.m_Shorts, b.m_Shorts));
    EXPECT_TRUE(SameStrings(a.m_Tags, b.m_Tags));
    EXPECT_TRUE(SameElements(a.m_Points, b.m_Points));
    EXPECT_TRUE(SameElements(a.m_Blob, b.m_Blob));
    EXPECT_EQ(a.m_Target.GetInstanceID(), b.m_Target.GetInstanceID());
    // Stops before the loop could index past b's links. ASSERT leaves only this function, so the
    // stream and m_Last then go unchecked while the calling test carries on.
    ASSERT_EQ(a.m_Links.size(), b.m_Links.size());
    for (size_t i = 0; i < a.m_Links.size(); ++i)
        EXPECT_EQ(a.m_Links[i].GetInstanceID(), b.m_Links[i].GetInstanceID());
    EXPECT_EQ(a.m_Stream.offset, b.m_Stream.offset);
    EXPECT_EQ(a.m_Stream.size, b.m_Stream.size);
    EXPECT_STREQ(a.m_Stream.path.c_str(), b.m_Stream.path.c_str());
    EXPECT_EQ(a.m_Last, b.m_Last);
}

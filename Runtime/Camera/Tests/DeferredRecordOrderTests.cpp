/*
 * Pins the two draw orders of deferred records, the deferred shading one and the light pre-pass
 * one, together with the choice of sort direction and the cutting of a record count into job
 * ranges. Cases builds pairs in which one rule has to outweigh the rules after it, and the first
 * test asks both comparisons about each pair in both directions. The sort test then runs both
 * orders over one small array. In these tests the two orders part only at equal distances, where
 * the pre-pass looks at the tie-break word and deferred shading goes straight to the culling
 * order.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/RenderLoops/DeferredRecordOrder.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"

namespace
{
// A record at the default layering, queue 2000, not batched, no lightmap, two units away.
VisibleDrawRecord Record(uint32_t sequence)
{
    VisibleDrawRecord r{};
    r.queue = 2000;
    r.layeringWord = kDefaultSortingKey;
    r.lightmapIndex = 0xFFFF;
    // The negated square of the distance, -(2 * 2), so a nearer record has the larger value.
    r.sortDistance = -4.0f;
    // The culling order, the last rule; the smaller sequence goes first.
    r.sequence = sequence;
    return r;
}

// Differs from Record by a submesh count of 2 instead of 0 and by the three keys that order
// batches among themselves.
VisibleDrawRecord Batched(uint32_t sequence, uint32_t batchingKey, int32_t batchId, uint16_t firstSubMesh)
{
    VisibleDrawRecord r = Record(sequence);
    r.staticBatchSubMeshCount = 2;
    r.batchingKey = batchingKey;
    r.staticBatchId = batchId;
    r.staticBatchFirstSubMesh = firstSubMesh;
    return r;
}

// A pair and the answer expected of each order. False means the order puts second before first,
// not that the two are equal.
struct OrderCase
{
    const char* what;
    VisibleDrawRecord first;   // drawn first by the order named below
    VisibleDrawRecord second;
    bool frontToBack;
    bool deferred;  // the deferred shading order puts first before second
    bool legacy;    // the light pre-pass order does
};

std::vector<OrderCase> Cases()
{
    std::vector<OrderCase> cases;
    // Takes the records by value, so a and b can be changed for the next case without touching
    // those already stored.
    auto add = [&](const char* what, VisibleDrawRecord a, VisibleDrawRecord b, bool frontToBack, bool deferred, bool legacy) {
        cases.push_back(OrderCase{what, a, b, frontToBack, deferred, legacy});
    };
    // In most cases the record expected first has sequence 9 and the other 1, so falling through
    // to the culling order would give the wrong answer.
    VisibleDrawRecord a = Record(9), b = Record(1);

    a.layeringWord = kDefaultSortingKey - 1;
    a.queue = 2400;
    add("the layering word before the queue", a, b, true, true, true);

    a = Record(9);
    // The smaller queue wins although b is nearer, at -1 against -4.
    a.queue = 1999;
    b.sortDistance = -1.0f;
    add("the queue before the distance", a, b, true, true, true);

    // Its batching key 50 is larger than b's 0 and b is nearer, so only being batched can put it
    // first.
    a = Batched(9, 50, 3, 4);
    b = Record(1);
    b.sortDistance = -0.5f;
    b.layeringWord = kDefaultSortingKey;
    add("statically batched before not batched", a, b, true, true, true);
    add("batches by batching key", Batched(9, 10, 7, 7), Batched(1, 11, 0, 0), true, true, true);
    // Compared as unsigned, -2 would be a huge number and come after 3.
    add("then by the signed batch id", Batched(9, 10, -2, 7), Batched(1, 10, 3, 0), true, true, true);
    add("then by the first submesh", Batched(9, 10, 3, 1), Batched(1, 10, 3, 2), true, true, true);
    a = Batched(1, 10, 3, 1);
    b = Batched(9, 10, 3, 1);
    // Far behind b and with the smaller word, so either rule would reverse the pair if it were
    // applied to batched records.
    a.sortDistance = -90.0f;
    a.tieBreakWord = 1;
    b.tieBreakWord = 9;
    add("equal batches: culling order, not distance nor the pre-pass word", a, b, true, true, true);

    a = Record(9);
    b = Record(1);
    // The band is the top byte of the float's bits: -1 is 0xBF800000 and -100 is 0xC2C80000, and
    // the smaller byte is drawn first.
    a.sortDistance = -1.0f;   // a nearer band (top byte 0xBF)
    a.lightmapIndex = 5;
    b.sortDistance = -100.0f;  // top byte 0xC2
    b.lightmapIndex = 0;
    add("front to back: the distance band before the lightmap", a, b, true, true, true);
    // The same pair turned round: without the band, lightmap 0 goes before 5 although it is much
    // farther away.
    add("no distance sort: the lightmap decides", b, a, false, true, true);

    a = Record(9);
    b = Record(1);
    a.lightmapIndex = 0;
    // -5 is 0xC0A00000 and -4 is 0xC0800000, so both have top byte 0xC0 and the nearer b gains
    // nothing from it.
    a.sortDistance = -5.0f;  // same band as -4
    add("the lightmap index, smaller first", a, b, true, true, true);

    a = Record(9);
    b = Record(1);
    a.batchingKey = 3;
    b.batchingKey = 4;
    // Set against the batching key: the larger geometry key goes first, so 100 would win if it
    // were compared earlier.
    a.geometryKey = 0;
    b.geometryKey = 100;
    add("the batching key before the static-batch key", a, b, true, true, true);

    a = Record(9);
    b = Record(1);
    a.geometryKey = 8;
    b.geometryKey = 7;
    b.sortDistance = -3.0f;
    add("the larger static-batch key first", a, b, true, true, true);

    a = Record(9);
    b = Record(1);
    // Both share top byte 0xC0, and with all earlier keys equal the full distance decides.
    a.sortDistance = -5.0f;
    b.sortDistance = -6.0f;
    add("nearer first within a band", a, b, true, true, true);

    a = Record(9);
    b = Record(1);
    // Only the pre-pass reads this word. The pair is added both ways round, as the two orders
    // disagree on it.
    a.tieBreakWord = 7;
    b.tieBreakWord = 6;
    add("equal distances: the pre-pass takes the larger word first", a, b, true, false, true);
    add("the deferred shading order keeps the culling order there", b, a, true, true, false);
    return cases;
}

TEST(DeferredRecordOrderTest, OrdersTellRecordsApartRuleByRule)
{
    for (const OrderCase& c : Cases())
    {
        EXPECT_EQ(c.deferred, DeferredRecordBefore(c.first, c.second, c.frontToBack)) << c.what;
        // The reversed question must get the opposite answer, so no pair counts as equal.
        EXPECT_EQ(!c.deferred, DeferredRecordBefore(c.second, c.first, c.frontToBack)) << c.what << " (reversed)";
        EXPECT_EQ(c.legacy, LegacyDeferredRecordBefore(c.first, c.second, c.frontToBack)) << c.what;
        EXPECT_EQ(!c.legacy, LegacyDeferredRecordBefore(c.second, c.first, c.frontToBack)) << c.what << " (reversed)";
    }
}

TEST(DeferredRecordOrderTest, SortsARangeInPlace)
{
    // Culling order 0..4; the pre-pass draws the batched pair, then the nearer band, the lightmapped record, and the
    // two equal ones by their words.
    VisibleDrawRecord records[5] = {Record(0), Record(1), Record(2), Record(3), Record(4)};
    records[0].tieBreakWord = 1;
    records[1].tieBreakWord = 2;
    records[2] = Batched(2, 1, 0, 0);
    records[3].sortDistance = -0.25f;
    records[4].lightmapIndex = 0;
    SortDeferredRecords(records, records + 5, true, true);
    const uint32_t legacy[5] = {2, 3, 4, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(legacy[i], records[i].sequence) << "position " << i;
    // Sorts the result of the first sort, where record 1 already stands before 0; the culling
    // order has to come from the sequence, not from the present position.
    SortDeferredRecords(records, records + 5, true, false);
    const uint32_t deferred[5] = {2, 3, 4, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(deferred[i], records[i].sequence) << "position " << i;
}

TEST(DeferredRecordOrderTest, TheOpaqueSortModeChoosesTheDirection)
{
    struct Case
    {
        int32_t mode;
        bool hiddenSurfaceRemoval;
        bool frontToBack;
    };
    // Mode 0 sorts front to back unless the device removes hidden surfaces itself, mode 1 does so
    // in either case, and other values, negative ones included, do not.
    const Case cases[] = {{0, false, true}, {0, true, false}, {1, true, true}, {1, false, true}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.frontToBack, DeferredSortsFrontToBack(c.mode, c.hiddenSurfaceRemoval)) << c.mode << " " << c.hiddenSurfaceRemoval;
}

TEST(GBufferJobSplitTest, EachJobTakesAtLeastTheMinimumAndThereIsAlwaysOne)
{
    struct Case
    {
        size_t count;
        int jobCount;
        std::vector<size_t> ends;  // of each job, in order
    };
    // A job takes max(128, count / jobs + 1) records and the last one what remains: 1000 over 4
    // gives 251 each, ending at 251, 502, 753 and 1000. No records still make one empty job, and a
    // job count of 0 acts as 1.
    const Case cases[] = {
        {0, 1, {0}},         {0, 8, {0}},           {100, 1, {100}},         {1000, 1, {1000}},
        {1000, 4, {251, 502, 753, 1000}},           {300, 8, {128, 256, 300}}, {256, 2, {129, 256}},
        {128, 1, {128}},     {129, 0, {129}},       {1024, 8, {129, 258, 387, 516, 645, 774, 903, 1024}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<GBufferJobRange> jobs(kMemTempAlloc);
        SplitGBufferJobs(c.count, c.jobCount, 128, jobs);
        ASSERT_EQ(c.ends.size(), jobs.size()) << c.count << " records, " << c.jobCount << " jobs";
        // Each job has to start where the one before ended, so the ranges leave no gap and do not
        // overlap.
        size_t first = 0;
        for (size_t j = 0; j < jobs.size(); ++j)
        {
            EXPECT_EQ(first, jobs[j].first) << c.count << "/" << c.jobCount << " job " << j;
            EXPECT_EQ(c.ends[j], jobs[j].end) << c.count << "/" << c.jobCount << " job " << j;
            first = jobs[j].end;
        }
    }
}
}  // namespace

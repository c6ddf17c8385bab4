#include <gtest/gtest.h>
#include "Runtime/Player/ObjectLinkList.h"

namespace
{
// Every entry's back reference points at itself through its peer.
void ExpectConsistent(const ObjectLinkList& list)
{
    for (size_t i = 0; i < list.entries.size(); ++i)
    {
        const ObjectLinkList::LinkEntry& e = list.entries[i];
        if (e.backIndex < 0)
        {
            const ObjectLink* link = static_cast<const ObjectLink*>(e.peer);
            EXPECT_EQ(link->target, &list);
            EXPECT_EQ(link->index, static_cast<int32_t>(i));
        }
        else
        {
            const ObjectLinkList* peer = static_cast<const ObjectLinkList*>(e.peer);
            ASSERT_LT(static_cast<size_t>(e.backIndex), peer->entries.size());
            EXPECT_EQ(peer->entries[static_cast<size_t>(e.backIndex)].peer, &list);
            EXPECT_EQ(peer->entries[static_cast<size_t>(e.backIndex)].backIndex, static_cast<int32_t>(i));
        }
    }
}

TEST(ObjectLinkList, DetachingSwapsTheLastEntryIntoTheGap)
{
    ObjectLinkList list;
    ObjectLink k1, k2, k3;
    list.Attach(k1);
    list.Attach(k2);
    list.Attach(k3);
    k1.Detach();
    EXPECT_EQ(k1.target, nullptr);
    EXPECT_EQ(k1.index, -1);
    EXPECT_EQ(k3.index, 0);
    EXPECT_EQ(list.entries[0].peer, &k3);
    ExpectConsistent(list);
    k1.Detach();  // a detached link stays as it is
    EXPECT_EQ(list.entries.size(), 2u);
}

TEST(ObjectLinkList, AttachingMovesALinkFromItsOldList)
{
    ObjectLinkList a, b;
    ObjectLink k;
    a.Attach(k);
    b.Attach(k);
    EXPECT_TRUE(a.entries.empty());
    EXPECT_EQ(k.target, &b);
    b.Attach(k);
    EXPECT_EQ(b.entries.size(), 1u);
    ExpectConsistent(b);
}

TEST(ObjectLinkList, ClearingBreaksEveryLinkAndLeavesThePeersConsistent)
{
    ObjectLinkList l1, l2, l3, l4, other;
    ObjectLink k;
    l2.Connect(other);
    l1.Connect(l2);
    l1.Connect(l3);
    l3.Connect(other);
    l1.Connect(l4);
    l1.Connect(l2);  // a second, independent pair
    l1.Attach(k);
    l4.Connect(l3);
    for (ObjectLinkList* list : {&l1, &l2, &l3, &l4, &other})
        ExpectConsistent(*list);
    l1.Clear();
    EXPECT_TRUE(l1.entries.empty());
    EXPECT_EQ(l1.entries.capacity(), 0u);
    EXPECT_EQ(k.target, nullptr);
    for (ObjectLinkList* list : {&l2, &l3, &l4, &other})
    {
        for (const ObjectLinkList::LinkEntry& e : list->entries)
            EXPECT_NE(e.peer, &l1);
        ExpectConsistent(*list);
    }
    EXPECT_EQ(l2.entries.size(), 1u);
    EXPECT_EQ(l3.entries.size(), 2u);
}

TEST(ObjectLinkList, ListsAndLinksBreakTheirLinksWhenDestroyed)
{
    ObjectLinkList kept;
    ObjectLink link;
    {
        ObjectLinkList gone;
        ObjectLink goneLink;
        kept.Connect(gone);
        kept.Attach(goneLink);
        gone.Attach(link);
    }
    EXPECT_TRUE(kept.entries.empty());
    EXPECT_EQ(link.target, nullptr);
}
}

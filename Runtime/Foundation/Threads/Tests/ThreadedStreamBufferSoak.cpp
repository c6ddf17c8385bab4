// Long randomized run of a writer and a reader thread over a small ring: items of random sizes and
// alignments, chunked blocks, and random pauses on either side so both go to sleep often and the
// commit races their wait. A lost wake-up hangs; corrupted or misplaced data fails the checks.
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
    // Both threads walk one list of these shapes, because the stream stores neither item sizes nor
    // alignments and the reader must ask for exactly what was written.
    struct ItemShape
    {
        uint32_t size;
        uint32_t alignment;
        bool chunked;
    };

    std::vector<ItemShape> MakeShapes(uint32_t seed, size_t count)
    {
        std::mt19937 random(seed);
        std::vector<ItemShape> shapes(count);
        for (ItemShape& shape : shapes)
        {
            // About one item in 50 goes through WriteChunked with 1 to 5000 bytes, up to nearly
            // ten times the ring. The others hold 4 to 203 bytes and fit in it whole.
            shape.chunked = random() % 50 == 0;
            shape.size = shape.chunked ? 1 + random() % 5000 : 4 + random() % 200;
            // The shift gives alignments of 4, 8, 16 or 32.
            shape.alignment = 4u << (random() % 4);
        }
        return shapes;
    }

    // Item 1, byte 2 gives 7 + 26 = 33. Mixing in the item index exposes a neighbouring item's
    // data as well as shifted bytes.
    uint8_t ByteOf(size_t item, size_t i) { return static_cast<uint8_t>(item * 7 + i * 13); }

    void MaybePause(std::mt19937& random)
    {
        if (random() % 2000 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    }
}

TEST(ThreadedStreamBufferSoak, RandomItemsAndPausesArriveIntact)
{
    const size_t kItems = 1000000;
    const std::vector<ItemShape> shapes = MakeShapes(12345, kItems);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 512, kMemDefault);

    // Only the reader changes this count, and the main thread looks at it after join, so it needs
    // no atomic.
    size_t badItems = 0;
    std::thread reader([&] {
        // Each thread has its own generator with its own seed, so no generator state is shared and
        // the two sides pause at different items.
        std::mt19937 random(2);
        std::vector<uint8_t> block;
        for (size_t item = 0; item < kItems; ++item)
        {
            const ItemShape& shape = shapes[item];
            const uint8_t* bytes;
            if (shape.chunked)
            {
                // Zeroing first keeps the previous block's bytes from standing in for data that
                // did not arrive.
                block.assign(shape.size, 0);
                stream.ReadChunked(block.data(), block.size(), shape.alignment, 96);
                bytes = block.data();
            }
            else
            {
                bytes = static_cast<const uint8_t*>(stream.ReadReserve(shape.size, shape.alignment));
                if (reinterpret_cast<uintptr_t>(bytes) % shape.alignment != 0)
                    ++badItems;
            }
            for (size_t i = 0; i < shape.size; ++i)
                if (bytes[i] != ByteOf(item, i))
                {
                    ++badItems;
                    break;
                }
            // The check above reads straight from the ring, so the room is handed back only after
            // it. ReadChunked copies out and commits by itself.
            if (!shape.chunked)
                stream.CommitRead();
            MaybePause(random);
        }
    });

    std::mt19937 random(1);
    std::vector<uint8_t> block;
    for (size_t item = 0; item < kItems; ++item)
    {
        const ItemShape& shape = shapes[item];
        if (shape.chunked)
        {
            block.resize(shape.size);
            for (size_t i = 0; i < shape.size; ++i)
                block[i] = ByteOf(item, i);
            ASSERT_TRUE(stream.WriteChunked(block.data(), block.size(), shape.alignment, 96));
        }
        else
        {
            uint8_t* room = static_cast<uint8_t*>(stream.WriteReserve(shape.size, shape.alignment));
            ASSERT_NE(room, nullptr);
            for (size_t i = 0; i < shape.size; ++i)
                room[i] = ByteOf(item, i);
            stream.CommitWrite();
        }
        MaybePause(random);
    }
    reader.join();
    EXPECT_EQ(badItems, 0u);
}

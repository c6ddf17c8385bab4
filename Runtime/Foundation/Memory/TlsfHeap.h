// A two-level segregated-fit heap living inside the memory area it manages: constant-time
// aligned allocation and free, 8-byte block granularity, blocks below 4 GB.
#pragma once
#include <cstddef>

typedef void* tlsf_t;
typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);

enum : size_t
{
    kTlsfControlSize = 6536,      // the control structure at the start of the area
    kTlsfPoolOverhead = 6552,     // control structure plus the first and closing block headers
    kTlsfMinimumPoolBytes = 6576, // the smallest area that still holds one 24-byte block
    kTlsfMinimumBlockSize = 24,
};

// Turns `bytes` of `memory` (8-byte aligned) into a heap with one free block; null (after a
// console line) when the area is too small or too large.
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_destroy(tlsf_t heap);
void* tlsf_memalign(tlsf_t heap, size_t alignment, size_t size);
void* tlsf_malloc(tlsf_t heap, size_t size);
void tlsf_free(tlsf_t heap, void* pointer);
void* tlsf_realloc(tlsf_t heap, void* pointer, size_t alignment, size_t size);
size_t tlsf_block_size(const void* pointer);
// Number of broken invariants; 0 means the heap is consistent.
int tlsf_check(tlsf_t heap);
// Calls walker for every physical block; without a walker each block is printed.
void tlsf_walk_pool(tlsf_t heap, tlsf_walker walker, void* user);

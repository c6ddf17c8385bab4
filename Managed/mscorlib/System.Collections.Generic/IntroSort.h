// The sort of List<T>.Sort and Array.Sort: introspective sort, which is not stable (equal elements may change
// places). Runs of 16 or fewer are insertion-sorted, longer ones split around the median of their first, middle and
// last element; past a depth of 2 * (floor(log2 n) + 1) splits a run is heap-sorted. The order of equal elements is
// fixed by this exact sequence of steps, which the game relies on: keep it as it is. A comparison that contradicts
// itself never leads outside the run; its managed exception becomes System.InvalidOperationException "Failed to
// compare two elements in the array." with it inside.
#pragma once

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstdint>
#include <utility>

namespace corvan::classlib
{
namespace introsort
{
template <typename T, typename Compare>
void SwapIfGreater(T* items, Compare& compare, int32_t i, int32_t j)
{
    if (i != j && compare(items[i], items[j]) > 0)
        std::swap(items[i], items[j]);
}

template <typename T, typename Compare>
void InsertionSort(T* items, Compare& compare, int32_t lo, int32_t hi)
{
    for (int32_t i = lo; i < hi; ++i)
    {
        int32_t j = i;
        T moving = items[i + 1];
        while (j >= lo && compare(moving, items[j]) < 0)
        {
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = moving;
    }
}

template <typename T, typename Compare>
void DownHeap(T* items, Compare& compare, int32_t i, int32_t n, int32_t lo)
{
    T moving = items[lo + i - 1];
    while (i <= n / 2)
    {
        int32_t child = 2 * i;
        if (child < n && compare(items[lo + child - 1], items[lo + child]) < 0)
            ++child;
        if (!(compare(moving, items[lo + child - 1]) < 0))
            break;
        items[lo + i - 1] = items[lo + child - 1];
        i = child;
    }
    items[lo + i - 1] = moving;
}

template <typename T, typename Compare>
void HeapSort(T* items, Compare& compare, int32_t lo, int32_t hi)
{
    const int32_t n = hi - lo + 1;
    for (int32_t i = n / 2; i >= 1; --i)
        DownHeap(items, compare, i, n, lo);
    for (int32_t i = n; i > 1; --i)
    {
        std::swap(items[lo], items[lo + i - 1]);
        DownHeap(items, compare, 1, i - 1, lo);
    }
}

template <typename T, typename Compare>
int32_t PickPivotAndPartition(T* items, Compare& compare, int32_t lo, int32_t hi)
{
    const int32_t middle = lo + (hi - lo) / 2;
    SwapIfGreater(items, compare, lo, middle);
    SwapIfGreater(items, compare, lo, hi);
    SwapIfGreater(items, compare, middle, hi);
    T pivot = items[middle];
    std::swap(items[middle], items[hi - 1]);
    int32_t left = lo;
    int32_t right = hi - 1;
    while (left < right)
    {
        while (left < hi - 1 && compare(items[++left], pivot) < 0)
        {
        }
        while (right > lo && compare(pivot, items[--right]) < 0)
        {
        }
        if (left >= right)
            break;
        std::swap(items[left], items[right]);
    }
    if (left != hi - 1)
        std::swap(items[left], items[hi - 1]);
    return left;
}

template <typename T, typename Compare>
void Sort(T* items, Compare& compare, int32_t lo, int32_t hi, int32_t depthLimit)
{
    while (hi > lo)
    {
        const int32_t size = hi - lo + 1;
        if (size <= 16)
        {
            if (size == 2)
                SwapIfGreater(items, compare, lo, hi);
            else if (size == 3)
            {
                SwapIfGreater(items, compare, lo, hi - 1);
                SwapIfGreater(items, compare, lo, hi);
                SwapIfGreater(items, compare, hi - 1, hi);
            }
            else
                InsertionSort(items, compare, lo, hi);
            return;
        }
        if (depthLimit == 0)
        {
            HeapSort(items, compare, lo, hi);
            return;
        }
        --depthLimit;
        const int32_t pivot = PickPivotAndPartition(items, compare, lo, hi);
        Sort(items, compare, pivot + 1, hi, depthLimit);
        hi = pivot - 1;
    }
}
} // namespace introsort

// Sorts items[index, index + count) by `compare` (negative, zero or positive, as Comparison<T> answers).
template <typename T, typename Compare>
void IntroSort(T* items, int32_t index, int32_t count, Compare compare)
{
    if (count < 2)
        return;
    int32_t log2 = 0;
    for (uint32_t n = static_cast<uint32_t>(count); n > 1; n >>= 1)
        ++log2;
    try
    {
        introsort::Sort(items, compare, index, index + count - 1, 2 * (log2 + 1));
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        CorvanObject* failure = vm::MakeInvalidOperationException("Failed to compare two elements in the array.");
        vm::ExceptionField<CorvanObject*>(failure, vm::kExceptionInnerOffset) = raised.exception;
        vm::RaiseManagedException(failure);
    }
}
} // namespace corvan::classlib

// A stored array read by name, its elements of one fixed stored size: probed once and each element read where its
// index puts it (the in-place path), against a lookup of the element field for every element (the element-by-element
// path), over the same bytes in the same run. Elements: a composite value (three floats, "Vector3f") and a nested
// record of four integers; 16 to 4,096 of them.
#include <benchmark/benchmark.h>
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

#include <type_traits>

namespace
{
struct Point
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(z);
    }
};

struct Cell
{
    int32_t a = 0, b = 0, c = 0, d = 0;
    static const char* GetTypeString() { return "Cell"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(a);
        VELMO_TRANSFER(b);
        VELMO_TRANSFER(c);
        VELMO_TRANSFER(d);
    }
};

template<class Element>
struct Holder
{
    dynamic_array<Element> items{kMemTempAlloc};
    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(items);
    }
};

// The holder's array read by name into `out`, in place or element by element.
template<class Element, bool kInPlace>
void ReadItems(TypeTreeReadTransfer& transfer, dynamic_array<Element>& out)
{
    transfer.BeginFieldWithConverter("items", "vector", nullptr, true);
    int32_t count = 0;
    transfer.BeginArrayField("Array", "Array", &count);
    transfer.TransferArraySize(count);
    out.resize_initialized(static_cast<size_t>(count), Element{});
    if (count > 0)
    {
        if constexpr (kInPlace)
        {
            if (transfer.BeginElements(Element::GetTypeString(), true) == TypeTreeReadTransfer::kMatchesFlat)
                for (int32_t i = 0; i < count; ++i)
                {
                    transfer.PlaceAtElement(i);
                    out[static_cast<size_t>(i)].Transfer(transfer);
                }
            transfer.EndField();
        }
        else
            for (Element& element : out)
            {
                if (transfer.BeginFieldWithConverter(CommonString(kCommon_data), Element::GetTypeString(), nullptr, true) != 0)
                    element.Transfer(transfer);
                transfer.EndField();
            }
    }
    transfer.EndArrayField();
    transfer.EndField();
}

// Each element's first member numbers it, so the read can be checked.
float& FirstOf(Point& point)
{
    return point.x;
}
int32_t& FirstOf(Cell& cell)
{
    return cell.a;
}

template<class Element, bool kInPlace>
void BM_StoredElementArray(benchmark::State& state)
{
    CreateConverterTable();
    RegisterConverter();
    Holder<Element> source;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        Element& element = source.items.emplace_back();
        FirstOf(element) = static_cast<std::remove_reference_t<decltype(FirstOf(element))>>(i);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteToMemory(source, bytes);
    TypeTree tree;
    GenerateTypeTree(source, tree);
    MemoryCacheReader cache(bytes);
    dynamic_array<Element> read(kMemTempAlloc);
    for (auto _ : state)
    {
        TypeTreeReadTransfer transfer(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetReader().Init(&cache, 0, bytes.size());
        transfer.BeginField(CommonString(kCommon_Base), "Holder", nullptr, 0);
        ReadItems<Element, kInPlace>(transfer, read);
        transfer.EndField();
        transfer.GetReader().End();
        benchmark::DoNotOptimize(read.data());
    }
    if (read.size() != source.items.size() || (!read.empty() && FirstOf(read.back()) != FirstOf(source.items.back())))
        state.SkipWithError("the elements read back differ");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
}

BENCHMARK_TEMPLATE(BM_StoredElementArray, Point, true)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK_TEMPLATE(BM_StoredElementArray, Point, false)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK_TEMPLATE(BM_StoredElementArray, Cell, true)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK_TEMPLATE(BM_StoredElementArray, Cell, false)->Arg(16)->Arg(256)->Arg(4096);

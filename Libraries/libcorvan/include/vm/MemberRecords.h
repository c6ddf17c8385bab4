// Property and event records of a class, built from the metadata with its other members and owned by the class
// record. Reflection and generated code read them directly, so field order and widths are fixed and asserted.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <cstddef>
#include <cstdint>

struct VmPropertyRecord
{
    VmClassRecord* parent;  // declaring class
    const char* name;
    const VmMethodRecord* get;  // null without a getter
    const VmMethodRecord* set;  // null without a setter
    uint32_t attrs;             // ECMA-335 PropertyAttributes
    int32_t custom_attribute_index;
    uint32_t token;
};

static_assert(offsetof(VmPropertyRecord, parent) == 0);
static_assert(offsetof(VmPropertyRecord, name) == 8);
static_assert(offsetof(VmPropertyRecord, get) == 16);
static_assert(offsetof(VmPropertyRecord, set) == 24);
static_assert(offsetof(VmPropertyRecord, attrs) == 32);
static_assert(offsetof(VmPropertyRecord, custom_attribute_index) == 36);
static_assert(offsetof(VmPropertyRecord, token) == 40);
static_assert(sizeof(VmPropertyRecord) == 48);

struct VmEventRecord
{
    const char* name;
    const TypeDescriptor* eventType;
    VmClassRecord* parent;  // declaring class
    const VmMethodRecord* add;  // each of the three may be null
    const VmMethodRecord* remove;
    const VmMethodRecord* raise;
    int32_t custom_attribute_index;
    uint32_t token;
};

static_assert(offsetof(VmEventRecord, name) == 0);
static_assert(offsetof(VmEventRecord, eventType) == 8);
static_assert(offsetof(VmEventRecord, parent) == 16);
static_assert(offsetof(VmEventRecord, add) == 24);
static_assert(offsetof(VmEventRecord, remove) == 32);
static_assert(offsetof(VmEventRecord, raise) == 40);
static_assert(offsetof(VmEventRecord, custom_attribute_index) == 48);
static_assert(offsetof(VmEventRecord, token) == 52);
static_assert(sizeof(VmEventRecord) == 56);

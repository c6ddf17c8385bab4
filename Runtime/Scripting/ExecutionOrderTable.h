// The order in which objects are woken and scripts updated: per native class a load order (16 = not set) and an
// execution order (0), and for a script behaviour its script's order. One table per process, made at engine
// start-up and freed at shutdown.
#pragma once
#include "Runtime/BaseClasses/TypeRecord.h"

#include <cstdint>

enum : int32_t { kUnsetLoadOrder = 16 };

void CreateExecutionOrderTable();
void DestroyExecutionOrderTable();
bool ExecutionOrderTableExists();

// 16 for a class without an entry or before the table exists.
int32_t LoadOrderOf(const TypeRecord* type);
void SetClassOrders(const TypeRecord* type, int32_t loadOrder, int32_t executionOrder);
// An object in memory: a script behaviour's script order, another object its class's order; otherwise 0.
int32_t ExecutionOrderOf(int32_t instanceID);
// The same, but the given class's order for an object that is not in memory.
int32_t ExecutionOrderOf(int32_t instanceID, const TypeRecord* type);
bool CompareExecutionOrder(int32_t a, int32_t b);

// The shutdown notice of script objects: every script behaviour not in the update lists, in execution order.
void NotifyScriptObjectsOfShutdown();

// Protobuf wire-form writers that are safe in a signal handler: strlen and write only, varints built in small stack
// buffers. A negative descriptor measures: nothing is written and the byte count is still returned. Write errors
// and short writes are ignored.
#pragma once
#include <cstdint>

int WriteProtobufVarint(int descriptor, uint32_t value);
int WriteProtobufVarintField(int descriptor, uint32_t field, uint64_t value);
int WriteProtobufStringField(int descriptor, uint32_t field, const char* text);

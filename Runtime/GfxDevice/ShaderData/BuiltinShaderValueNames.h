// The names of the device's built-in shader values: the six per-draw matrices, 113 vectors, 19 matrices
// and 23 texture slots, with their aliases and array names. A name finds its slot index and an index its
// name. Built on first use; read from any thread afterwards.
#pragma once
#include <cstdint>

enum
{
    kBuiltinPerDrawMatrixCount = 6,
    kBuiltinVectorCount = 113,
    kBuiltinMatrixCount = 19,
    kBuiltinTextureCount = 23,
};

// Per-draw matrix indices (table 0).
enum BuiltinPerDrawMatrix
{
    kPerDrawObjectToWorld = 0,
    kPerDrawWorldToObject = 1,
    kPerDrawMatrixV = 2,
    kPerDrawMatrixInvV = 3,
    kPerDrawProjection = 4,
    kPerDrawMatrixVP = 5,
};

// Vector and matrix slots the device base writes itself.
enum
{
    kBuiltinVectorLightPosition0 = 8,
    kBuiltinVectorProjectionParams = 38,
    kBuiltinVectorStereoEyeIndex = 111,
    kBuiltinMatrixProjection = 0,
    kBuiltinMatrixView = 1,
    kBuiltinMatrixInverseView = 2,
    kBuiltinMatrixViewProjection = 3,
};

bool FindPerDrawMatrixName(const char* name, int32_t& outIndex);
bool FindBuiltinVectorName(const char* name, int32_t& outIndex);
bool FindBuiltinMatrixName(const char* name, int32_t& outIndex);
bool FindBuiltinTextureName(const char* name, int32_t& outIndex);

// Element count of a slot: 1, or the array length at an array's first slot (0 outside the table).
int GetBuiltinVectorCount(int32_t index);
int GetBuiltinMatrixCount(int32_t index);

// "<noninit>" for an index outside the table.
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);

// Frees the registry; the next lookup builds it again.
void ReleaseBuiltinShaderValueNames();

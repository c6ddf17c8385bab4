// One GI data file into one record: each reader opens the key's file in the data folder, reads it
// through a VelmoGeoStream and gives the record; false (the output null) when it cannot.
#pragma once
#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& key,
                            int solverType, bool quiet);
bool ReadVisibilityFile(Enlighten::PrecomputedVisibilityData*& out, const core::string& folder, const Hash128& key,
                        int solverType, bool quiet);
bool ReadClusterAlbedoFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                           const Hash128& key, int solverType, bool quiet);
bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& key,
                           int solverType, bool quiet);
bool ReadNormalTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& key, int solverType,
                           bool quiet);
bool ReadTexelIdMapFile(GIImage*& out, const core::string& folder, const Hash128& key, int solverType, bool quiet);
bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& key,
                             int solverType, bool quiet);
bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& key,
                               int solverType, bool quiet);

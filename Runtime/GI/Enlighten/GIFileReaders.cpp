/*
 * Loads the solver's precomputed records, one file per key and kind. The public readers differ in
 * the extension and in the callback that parses the stream, while ReadGIFile does the naming,
 * opening, closing and error reporting for them. A callback signals failure by returning null,
 * which ReadGIFile turns into false. On success the record is handed to the caller through the
 * output pointer.
 */
#include "Runtime/GI/Enlighten/GIFileReaders.h"
#include "Platform/GIKit/ContainerReaders.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/GI/Enlighten/GIFilePaths.h"
#include "Runtime/GI/Enlighten/VelmoGeoStream.h"

namespace
{
// Used for the kinds whose files differ by solver: "iws" with solver type -1 gives "iws.neo", and
// with 1 it gives "iws.sse".
core::string SolverExtension(const char* kind, int solverType)
{
    core::string extension(kind);
    extension += ".";
    extension += SolverTypeName(solverType);
    return extension;
}

// The steps every reader shares: open, read through a stream, report a missing record.
template<class Record, class ReadRecord>
bool ReadGIFile(Record*& out, const core::string& folder, const Hash128& key, const core::string& extension,
                bool quiet, ReadRecord readRecord)
{
    // Cleared before anything can fail, so a caller's old pointer does not survive a failed open.
    out = nullptr;
    const core::string relativeName = GIFileRelativePath(key, extension);
    FileAccessor file;
    if (!OpenGIFile(file, folder, relativeName, quiet))
    {
        file.Close();
        return false;
    }
    {
        // The inner scope destroys the stream before the file it was built on is closed.
        VelmoGeoStream stream(file);
        // Null is the only failure sign that comes back, so a callback has to release a half-read
        // record itself.
        out = readRecord(stream);
    }
    file.Close();
    if (out == nullptr)
    {
        // Quiet or not, a missing record is a failed read: callers store the output without testing it.
        if (!quiet)
            VELMO_LOG_ERROR_FORMAT("Failed reading from: '%s'.\n", relativeName.c_str());
        return false;
    }
    return true;
}
} // namespace

// The solver type selects the file here: type 0 opens the key's ".iws.ref" file, type 5 its
// ".iws.neo" file.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& key,
                            int solverType, bool quiet)
{
    return ReadGIFile(out, folder, key, SolverExtension("iws", solverType), quiet, [](VelmoGeoStream& stream) {
        return Enlighten::ReadInputWorkspace(stream, Enlighten::kAllSections);
    });
}

// The solver type is ignored because the extension carries no solver name; one "vis" file serves
// them all.
bool ReadVisibilityFile(Enlighten::PrecomputedVisibilityData*& out, const core::string& folder, const Hash128& key,
                        int, bool quiet)
{
    return ReadGIFile(out, folder, key, "vis", quiet, [](VelmoGeoStream& stream) {
        return Enlighten::ReadPrecomputedVisibilityData(stream, Enlighten::kAllSections);
    });
}

// As with visibility, the file does not depend on the solver type.
bool ReadClusterAlbedoFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                           const Hash128& key, int, bool quiet)
{
    return ReadGIFile(out, folder, key, "caw", quiet, [](VelmoGeoStream& stream) {
        return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream, Enlighten::kAllSections);
    });
}

bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& key,
                           int solverType, bool quiet)
{
    // Mask 4: the primary block and the second optional block; the others are passed over.
    return ReadGIFile(out, folder, key, SolverExtension("rsc", solverType), quiet,
                      [](VelmoGeoStream& stream) { return Enlighten::ReadRadSystemCore(stream, 4); });
}

bool ReadNormalTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& key, int,
                           bool quiet)
{
    return ReadGIFile(out, folder, key, "rgb", quiet, [](VelmoGeoStream& stream) -> Geo::GeoRGBXTexture* {
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        // A null texture skips the load and is returned as it is, which ReadGIFile reports as a
        // failed read.
        if (texture != nullptr && !texture->Load(stream, -1))
        {
            // The pointer is lost once null is returned, so the texture must be released here.
            texture->Release();
            return nullptr;
        }
        return texture;
    });
}

bool ReadTexelIdMapFile(GIImage*& out, const core::string& folder, const Hash128& key, int, bool quiet)
{
    return ReadGIFile(out, folder, key, "ecm", quiet, [](VelmoGeoStream& stream) -> GIImage* {
        // Starts without values, since ReadGIImage takes the size from the file and allocates to
        // match. A file whose size multiplies to zero still counts as read and gives an image with
        // null values, so users of the map must test them.
        GIImage* image = CreateGIImage(0, 0);
        if (!ReadGIImage(*image, stream))
        {
            // Also frees values allocated before the stream ran short.
            DestroyGIImage(image);
            return nullptr;
        }
        return image;
    });
}

// Solver-specific like the input workspace: type 1 opens ".rpc.sse".
bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& key,
                             int solverType, bool quiet)
{
    return ReadGIFile(out, folder, key, SolverExtension("rpc", solverType), quiet, [](VelmoGeoStream& stream) {
        return Enlighten::ReadRadProbeSetCore(stream, Enlighten::kAllSections);
    });
}

bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& key, int,
                               bool quiet)
{
    return ReadGIFile(out, folder, key, "pos", quiet,
                      [](VelmoGeoStream& stream) { return ReadProbeSetPositions(stream); });
}

/*
 * Holds a probe set and keeps its arrays consistent with the view that the cell search reads. Data
 * arrives either through SetProbes, which checks the cells and computes the inner matrices, or
 * through Transfer, which unpacks flat number arrays and is followed by the value checks in
 * PostLoad. Both routes end in RefreshView, because the view holds raw pointers into the member
 * arrays. The probe count must be set before the probe sets are read, since their ranges are
 * checked against it.
 */
#include "Runtime/Lighting/Probes/LightProbes.h"
#include <cstring>
#include <cmath>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(LightProbes, 1200, &ProduceNativeObject<LightProbes>, nullptr, nullptr, nullptr)

bool ComputeTetrahedronMatrix(const Vector3f corners[4], float matrix[12])
{
    // The columns are the first three corners relative to the fourth, so the inverse takes a
    // position relative to the fourth corner to the first three weights. The search derives the
    // fourth weight as 1 minus the others. Doubles limit the loss when nearly equal products are
    // subtracted.
    double m[3][3];
    for (int j = 0; j < 3; ++j)
    {
        const Vector3f d = corners[j] - corners[3];
        m[0][j] = d.x;
        m[1][j] = d.y;
        m[2][j] = d.z;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The determinant is six times the signed volume, so corners in one plane give about 0.
    // Writing the test as a negated "greater than" also refuses NaN, for which the comparison is
    // false.
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Taking the next two rows and columns cyclically builds the cofactor's sign into the
            // order of the products, so no separate sign factor is needed. The row comes from j
            // and the column from i because the inverse is the transposed cofactor matrix divided
            // by the determinant.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // Stored column by column, as the search reads it. With corners (2,0,0), (0,1,0),
            // (0,0,1) and (0,0,0) the determinant is 2 and matrix[0] = 1 / 2, so a point at x = 1
            // gets a first weight of 0.5.
            matrix[i + 3 * j] = float((m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det);
        }
    matrix[9] = matrix[10] = matrix[11] = 0.0f;
    return true;
}

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

// Must run after every change to the position, ray or cell arrays: growing one may move its
// storage, and the view would then point at the old memory and carry old counts.
void LightProbes::RefreshView()
{
    m_View = LightProbeTetrahedraView();
    m_View.tetrahedra = m_Tetrahedra.data();
    m_View.tetrahedronCount = int32_t(m_Tetrahedra.size());
    // Rays are looked up by probe index, so they are published only when there is one per probe.
    // With a null pointer the search uses zero rays and the hull triangles stay where they are.
    m_View.hullRays = m_HullRays.size() == m_Positions.size() ? m_HullRays.data() : nullptr;
    m_View.positions = m_Positions.data();
    m_View.positionCount = int32_t(m_Positions.size());
}

bool LightProbes::SetProbes(const Vector3f* positions, const SphericalHarmonicsL2* probes, int32_t probeCount, const int32_t (*cells)[4],
                            const int32_t (*neighbours)[4], int32_t cellCount)
{
    if (probeCount < 0 || cellCount < 0)
        return false;
    // The cells are built in a local array, so a cell refused in this loop leaves the members as
    // they were.
    dynamic_array<LightProbeTetrahedron> made(kMemTempAlloc);
    for (int32_t c = 0; c < cellCount; ++c)
    {
        LightProbeTetrahedron cell = {};
        Vector3f corners[4];
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = cells[c][k];
            cell.neighbours[k] = neighbours[c][k];
            // Only the fourth index may be negative. Indices end at probeCount - 1 and neighbours
            // at cellCount - 1: with 4 probes, index 4 is refused. A negative neighbour is
            // accepted, because the walk stops when it meets one.
            if ((cell.indices[k] < 0 && k < 3) || cell.indices[k] >= probeCount || cell.neighbours[k] >= cellCount)
                return false;
            // An outer cell's fourth corner stays unset, which does no harm because the matrix is
            // computed for inner cells only.
            if (cell.indices[k] >= 0)
                corners[k] = positions[cell.indices[k]];
        }
        // Outer cells carry their coefficients from a bake; inner ones get their matrix here.
        if (cell.indices[3] >= 0 && !ComputeTetrahedronMatrix(corners, cell.matrix))
            return false;
        made.push_back(cell);
    }
    m_Positions.resize_uninitialized(0);
    m_Probes.resize_uninitialized(0);
    for (int32_t i = 0; i < probeCount; ++i)
    {
        if (!IsFinite(positions[i]))
            return false;
        m_Positions.push_back(positions[i]);
        m_Probes.push_back(probes[i]);
    }
    m_Tetrahedra.swap(made);
    // The parameters bring no rays, and rays left from the previous set would be looked up with
    // the new probes' indices.
    m_HullRays.resize_uninitialized(0);
    m_ProbeCount = probeCount;
    RefreshView();
    return true;
}

// The search indexes the arrays with what the cells store and does arithmetic on the numbers, so
// ranges and finiteness are settled once here instead of at each lookup. The first failure clears
// "sound", which ends the outer loops early.
void LightProbes::CheckStoredData()
{
    const size_t n = m_Positions.size();
    bool sound = m_Probes.size() == n && (m_HullRays.empty() || m_HullRays.size() == n);
    for (size_t i = 0; sound && i < n; ++i)
        sound = IsFinite(m_Positions[i]);
    for (size_t i = 0; sound && i < m_Probes.size(); ++i)
        for (float f : m_Probes[i].sh)
            sound = sound && std::isfinite(f);
    for (size_t c = 0; sound && c < m_Tetrahedra.size(); ++c)
    {
        const LightProbeTetrahedron& cell = m_Tetrahedra[c];
        for (int k = 0; k < 4; ++k)
        {
            // The same limits as in SetProbes: a negative value is allowed for the fourth index
            // and for neighbours, nothing at or above the array sizes.
            sound = sound && cell.indices[k] < int32_t(n) && (cell.indices[k] >= 0 || k == 3) && cell.neighbours[k] < int32_t(m_Tetrahedra.size());
        }
        for (float f : cell.matrix)
            sound = sound && std::isfinite(f);
    }
    if (!sound)
    {
        // Logged before the arrays are emptied, so the message shows the stored counts.
        VELMO_LOG_ERROR_FORMAT("LightProbes '%s': the stored probes and cells do not fit together (%d positions, %d probes, %d cells); the set is "
                               "left empty.",
                               GetName().c_str(), int(n), int(m_Probes.size()), int(m_Tetrahedra.size()));
        m_Positions.resize_uninitialized(0);
        m_Probes.resize_uninitialized(0);
        m_HullRays.resize_uninitialized(0);
        m_Tetrahedra.resize_uninitialized(0);
        // The probe sets go as well, since their ranges refer to probes that no longer exist.
        m_ProbeSets.resize_uninitialized(0);
    }
    m_ProbeCount = int32_t(m_Positions.size());
    RefreshView();
}

void LightProbes::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    // Transfer has compared only the lengths of the probe and cell arrays; their values are
    // checked here.
    CheckStoredData();
}

// Six words a set: the hash's four, the first probe, the count. A set outside the probes (or a torn list) drops every
// set with a message: the GI runtime would write its outputs past the probe array.
void LightProbes::ReadProbeSets(const dynamic_array<int32_t>& words)
{
    m_ProbeSets.resize_uninitialized(0);
    bool fits = words.size() % 6 == 0;
    for (size_t i = 0; fits && i < words.size(); i += 6)
    {
        LightProbeSetEntry set;
        // Copies the four words as raw memory, the mirror of the copy made when writing, so a hash
        // comes back bit for bit.
        std::memcpy(set.hash.u64, &words[i], 16);
        set.firstProbe = words[i + 4];
        set.probeCount = words[i + 5];
        // The sum is taken in 64 bits because two large stored values could overflow 32 and pass
        // as negative. With 10 probes, a set starting at 8 may hold 2 probes (10 <= 10) but not 3
        // (11 > 10).
        fits = set.firstProbe >= 0 && set.probeCount >= 0 && int64_t(set.firstProbe) + set.probeCount <= m_ProbeCount;
        m_ProbeSets.push_back(set);
    }
    if (!fits)
    {
        m_ProbeSets.resize_uninitialized(0);
        VELMO_LOG_ERROR_FORMAT("LightProbes '%s': the stored probe sets do not fit the probes; the sets are left out.", GetName().c_str());
    }
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // Flat arrays of numbers: 3 per position and ray, 27 per probe, 8 indices and 12 coefficients per cell.
    dynamic_array<float> positions(kMemTempAlloc), probes(kMemTempAlloc), rays(kMemTempAlloc), matrices(kMemTempAlloc);
    dynamic_array<int32_t> cells(kMemTempAlloc), sets(kMemTempAlloc);
    // Only writing fills the arrays; when reading they start empty and the transfer calls below
    // fill them.
    if constexpr (!TransferFunction::kIsReading)
    {
        for (const LightProbeSetEntry& set : m_ProbeSets)
        {
            int32_t words[4];
            std::memcpy(words, set.hash.u64, sizeof words);
            for (int32_t word : words)
                sets.push_back(word);
            sets.push_back(set.firstProbe);
            sets.push_back(set.probeCount);
        }
        for (const Vector3f& p : m_Positions)
            for (int a = 0; a < 3; ++a)
                positions.push_back(p[a]);
        for (const SphericalHarmonicsL2& sh : m_Probes)
            for (float f : sh.sh)
                probes.push_back(f);
        for (const Vector3f& r : m_HullRays)
            for (int a = 0; a < 3; ++a)
                rays.push_back(r[a]);
        for (const LightProbeTetrahedron& cell : m_Tetrahedra)
        {
            for (int k = 0; k < 4; ++k)
                cells.push_back(cell.indices[k]);
            for (int k = 0; k < 4; ++k)
                cells.push_back(cell.neighbours[k]);
            for (float f : cell.matrix)
                matrices.push_back(f);
        }
    }
    TransferField(transfer, "m_Positions", positions);
    TransferField(transfer, "m_Coefficients", probes);
    TransferField(transfer, "m_HullRays", rays);
    TransferField(transfer, "m_Cells", cells);
    TransferField(transfer, "m_CellMatrices", matrices);
    TransferField(transfer, "m_Probesets", sets);
    if constexpr (TransferFunction::kIsReading)
    {
        // Emptied before the lengths are compared, so arrays that do not fit leave an empty set
        // and not the previous one.
        m_Positions.resize_uninitialized(0);
        m_Probes.resize_uninitialized(0);
        m_HullRays.resize_uninitialized(0);
        m_Tetrahedra.resize_uninitialized(0);
        // The division rounds down, so the comparison with count * 3 catches a leftover: 7 floats
        // give a count of 2, and 7 is not 6.
        const size_t count = positions.size() / 3;
        // Two probes need 6 position floats, 54 coefficients and either 0 or 6 ray floats; three
        // cells need 24 integers and 36 matrix floats. A list of 30 cell integers is refused, as
        // 30 is not a multiple of 8.
        const bool fits = positions.size() == count * 3 && probes.size() == count * 27 && (rays.empty() || rays.size() == count * 3) &&
                          cells.size() % 8 == 0 && matrices.size() == cells.size() / 8 * 12;
        if (fits)
        {
            for (size_t i = 0; i < count; ++i)
            {
                m_Positions.push_back(Vector3f(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]));
                SphericalHarmonicsL2 sh;
                for (int f = 0; f < SphericalHarmonicsL2::kFloatCount; ++f)
                    sh.sh[f] = probes[i * 27 + size_t(f)];
                m_Probes.push_back(sh);
                if (!rays.empty())
                    m_HullRays.push_back(Vector3f(rays[i * 3], rays[i * 3 + 1], rays[i * 3 + 2]));
            }
            for (size_t c = 0; c < cells.size() / 8; ++c)
            {
                LightProbeTetrahedron cell;
                for (int k = 0; k < 4; ++k)
                {
                    cell.indices[k] = cells[c * 8 + size_t(k)];
                    // Each cell's eight integers are its four indices followed by its four
                    // neighbours, the order used when writing.
                    cell.neighbours[k] = cells[c * 8 + 4 + size_t(k)];
                }
                for (int f = 0; f < 12; ++f)
                    cell.matrix[f] = matrices[c * 12 + size_t(f)];
                m_Tetrahedra.push_back(cell);
            }
        }
        else
            VELMO_LOG_ERROR_FORMAT("LightProbes '%s': the stored arrays' lengths do not fit together; the set is left empty.", GetName().c_str());
        // Has to come before ReadProbeSets, which checks each range against this count. After a
        // refused read it is 0, so any set that holds probes is dropped too.
        m_ProbeCount = int32_t(m_Positions.size());
        ReadProbeSets(sets);
        RefreshView();
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(LightProbes)

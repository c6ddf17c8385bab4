/*
 * Turns host rows into their wire form and back. A table is a row count followed by rows, and each
 * row passes its cells in turn to the cell's own write or read, so both directions must keep the
 * same field order. Reading stops with false at the first field that fails, and it starts after
 * the leading 78, which the caller must already have skipped.
 */
#include "Runtime/Networking/HostTable.h"

namespace
{
const uint32_t kMaxColumnName = 64;
const uint32_t kMaxText = 4096;
}  // namespace

void HostCell::Write(netkit::BitStream& out) const
{
    out.WriteString(column.data(), static_cast<uint32_t>(column.size()));
    out.Write(type);
    out.WriteBit(empty);
    if (empty)
        return;
    if (type == kHostCellNumeric)
        out.Write(number);
    else if (type == kHostCellString)
        out.WriteString(text.data(), static_cast<uint32_t>(text.size()));
    else
    {
        out.Write(static_cast<uint32_t>(bytes.size()));
        out.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
}

bool HostCell::Read(netkit::BitStream& in)
{
    if (!in.ReadString(column, kMaxColumnName) || !in.Read(type) || !in.ReadBit(empty))
        return false;
    // The value fields of an empty cell keep whatever they held before.
    if (empty)
        return true;
    if (type == kHostCellNumeric)
        return in.Read(number);
    if (type == kHostCellString)
        return in.ReadString(text, kMaxText);
    uint32_t size = 0;
    // The length is checked before the resize, so a false one can't cause a huge allocation; the
    // 64-bit product keeps 0x20000000 * 8 from wrapping to 0.
    if (type != kHostCellBytes || !in.Read(size) || static_cast<uint64_t>(size) * 8 > in.GetNumberOfUnreadBits())
        return false;
    bytes.resize(size);
    return in.ReadBytes(bytes.data(), size);
}

void WriteHostTable(netkit::BitStream& out, const std::vector<HostRow>& rows)
{
    out.Write(static_cast<uint8_t>(78));
    out.Write(static_cast<uint32_t>(rows.size()));
    for (const HostRow& row : rows)
    {
        out.Write(static_cast<uint8_t>(row.size()));
        for (const HostCell& cell : row)
            cell.Write(out);
    }
}

bool ReadHostTable(netkit::BitStream& in, std::vector<HostRow>& rows)
{
    uint32_t count = 0;
    // A row takes at least its cell count: a count beyond the bytes left is a lie.
    if (!in.Read(count) || count > in.GetNumberOfUnreadBits() / 8)
        return false;
    // From here on a failure leaves the rows read before the bad one.
    rows.clear();
    for (uint32_t r = 0; r < count; ++r)
    {
        uint8_t cells = 0;
        if (!in.Read(cells))
            return false;
        HostRow row(cells);
        for (HostCell& cell : row)
            if (!cell.Read(in))
                return false;
        rows.push_back(std::move(row));
    }
    return true;
}

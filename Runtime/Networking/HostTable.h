// The table cells of the master server's host rows and their wire form (the kit's lightweight database is ours to
// lay out): [column name][type int32][empty bit][value: double, text, or uint32 length and bytes].
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/NetKit/BitStream.h"

enum HostCellType : int32_t
{
    kHostCellNumeric = 0,
    kHostCellString = 1,
    kHostCellBytes = 2,
};

struct HostCell
{
    std::string column;
    int32_t type = kHostCellNumeric;
    bool empty = true;
    double number = 0;
    std::string text;
    std::vector<uint8_t> bytes;

    void Write(netkit::BitStream& out) const;
    bool Read(netkit::BitStream& in);
};

typedef std::vector<HostCell> HostRow;

// 78: [78][uint32 row count][per row: uint8 cell count, the cells]. False on a cut or lying table.
void WriteHostTable(netkit::BitStream& out, const std::vector<HostRow>& rows);
bool ReadHostTable(netkit::BitStream& in, std::vector<HostRow>& rows);

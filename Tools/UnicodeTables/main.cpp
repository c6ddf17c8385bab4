// unicode-tables: writes the class library's character tables from the Unicode character database and its number
// formatting tables, as two C++ sources the runtime compiles.
//   unicode-tables --unicode-data <UnicodeData.txt> --character-tables <out.cpp> --number-tables <out.cpp>
#include "Tools/UnicodeTables/CharacterTablesWriter.h"
#include "Tools/UnicodeTables/NumberTablesWriter.h"
#include "Tools/UnicodeTables/UnicodeCharacterData.h"
#include "Tools/metagen/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Exits with 0 on success, 1 when reading, building or writing reported an error, and 2 when the
// command line is wrong.
int main(int argc, char** argv)
{
    std::string unicodeData;
    std::string characterTables;
    std::string numberTables;
    for (int i = 1; i < argc; ++i)
    {
        // The test for a following argument keeps the read inside argv. An option given last
        // without its value therefore falls through to the unknown argument message.
        if (strcmp(argv[i], "--unicode-data") == 0 && i + 1 < argc)
            unicodeData = argv[++i];
        else if (strcmp(argv[i], "--character-tables") == 0 && i + 1 < argc)
            characterTables = argv[++i];
        else if (strcmp(argv[i], "--number-tables") == 0 && i + 1 < argc)
            numberTables = argv[++i];
        else
        {
            fprintf(stderr, "unicode-tables: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    // All three paths are required, and one given as an empty string counts as missing.
    if (unicodeData.empty() || characterTables.empty() || numberTables.empty())
    {
        fprintf(stderr, "usage: unicode-tables --unicode-data <UnicodeData.txt> --character-tables <out.cpp> "
                        "--number-tables <out.cpp>\n");
        return 2;
    }

    metagen::Diagnostics diagnostics;
    std::vector<unicodetables::CodeUnitProperties> units;
    // When the data cannot be read in full, the character tables are not written, so no source is
    // made from half-filled units.
    if (unicodetables::ReadUnicodeData(unicodeData, &units, &diagnostics))
    {
        size_t unlistedNumericUnits = 0;
        const std::string characterSource = unicodetables::CharacterTablesSource(units, &unlistedNumericUnits);
        metagen::WriteOutputText(characterTables, characterSource, &diagnostics);
    }
    // Runs even if the Unicode data failed, since the number tables do not depend on it. Errors
    // from both halves are then printed together.
    const std::string numberSource = unicodetables::NumberTablesSource(&diagnostics);
    // An empty source means the failure is already in the diagnostics, and no text is passed on
    // for writing.
    if (!numberSource.empty())
        metagen::WriteOutputText(numberTables, numberSource, &diagnostics);

    if (diagnostics.HasErrors())
    {
        fprintf(stderr, "unicode-tables: %s", diagnostics.Joined().c_str());
        return 1;
    }
    return 0;
}

// culture-tables: writes the runtime's culture and region tables from the tool's culture, region and value lists,
// the C library's locale definitions (names and dates) and ICU's locale data (numbers), as one C++ source the runtime
// compiles.
//   culture-tables --cultures <Cultures.txt> --regions <Regions.txt> --values <CultureValues.txt>
//                  --locales <locale definition directory> --output <out.cpp>
#include "Tools/CultureTables/CultureRecords.h"
#include "Tools/CultureTables/CultureSources.h"
#include "Tools/CultureTables/CultureTablesWriter.h"
#include "Tools/CultureTables/LocaleDefinitions.h"
#include "Tools/metagen/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::map<std::string, std::string> arguments{
        {"--cultures", ""}, {"--regions", ""}, {"--values", ""}, {"--locales", ""}, {"--output", ""}};
    for (int i = 1; i < argc; ++i)
    {
        auto found = arguments.find(argv[i]);
        if (found == arguments.end() || i + 1 >= argc)
        {
            fprintf(stderr, "culture-tables: unknown argument '%s'\n", argv[i]);
            return 2;
        }
        found->second = argv[++i];
    }
    for (const auto& [name, value] : arguments)
    {
        if (value.empty())
        {
            fprintf(stderr, "usage: culture-tables --cultures <file> --regions <file> --values <file> "
                            "--locales <directory> --output <out.cpp>\n");
            return 2;
        }
    }

    metagen::Diagnostics diagnostics;
    std::vector<culturetables::CultureSource> cultures;
    std::vector<culturetables::RegionSource> regions;
    std::vector<culturetables::ValueSource> values;
    culturetables::ReadCultureSources(arguments["--cultures"], &cultures, &diagnostics);
    culturetables::ReadRegionSources(arguments["--regions"], &regions, &diagnostics);
    culturetables::ReadValueSources(arguments["--values"], &values, &diagnostics);
    if (!diagnostics.HasErrors())
    {
        culturetables::LocaleDefinitions locales(arguments["--locales"]);
        std::vector<culturetables::CultureRecord> records;
        if (culturetables::BuildCultureRecords(cultures, regions, values, &locales, &records, &diagnostics))
        {
            const std::string source = culturetables::CultureTablesSource(records, regions, &diagnostics);
            if (!source.empty())
                metagen::WriteOutputText(arguments["--output"], source, &diagnostics);
        }
    }
    if (diagnostics.HasErrors())
    {
        fprintf(stderr, "culture-tables: %s", diagnostics.Joined().c_str());
        return 1;
    }
    return 0;
}

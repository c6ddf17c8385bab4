// metagen: reads the declarations of the managed assemblies and writes the metadata file, the registration source
// and one header per assembly; or one assembly's header alone (its own build, over its references and itself).
//   metagen --metadata-dir <dir> --source-dir <dir> [--no-headers] <Assembly>.decl.json...
//   metagen --header <Assembly> --source-dir <dir> <Assembly>.decl.json...
#include "Tools/metagen/MetagenRun.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    metagen::MetagenOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--metadata-dir") == 0 && i + 1 < argc)
            options.metadataDirectory = argv[++i];
        else if (strcmp(argv[i], "--source-dir") == 0 && i + 1 < argc)
            options.sourceDirectory = argv[++i];
        else if (strcmp(argv[i], "--header") == 0 && i + 1 < argc)
            options.headerOf = argv[++i];
        else if (strcmp(argv[i], "--no-headers") == 0)
            options.noHeaders = true;
        else if (argv[i][0] == '-')
        {
            fprintf(stderr, "metagen: unknown option '%s'\n", argv[i]);
            return 2;
        }
        else
            options.declarationFiles.push_back(argv[i]);
    }
    if ((options.metadataDirectory.empty() && options.headerOf.empty()) || options.sourceDirectory.empty() ||
        options.declarationFiles.empty())
    {
        fprintf(stderr, "usage: metagen --metadata-dir <dir> --source-dir <dir> [--no-headers] <Assembly>.decl.json...\n"
                        "       metagen --header <Assembly> --source-dir <dir> <Assembly>.decl.json...\n");
        return 2;
    }
    metagen::Diagnostics diagnostics;
    if (!metagen::RunMetagen(options, &diagnostics))
    {
        fprintf(stderr, "%s", diagnostics.Joined().c_str());
        return 1;
    }
    return 0;
}

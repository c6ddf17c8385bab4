// velmo-build-bundle <bundle folder>: writes the content build's application bundle that
// velmo-player runs: the Info.plist and the data folder with its global game managers file (no
// managers stored in it yet).
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: velmo-build-bundle <bundle folder>\n");
        return 2;
    }
    const std::string bundle = argv[1];
    const std::string data = bundle + "/Data";
    mkdir(bundle.c_str(), 0755);
    mkdir(data.c_str(), 0755);

    SerializedFileWriter writer(kSerializedFileNewestVersion, false, true);
    writer.SetEngineVersion(VELMO_ENGINE_VERSION);
    if (!writer.WriteToFile((data + "/globalgamemanagers").c_str()))
    {
        fprintf(stderr, "velmo-build-bundle: cannot write %s/globalgamemanagers\n", data.c_str());
        return 1;
    }

    FILE* plist = fopen((bundle + "/Info.plist").c_str(), "w");
    if (!plist)
    {
        fprintf(stderr, "velmo-build-bundle: cannot write %s/Info.plist\n", bundle.c_str());
        return 1;
    }
    fputs("# The application's information property list (key = value; lists in brackets).\n"
          "CFBundleShortVersionString = 1.0\n"
          "CFBundleVersion = 1\n"
          "UIStatusBarHidden = true\n"
          "UISupportedInterfaceOrientations = [UIInterfaceOrientationPortrait, UIInterfaceOrientationPortraitUpsideDown]\n",
          plist);
    fclose(plist);
    return 0;
}

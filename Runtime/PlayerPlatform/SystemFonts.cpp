/*
 * Finds a font by listing the .ttf and .otf files under the configured folders, opening each with
 * FreeType and keeping the best match for the family. Nothing is cached: each search with a family
 * name walks the folders and opens the files again, so callers should hold on to the result.
 */
#include "Runtime/PlayerPlatform/SystemFonts.h"
#include <dirent.h>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
std::string s_Folders = "/usr/share/fonts:/usr/local/share/fonts";

void ListFontFiles(const std::string& folder, std::vector<std::string>& out, int depth)
{
    DIR* dir = opendir(folder.c_str());
    // The depth limit ends the recursion when linked folders form a loop. A configured folder is
    // depth 0, so levels 0 to 8 are listed; a folder opened beyond that still has to be closed.
    if (dir == nullptr || depth > 8)
    {
        if (dir != nullptr)
            closedir(dir);
        return;
    }
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        // stat follows symbolic links, so linked fonts and folders are found too.
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ListFontFiles(path, out, depth + 1);
        else if (name.size() > 4 && (strcasecmp(name.c_str() + name.size() - 4, ".ttf") == 0 || strcasecmp(name.c_str() + name.size() - 4, ".otf") == 0))
            out.push_back(path);
    }
    closedir(dir);
}
}

void SetSystemFontFolders(const char* folders)
{
    s_Folders = folders != nullptr ? folders : "";
}

SystemFontRecord FindSystemFont(const char* family, bool bold, uint32_t traits)
{
    SystemFontRecord found;
    if (family == nullptr || family[0] == 0)
        return found;
    // The flag and the trait bit mean the same request, so either one is enough for the scoring
    // below.
    if (bold)
        traits |= kFontTraitBold;
    std::vector<std::string> files;
    // Splits the list at each colon: "/a::/b" gives "/a", an empty part that is skipped, and "/b".
    for (size_t start = 0; start <= s_Folders.size();)
    {
        const size_t end = s_Folders.find(':', start);
        const std::string folder = s_Folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty())
            ListFontFiles(folder, files, 0);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return found;
    // The family's face whose bold and italic traits agree with the request best.
    int best = -1;
    for (const std::string& path : files)
    {
        FT_Face face;
        // Index 0 opens the first face of a file only, and a file FreeType cannot read is passed
        // over.
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
            continue;
        if (face->family_name != nullptr && strcasecmp(face->family_name, family) == 0)
        {
            const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
            const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            // Bold weighs more than italic: for a bold italic request a bold upright face scores
            // 2, an italic regular one 1, and a full match 3. A score of 0 still beats the initial
            // -1, so a family that is present gives a result even when no trait fits.
            const int score = (faceBold == ((traits & kFontTraitBold) != 0) ? 2 : 0) + (faceItalic == ((traits & kFontTraitItalic) != 0) ? 1 : 0);
            // Ties go to the plainest style ("Book" before "ExtraLight"), then to the path.
            const size_t styleLength = face->style_name != nullptr ? strlen(face->style_name) : 0;
            // readdir promises no order, so comparing paths keeps the choice the same from run to
            // run.
            const bool plainer = styleLength < found.styleName.size() || (styleLength == found.styleName.size() && path < found.filePath.c_str());
            if (score > best || (score == best && plainer))
            {
                best = score;
                const char* postscript = FT_Get_Postscript_Name(face);
                found.fontName = postscript != nullptr ? postscript : face->family_name;
                found.familyName = face->family_name;
                found.styleName = face->style_name != nullptr ? face->style_name : "";
                found.filePath = core::string(path.c_str(), path.size() < 256 ? path.size() : 255);
                found.bold = faceBold;
                found.italic = faceItalic;
            }
        }
        // The names were copied into the record above, because the face's own strings end with it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return found;
}

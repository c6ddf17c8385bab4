#include "Tools/metagen/MetagenRun.h"

#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CallEntryWriter.h"
#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/MetadataFileWriter.h"
#include "Tools/metagen/OutputFile.h"
#include "Tools/metagen/ProgramBuilder.h"
#include "Tools/metagen/RegistrationSourceWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace metagen
{
uint64_t DigestOfFiles(const std::vector<std::string>& paths)
{
    // FNV-1a over each file's length and bytes, in order: any change to any input, or to their order, changes it.
    uint64_t digest = 14695981039346656037ull;
    auto mix = [&digest](unsigned char byte) { digest = (digest ^ byte) * 1099511628211ull; };
    for (const std::string& path : paths)
    {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (int shift = 0; shift < 64; shift += 8)
            mix(static_cast<unsigned char>(bytes.size() >> shift));
        for (char c : bytes)
            mix(static_cast<unsigned char>(c));
    }
    // Never 0: 0 is what fixtures built without files carry.
    return digest == 0 ? 1 : digest;
}

bool RunMetagen(const MetagenOptions& options, Diagnostics* diagnostics)
{
    std::vector<AssemblyDecl> assemblies;
    for (const std::string& path : options.declarationFiles)
    {
        assemblies.emplace_back();
        ReadDeclarationFile(path, &assemblies.back(), diagnostics);
    }
    if (diagnostics->HasErrors())
        return false;
    // Every file read goes into the digest: each main file followed by its parts.
    std::vector<std::string> inputs;
    for (const AssemblyDecl& assembly : assemblies)
    {
        inputs.push_back(assembly.sourcePath);
        inputs.insert(inputs.end(), assembly.partPaths.begin(), assembly.partPaths.end());
    }
    Program program;
    if (!BuildProgram(std::move(assemblies), &program, diagnostics))
        return false;
    program.inputsDigest = DigestOfFiles(inputs);

    int32_t only = -1;
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        if (program.assemblies[a].name == options.headerOf)
            only = static_cast<int32_t>(a);
    if (!options.headerOf.empty() && only < 0)
        diagnostics->Error(options.headerOf, "no declaration given is of this assembly");
    // An assembly's own run writes its header alone; a program's needs every header (the registration names the
    // version of each).
    std::vector<std::string> headers(program.assemblies.size());
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        if (options.headerOf.empty() || static_cast<int32_t>(a) == only)
            headers[a] = BuildAssemblyHeader(program, static_cast<int32_t>(a), diagnostics);
    // A program over assemblies that their own runs write (noHeaders) links their entries sources too.
    const std::string registration =
        options.headerOf.empty() ? BuildRegistrationSource(program, headers, options.noHeaders) : "";
    if (diagnostics->HasErrors())
        return false;

    std::error_code error;
    std::vector<std::string> directories = {options.sourceDirectory};
    if (options.headerOf.empty())
        directories.push_back(options.metadataDirectory);
    for (const std::string& directory : directories)
    {
        std::filesystem::create_directories(directory, error);
        if (error)
        {
            diagnostics->Error(directory, "cannot create the output directory: " + error.message());
            return false;
        }
    }
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        if (static_cast<int32_t>(a) == only || (only < 0 && !options.noHeaders))
            WriteOutputText(options.sourceDirectory + "/" + AssemblyHeaderFileName(program.assemblies[a]), headers[a],
                            diagnostics);
    if (only >= 0)
    {
        WriteOutputText(options.sourceDirectory + "/" + AssemblyEntriesFileName(program.assemblies[only]),
                        BuildAssemblyEntriesSource(program, only), diagnostics);
        return !diagnostics->HasErrors();
    }
    WriteOutputText(options.sourceDirectory + "/" + kRegistrationSourceName, registration, diagnostics);
    WriteMetadataFile(program, options.metadataDirectory + "/global-metadata.dat", diagnostics);
    return !diagnostics->HasErrors();
}
} // namespace metagen

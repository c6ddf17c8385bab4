/*
 * Reads the mixer texts of the content folder and makes mixer, group and snapshot objects from
 * them. ParseMixerText checks a text and turns its names into indices; BuildMixerAssets then
 * trusts those indices, first filling one constant with all values, names and GUIDs and then
 * making the objects that refer to it. A group's index is its place in the text, and the same
 * number picks its volume in a snapshot, its GUID and its object. BuildContentMixers joins the two
 * steps for each file and stops at the first fault.
 */
#include "Tools/ContentBuilder/MixerContent.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

namespace
{
// Gives -1 when no group has the name. During parsing it sees only the groups declared so far, so
// a name must be declared above the line that uses it.
int FindGroup(const MixerText& mixer, const std::string& name)
{
    for (size_t i = 0; i < mixer.groups.size(); ++i)
        if (mixer.groups[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Accepts a word only when the whole of it is a number: "-6" passes, while "-6dB" stops at the 'd'
// and is refused. out stays as it was on failure.
bool ParseDb(const std::string& word, float& out)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too.
    if (word.empty() || end == nullptr || *end != '\0' || !(value >= -200.0 && value <= 40.0))
        return false;
    out = static_cast<float>(value);
    return true;
}

// Identifiers made from the mixer's and the object's names, so the same content gives the same bundle.
MixerGUID ContentGUID(const std::string& mixer, const std::string& name, uint32_t kind)
{
    // For mixer "Main" and group "Music" the hashes are of "Main#Music" and of "Music"; kind keeps
    // a group and a snapshot of the same name apart.
    const std::string whole = mixer + "#" + name;
    return MixerGUID{{CRC32Table::Of(whole.data(), whole.size()), CRC32Table::Of(name.data(), name.size()), kind, 0x6D697872u}};
}

// Makes an object of type T and adds it to the caller's list. The cast relies on T's own type
// record having been used to create it.
template<class T>
T* Produce(dynamic_array<Object*>& made)
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    made.push_back(object);
    return object;
}
}  // namespace

// Works through the text once, line by line. out is reset first and may be partly filled when the
// result is false.
bool ParseMixerText(const std::string& text, const std::string& source, MixerText& out, std::string& error)
{
    out = MixerText();
    std::istringstream lines(text);
    std::string line;
    std::string startName;
    int startLine = 0;
    // Returns false every time, so a fault can be reported and returned in one statement.
    const auto fail = [&](int number, const std::string& what) {
        error = source + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    // Blank and comment lines are counted too, so the number in an error matches the file.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const size_t hash = line.find('#');
        // The cut is made at the first '#' anywhere in the line, so no group or snapshot name can
        // hold the '#' that BuildMixerAssets puts before it in content paths.
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        if (w[0] == "group")
        {
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "parent"))
                return fail(number, "a group is 'group NAME' or 'group NAME parent NAME'");
            if (FindGroup(out, w[1]) >= 0)
                return fail(number, "a second group '" + w[1] + "'");
            MixerText::Group group{w[1], -1};
            if (w.size() == 4)
            {
                group.parent = FindGroup(out, w[3]);
                if (group.parent < 0)
                    return fail(number, "the parent '" + w[3] + "' is not a group above");
            }
            // After this check group 0 is the only one without a parent, and every parent has a
            // lower index than its child. BuildMixerAssets depends on both.
            if (out.groups.empty() != (group.parent < 0))
                return fail(number, out.groups.empty() ? "the first group is the master and has no parent" : "only the first group has no parent");
            out.groups.push_back(group);
        }
        else if (w[0] == "snapshot")
        {
            // With three groups above, the line must have 2 + 2 * 3 = 8 words. As no group may be
            // given twice, the right count means each of them has its volume.
            if (w.size() != 2 + 2 * out.groups.size())
                return fail(number, "a snapshot gives every group's volume: 'snapshot NAME GROUP DB ...'");
            MixerText::Snapshot snapshot{w[1], std::vector<float>(out.groups.size(), 0.0f)};
            std::vector<bool> given(out.groups.size(), false);
            for (size_t i = 2; i < w.size(); i += 2)
            {
                const int group = FindGroup(out, w[i]);
                if (group < 0 || given[static_cast<size_t>(group)])
                    return fail(number, "'" + w[i] + "' is no group, or is given twice");
                // The volume is stored at the group's index, so the groups may come in any order
                // within the line.
                if (!ParseDb(w[i + 1], snapshot.volumes[static_cast<size_t>(group)]))
                    return fail(number, "'" + w[i + 1] + "' is no volume in dB (-200 to 40)");
                given[static_cast<size_t>(group)] = true;
            }
            for (const MixerText::Snapshot& other : out.snapshots)
                if (other.name == snapshot.name)
                    return fail(number, "a second snapshot '" + snapshot.name + "'");
            out.snapshots.push_back(snapshot);
        }
        else if (w[0] == "start" && w.size() == 2)
        {
            // Only the name is kept here, because the snapshot may be declared further down; it is
            // looked up after the last line. A later start line replaces an earlier one.
            startName = w[1];
            startLine = number;
        }
        else if (w[0] == "expose" && w.size() == 3)
        {
            const int group = FindGroup(out, w[2]);
            if (group < 0)
                return fail(number, "'" + w[2] + "' is no group");
            out.exposed.emplace_back(w[1], group);
        }
        else
            return fail(number, "unknown statement '" + w[0] + "' (group, snapshot, start, expose)");
    }
    if (out.groups.empty() || out.snapshots.empty())
        return fail(1, "a mixer needs a group and a snapshot");
    // Without a start line, start keeps its default 0, the first snapshot, which the check above
    // has shown to exist.
    if (!startName.empty())
    {
        out.start = -1;
        for (size_t i = 0; i < out.snapshots.size(); ++i)
            if (out.snapshots[i].name == startName)
                out.start = static_cast<int>(i);
        if (out.start < 0)
            return fail(startLine, "no snapshot '" + startName + "'");
    }
    return true;
}

// Expects a text that ParseMixerText accepted: it uses groups[0] without a check and needs parents
// before children. Each object is added to made, to the writer under file, and to objects under
// its content path.
AudioMixer* BuildMixerAssets(const MixerText& text, const std::string& name, const std::string& path, BuildSetWriter& writer, const std::string& file,
                             dynamic_array<Object*>& made, ContentObjects& objects)
{
    // Value 2g is group g's volume, 2g + 1 its pitch.
    MixerConstantSource constant;
    for (size_t g = 0; g < text.groups.size(); ++g)
    {
        MixerGroupConstant group;
        group.parentConstantIndex = text.groups[g].parent;
        group.volumeIndex = static_cast<uint32_t>(2 * g);
        group.pitchIndex = static_cast<uint32_t>(2 * g + 1);
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(ContentGUID(name, text.groups[g].name, 273));
        for (char c : text.groups[g].name)
            constant.groupNameBuffer.push_back(c);
        // Each name keeps its own NUL in the shared buffer: "Master" and "Music" take 7 + 6 = 13
        // characters.
        constant.groupNameBuffer.push_back('\0');
    }
    for (const MixerText::Snapshot& snapshot : text.snapshots)
    {
        // Inside this loop made is the snapshot's source and hides the parameter of that name, the
        // object list.
        MixerSnapshotSource made;
        made.nameHash = MixerNameHash(snapshot.name.c_str());
        // Volume and pitch alternate in group order, to match the indices set above: volumes of 0
        // and -6 dB give 0, 1, -6, 1.
        for (float volume : snapshot.volumes)
        {
            made.values.push_back(volume);
            made.values.push_back(1.0f);
        }
        constant.snapshots.push_back(made);
        constant.snapshotGUIDs.push_back(ContentGUID(name, snapshot.name, 272));
        for (char c : snapshot.name)
            constant.snapshotNameBuffer.push_back(c);
        constant.snapshotNameBuffer.push_back('\0');
    }
    for (const auto& [exposedName, group] : text.exposed)
    {
        constant.exposedParameterNames.push_back(MixerNameHash(exposedName.c_str()));
        // Only the group's volume is exposed: group 3 gives value 6, and its pitch at 7 stays out
        // of reach of the name.
        constant.exposedParameterIndices.push_back(static_cast<uint32_t>(2 * group));
    }
    AudioMixer* mixer = Produce<AudioMixer>(made);
    mixer->SetObjectName(name.c_str());
    mixer->SetConstant(constant);
    writer.Add(file, *mixer);
    objects.Add(path, *mixer);
    std::vector<AudioMixerGroup*> groups;
    for (size_t g = 0; g < text.groups.size(); ++g)
    {
        AudioMixerGroup* group = Produce<AudioMixerGroup>(made);
        group->SetObjectName(text.groups[g].name.c_str());
        // The object takes the GUID already stored in the constant, so the two agree.
        group->Set(mixer, constant.groupGUIDs[g]);
        // The parent's object is already in groups, since its index is lower than g.
        if (text.groups[g].parent >= 0)
            groups[static_cast<size_t>(text.groups[g].parent)]->AddChild(group);
        groups.push_back(group);
        writer.Add(file, *group);
        objects.Add(path + "#" + text.groups[g].name, *group);
    }
    // Group 0 is the one the text declares first, the only one with no parent.
    mixer->SetMasterGroup(groups[0]);
    for (size_t s = 0; s < text.snapshots.size(); ++s)
    {
        AudioMixerSnapshot* snapshot = Produce<AudioMixerSnapshot>(made);
        snapshot->SetObjectName(text.snapshots[s].name.c_str());
        snapshot->Set(mixer, constant.snapshotGUIDs[s]);
        mixer->AddSnapshot(snapshot);
        // start is an index into the snapshots, so exactly one of them matches for a parsed text.
        if (static_cast<int>(s) == text.start)
            mixer->SetStartSnapshot(snapshot);
        writer.Add(file, *snapshot);
        objects.Add(path + "#" + text.snapshots[s].name, *snapshot);
    }
    return mixer;
}

// On a fault, mixers built from earlier files stay in made, the writer and objects; the caller
// gets false and the message goes to standard error.
bool BuildContentMixers(const std::string& contentFolder, BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made,
                        ContentObjects& objects)
{
    const std::string folder = contentFolder + "/Audio";
    for (const std::string& name : ContentFileNames(folder, ".mixer"))
    {
        std::string bytes;
        std::string error;
        MixerText text;
        const std::string source = folder + "/" + name;
        if (!ReadContentFile(source, bytes))
        {
            std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
            return false;
        }
        if (!ParseMixerText(bytes, source, text, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        // Six is the length of ".mixer": "Main.mixer" gives "Main", and the content path
        // "Audio/Main".
        const std::string stem = name.substr(0, name.size() - 6);
        BuildMixerAssets(text, stem, "Audio/" + stem, writer, file, made, objects);
    }
    return true;
}

// Bodies of Game.NativeShare: the alert and the share sheet through the share plug-in's entry points. The records
// cross as native records of UTF-8 pointers in the managed field order and are copied back after the call.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Plugins/NativeShare/NativeShare.h"

using namespace corvan::vm;
using game::shell::plugins::NativeEntry;
using game::shell::plugins::Utf8Copies;
using AlertRequest = Game_NativeShare_AlertRequest;
using ShareSheetRequest = Game_NativeShare_ShareSheetRequest;

namespace
{
// The plug-in's records, the managed fields' order: the entry points are called through their own type, record
// types included.
using NativeAlertRequest = NativeShareAlertConfig;
using NativeShareSheetRequest = NativeShareSheetConfig;

const NativeEntry<void(NativeAlertRequest*)> kShowAlert{"NativeShare_ShowAlert"};
const NativeEntry<void(NativeShareSheetRequest*)> kShowShareSheet{"NativeShare_ShowShareSheet"};

// The three routines of each record: fill the native one, fill the managed one back, free the native strings.
void ToNative(const AlertRequest& request, NativeAlertRequest& native, Utf8Copies& copies)
{
    native.title = copies.Add(request.title);
    native.message = copies.Add(request.message);
}
void FromNative(const NativeAlertRequest& native, AlertRequest& request)
{
    request.title = ManagedStringFromUtf8OrNull(native.title);
    request.message = ManagedStringFromUtf8OrNull(native.message);
}
void ToNative(const ShareSheetRequest& request, NativeShareSheetRequest& native, Utf8Copies& copies)
{
    native.text = copies.Add(request.text);
    native.subject = copies.Add(request.subject);
    native.filePaths = copies.Add(request.paths);
}
void FromNative(const NativeShareSheetRequest& native, ShareSheetRequest& request)
{
    request.text = ManagedStringFromUtf8OrNull(native.text);
    request.subject = ManagedStringFromUtf8OrNull(native.subject);
    request.paths = ManagedStringFromUtf8OrNull(native.filePaths);
}
} // namespace

void Game_NativeShare_ShowAlert(ManagedStringHeader* title, ManagedStringHeader* message, const VmMethodRecord*)
{
    AlertRequest request{title, message};
    NativeAlertRequest native{};
    // The copies are freed when the scope ends: after the call and after the record was copied back.
    Utf8Copies copies;
    ToNative(request, native, copies);
    kShowAlert(&native);
    FromNative(native, request);
}

ManagedStringHeader* Game_NativeShare_JoinEntries(ManagedArrayHeader* filePaths, ManagedStringHeader* extra, const VmMethodRecord*)
{
    ManagedStringHeader* separator = Game_NativeShare_JoinEntries_Uses().Str_x;
    ManagedStringHeader* joined = System_String_Join_String_StringArray(separator, filePaths, nullptr);
    if (System_String_IsNullOrEmpty(joined, nullptr))
        return extra;
    if (System_String_IsNullOrEmpty(extra, nullptr))
        return joined;
    return System_String_Concat_String_String_String(joined, separator, extra, nullptr);
}

void Game_NativeShare_Share(ManagedStringHeader* text, ManagedArrayHeader* filePaths, ManagedStringHeader* extra, ManagedStringHeader* subject,
                            const VmMethodRecord*)
{
    ShareSheetRequest request{text, subject, Game_NativeShare_JoinEntries(filePaths, extra, nullptr)};
    NativeShareSheetRequest native{};
    Utf8Copies copies;
    ToNative(request, native, copies);
    kShowShareSheet(&native);
    FromNative(native, request);
}

// Share(text, new[] { filePath }, extra, subject)
void Game_NativeShare_ShareOne(ManagedStringHeader* text, ManagedStringHeader* filePath, ManagedStringHeader* extra, ManagedStringHeader* subject,
                               const VmMethodRecord*)
{
    ManagedArrayHeader* paths = CodegenNewVector(Game_NativeShare_ShareOne_Uses().System_String_Array, 1);
    StoreArrayReference(paths, 0, &filePath->object);
    Game_NativeShare_Share(text, paths, extra, subject, nullptr);
}

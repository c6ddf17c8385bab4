// The share sheet and alert plug-in: a one-button alert, and the share sheet with a text, a subject and ";"-separated
// attachments. The records are the caller's, read during the call only.
#pragma once

extern "C"
{
struct NativeShareAlertConfig
{
    const char* title;
    const char* message;
};

// Field order text, subject, paths (the managed call's parameters come in another order; the fields are mapped by
// name).
struct NativeShareSheetConfig
{
    const char* text;
    const char* subject;
    const char* filePaths;
};

// An alert with the title, the message and the single button "OK"; a null field reads as empty text, a null record
// shows nothing (logged).
void NativeShare_ShowAlert(NativeShareAlertConfig* config);
// The share sheet: the text first (when not empty), then one item per attachment entry; a null field is absent.
void NativeShare_ShowShareSheet(NativeShareSheetConfig* config);
}

#include <string>

namespace native_share
{
// The Base64 test of an entry: groups of four alphabet characters with an optional padded tail ("xx==" or "xxx=");
// the empty text passes.
bool IsValidBase64(const std::string& text);
// Decodes text that passed IsValidBase64.
std::string DecodeBase64(const std::string& text);
// The picture's size when the bytes are a whole PNG or JPEG header, else false.
bool ReadImageSize(const std::string& bytes, int& width, int& height);
} // namespace native_share

// The held-back notifications file: notifications scheduled while the user had notifications switched off, kept
// until they are switched on again. Little-endian binary in the class library's binary writer's forms (a string is
// its UTF-8 byte count as a 7-bit variable-length integer, low groups first, then the bytes): an int32 record
// count, then per record title, text, the fire date as an int64 (0: none; else a DateTime's binary form), the
// repeat interval (int32), the sound name, the user-info entry count (int32) and its key and value strings, and the
// badge number (int32).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PendingNotificationRecord
{
    std::string title;
    std::string text;
    int64_t fireDate = 0;
    int32_t repeatInterval = 0;
    std::string soundName;
    std::vector<std::pair<std::string, std::string>> userInfo;
    int32_t badgeNumber = -1;
};

std::string EncodePendingNotifications(const std::vector<PendingNotificationRecord>& records);
// The records in order. A last record that ends just before its badge number gets badge -1 (files written before
// the badge was stored). Anything else that does not read whole (a truncation, a negative count, a length past the
// end) is false with the problem in `error`; the records read whole before it stay in `records`.
bool DecodePendingNotifications(const std::string& bytes, std::vector<PendingNotificationRecord>& records, std::string& error);

// No records: the file is deleted (a missing file is no error). Otherwise written whole beside the file, flushed
// to disk and renamed over it, then the folder is flushed: a kill at any moment leaves the old file or the new one.
// A failure is logged here, with its reason also in `error`.
bool SavePendingNotificationsFile(const std::string& path, const std::vector<PendingNotificationRecord>& records, std::string& error);
// A missing file: true with no records and `exists` false.
bool LoadPendingNotificationsFile(const std::string& path, std::vector<PendingNotificationRecord>& records, bool& exists, std::string& error);

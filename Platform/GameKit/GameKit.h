// In place of the platform's game service: the local player's sign-in and the leaderboards, answered the way the
// service answers, on a later frame. The sign-in outcome comes from the host's settings (success unless set
// otherwise); every score report is appended whole, as one JSON line, to "<library>/GameKit/scores.jsonl"; every
// showing of the leaderboard screen is counted and appended to "<library>/GameKit/boards.jsonl".
#pragma once

#include "Platform/Host/HostJsonString.h"

#include <cstdint>
#include <functional>
#include <string>

namespace game_kit
{
struct GameKitSettings
{
    bool signInSucceeds = true;
    // The application's library folder; empty: reports cannot be written and are answered as failed.
    std::string libraryFolder;
};

using Answer = std::function<void(bool success)>;

// Replaces the settings and forgets the signed-in player and every pending answer.
void Configure(const GameKitSettings& settings);
bool IsAuthenticated();
// The outcome is answered at the next DeliverAnswers; a success signs the player in.
void Authenticate(Answer answer);
// Signed out: answered false without writing. A line that cannot be written whole is logged and answered false.
void ReportScore(const std::string& leaderboard, int64_t score, Answer answer);
void ShowLeaderboard(const std::string& leaderboard);
int32_t LeaderboardsShown();
// The frame's delivery: every answer queued before this call, in order.
void DeliverAnswers();

// The host layers' one JSON string literal writer (the records' texts).
using host_json::JsonString;
// Appends the line and a line feed in one write to "<root>/<folder>/<file>", creating the folders; false (with
// `error`) when it cannot, and when `root` is empty or relative (a missing root must never become "/<folder>").
bool AppendLine(const std::string& root, const std::string& folder, const std::string& file, const std::string& line,
                std::string& error);
} // namespace game_kit

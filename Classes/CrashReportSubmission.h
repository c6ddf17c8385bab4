// Submission of a native crash report left by an earlier run: gzip-compressed, POSTed as multipart form data to the
// Info.plist's "VelmoCrashSubmissionURL"; a 2xx answer purges the pending report, anything else keeps it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kCrashSubmitBoundary;

// True when the bytes are a whole protobuf message (every key, varint and length inside the data): a report cut
// short by a crash during its writing is not sent in part.
bool IsWholeCrashReport(const std::string& data);
// The gzip form of the data (zlib deflate, window bits 31); false on a zlib failure.
bool GzipCrashReport(const std::string& data, std::vector<uint8_t>& compressed);
// The multipart body: the "ver" and "lan" fields, then the file part "data.plcrash.gz", then the closing boundary.
std::vector<uint8_t> CrashSubmitBody(const std::vector<uint8_t>& compressed);
// Completion of an upload (status 0 without a response): prints the outcome and purges on 2xx.
void OnCrashReportSubmitted(int64_t status, const std::string& body, const std::string& failure);
// True from the send until the answer has been handled.
bool IsCrashSubmissionInFlight();
// Blocks until no submission is in flight.
void WaitForCrashSubmission();
// Waits for an upload in flight and frees its connection (tests, shutdown).
void FinishCrashSubmission();

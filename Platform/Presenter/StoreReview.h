// In place of the store's review controller: present from system version 10.3 on (the device's `systemVersion`);
// each request is recorded as a presenter line {"kind": "review-request"}.
#pragma once

namespace store_review
{
// The device's system version read as the platform reads it into a float: its leading number ("10.3.1" is 10.3,
// text that starts with no number is 0), widened to a double.
double SystemVersionNumber();
// True when the system version is at least `version` (the version read as a float, as the platform compares).
bool SystemVersionAtLeast(double version);
// The review controller exists (10.3 and later).
bool IsAvailable();
// Records the request; false (logged, nothing recorded) below 10.3.
bool RequestReview();
} // namespace store_review

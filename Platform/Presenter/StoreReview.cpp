/*
 * Offers a review request only from system version 10.3 on and writes it to the presenter's record
 * instead of showing a prompt.
 */
#include "Platform/Presenter/StoreReview.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Presenter/Presenter.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cstdlib>

namespace store_review
{
double SystemVersionNumber()
{
    const std::string& text = HostDevice().systemVersion;
    // strtof reads the leading number and stops at the second dot; no number gives 0.
    return static_cast<double>(std::strtof(text.c_str(), nullptr));
}

bool SystemVersionAtLeast(double version) { return SystemVersionNumber() >= version; }

// A version text of "10.3" passes: as a float it is about 10.3000002, just above the double 10.3.
bool IsAvailable() { return SystemVersionAtLeast(10.3); }

bool RequestReview()
{
    if (!IsAvailable())
    {
        VELMO_LOG_ERROR(("Store review: no review controller on system version " + HostDevice().systemVersion).c_str());
        return false;
    }
    presenter::RecordLine("{\"kind\": \"review-request\"}");
    return true;
}
} // namespace store_review

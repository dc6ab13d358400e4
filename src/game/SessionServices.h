#pragma once
// What the program sets up beside the session object: the analytics reporter and the progress
// upload (which the session asks to send through its hook). Made after the session, gone before it.
#include "backend/ProgressUpload.h"
#include "device/AnalyticsIntegration.h"

namespace zentari {

class SessionServices {
public:
    SessionServices() = default;
    SessionServices(const SessionServices&) = delete;
    SessionServices& operator=(const SessionServices&) = delete;

    AnalyticsIntegration& Analytics() { return analytics_; }
    ProgressUpload& Progress() { return progressUpload_; }

private:
    AnalyticsIntegration analytics_;
    ProgressUpload progressUpload_;
};

}  // namespace zentari

#pragma once
// Reports the player's progress to the game API server. The session stores each report
// (PendingProgressUpload) before it asks for a send through its hook; the report stays stored
// until the server takes it, and is sent again every PROGRESS_RETRY_DELAY seconds until then.
// The program makes one, after the session and the request pipeline.
#include <string>

#include "platform/FrameLoop.h"
#include "platform/Hook.h"

namespace zentari {

class ProgressUpload : public LoopOwner {
public:
    ProgressUpload();
    ~ProgressUpload() override;
    ProgressUpload(const ProgressUpload&) = delete;
    ProgressUpload& operator=(const ProgressUpload&) = delete;

    // Sends the stored report, if there is one.
    void Send();

private:
    void OnAnswer(const std::string& sentBody, const std::string& answer, const std::string& errorText);

    InvokeHandle retry_;
    HookScope hookScope_;  // the session's sendProgressReport
};

}  // namespace zentari

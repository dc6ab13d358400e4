#pragma once
// Reports the player's progress to the game API server. The session stores each report
// (PendingProgressUpload) before it asks for a send through its hook; the report stays stored
// until the server takes it, and is sent again every PROGRESS_RETRY_DELAY seconds until then.
// It also reads the server's record for the session to merge (before that, nothing is reported),
// asking again every PROGRESS_RETRY_DELAY seconds after a failed read.
// The program makes one, after the session and the request pipeline.
#include <functional>
#include <optional>
#include <string>

#include "session/PlayerProgressData.h"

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
    // Asks for the server's record and hands it to the session's MergeServerProgress; a failed
    // read is asked again every PROGRESS_RETRY_DELAY seconds until one is merged. done (optional)
    // runs after the first answer, with whether it was merged.
    void Fetch(std::function<void(bool merged)> done = {});
    // A failed read, by the caller's own request: Fetch again in PROGRESS_RETRY_DELAY seconds.
    void FetchLater();

    // The record in a GetplayerProgressData answer: nullopt when the answer is no accepted one,
    // an empty record when the server has none.
    static std::optional<std::optional<PlayerProgressData>> ReadServerProgress(const std::string& answer,
                                                                               const std::string& errorText);
    // Shorter progress texts hold no record.
    static constexpr size_t MIN_PROGRESS_TEXT = 10;

    // The one the program made; set by the constructor, cleared by the destructor.
    static ProgressUpload* instance;

private:
    void OnAnswer(const std::string& sentBody, const std::string& answer, const std::string& errorText);

    InvokeHandle retry_;
    InvokeHandle fetchRetry_;
    bool fetching_ = false;
    HookScope hookScope_;  // the session's sendProgressReport and fetchProgress
};

}  // namespace zentari

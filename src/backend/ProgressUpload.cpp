/*
 * Sends the progress report kept in the preferences and holds on to it until the server accepts
 * it. The session's hook starts Send, and OnAnswer either empties the stored report or schedules
 * Send again. The preferences are the only queue, so each send takes the newest report.
 */
#include "backend/ProgressUpload.h"

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Log.h"
#include "session/GlobalGameManager.h"
#include "session/PlayerPrefsData.h"

namespace zentari {

namespace {
constexpr const char* kTag = "ProgressUpload";
}

ProgressUpload::ProgressUpload() {
    if (GlobalGameManager* session = GlobalGameManager::instance)
        hookScope_.Fill(session->hooks.sendProgressReport, [this] { Send(); });
}

ProgressUpload::~ProgressUpload() {
    // The hook's function captures this object, so it is withdrawn before the object goes away.
    hookScope_.Clear();
    ReleaseFromLoop();
}

void ProgressUpload::Send() {
    // A send started by the hook replaces a waiting retry, so the timer does not send the same
    // report a second time.
    retry_.Cancel();
    const std::string body = PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload);
    if (body.empty()) return;
    if (!WebServices::instance) {
        LogWarning(kTag, "no request pipeline: progress report kept for later");
        return;
    }
    WebServices::instance->SendRequest(
        *this, RequestType::UpdatePlayerProgressData, body, false, true,
        [this, body](RequestType, const std::string& answer, bool, const std::string& errorText) {
            OnAnswer(body, answer, errorText);
        });
}

void ProgressUpload::OnAnswer(const std::string& sentBody, const std::string& answer, const std::string& errorText) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, errorText);
    if (errorText.empty() && reply.success) {
        // A newer report may have been stored meanwhile: only the one taken is done.
        if (PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload) == sentBody) {
            PlayerPrefsData::SaveData(PrefsKey::PendingProgressUpload, std::string());
        }
        return;
    }
    LogWarning(kTag, "progress report not taken (", errorText.empty() ? reply.Reason() : errorText, "): sent again in ",
               GlobalGameManager::PROGRESS_RETRY_DELAY, " s");
    // Without a frame loop no retry is scheduled; the report stays stored until the next Send.
    if (FrameLoop::instance) retry_ = Invoke([this] { Send(); }, GlobalGameManager::PROGRESS_RETRY_DELAY);
}

}  // namespace zentari

#include "backend/ProgressUpload.h"

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Log.h"
#include "session/GlobalGameManager.h"
#include "platform/Json.h"
#include "session/PlayerPrefsData.h"
#include "session/ProgressData.h"

namespace zentari {

namespace {
constexpr const char* kTag = "ProgressUpload";
}

ProgressUpload* ProgressUpload::instance = nullptr;

ProgressUpload::ProgressUpload() {
    instance = this;
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        hookScope_.Fill(session->hooks.sendProgressReport, [this] { Send(); });
        hookScope_.Fill(session->hooks.fetchProgress, [this] { Fetch(); });
    }
}

ProgressUpload::~ProgressUpload() {
    hookScope_.Clear();
    ReleaseFromLoop();
    if (instance == this) instance = nullptr;
}

std::optional<std::optional<PlayerProgressData>> ProgressUpload::ReadServerProgress(const std::string& answer,
                                                                                    const std::string& errorText) {
    if (!errorText.empty() || answer.empty()) return std::nullopt;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!reply.json.is_object()) return std::nullopt;
    const auto success = reply.json.find("success");
    if (success == reply.json.end() || JsonText(*success).find('1') == std::string::npos) return std::nullopt;
    const auto progress = reply.result.is_object() ? reply.result.find("playerProgress") : reply.result.end();
    if (progress == reply.result.end()) return std::optional<PlayerProgressData>();
    const std::string text = JsonText(*progress);
    if (text.size() <= MIN_PROGRESS_TEXT) return std::optional<PlayerProgressData>();
    auto record = PlayerPrefsData::GetPlayerProgressData(PlayerPrefsData::ServerProgressText(text));
    if (!record) {
        LogWarning(kTag, "the server's progress record is unreadable: local record kept");
        return std::nullopt;
    }
    return std::optional<PlayerProgressData>(std::move(*record));
}

void ProgressUpload::Fetch(std::function<void(bool)> done) {
    fetchRetry_.Cancel();
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || !WebServices::instance || session->GetPlayerPersonalDetails().userId.empty()) {
        if (done) done(false);
        return;
    }
    if (fetching_ && !done) return;
    fetching_ = true;
    const std::string userId = session->GetPlayerPersonalDetails().userId;
    WebServices::instance->SendRequest(
        *this, RequestType::GetplayerProgressData, ToJson(UserIdData{userId}), false, true,
        [this, userId, done = std::move(done)](RequestType, const std::string& answer, bool, const std::string& errorText) {
            fetching_ = false;
            GlobalGameManager* session = GlobalGameManager::instance;
            // A different account signed in meanwhile: this answer is not its record.
            const bool current = session && session->GetPlayerPersonalDetails().userId == userId;
            const auto server = current ? ReadServerProgress(answer, errorText) : std::nullopt;
            if (server) session->MergeServerProgress(*server);
            if (current && !server) {
                LogWarning(kTag, "progress fetch failed (", errorText.empty() ? "unusable answer" : errorText, ")");
                FetchLater();
            }
            if (done) done(server.has_value());
        });
}

void ProgressUpload::FetchLater() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || session->IsProgressMerged() || !FrameLoop::instance) return;
    fetchRetry_.Cancel();
    LogInfo(kTag, "the server's progress record is asked for again in ", GlobalGameManager::PROGRESS_RETRY_DELAY, " s");
    fetchRetry_ = Invoke([this] { Fetch(); }, GlobalGameManager::PROGRESS_RETRY_DELAY);
}

void ProgressUpload::Send() {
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
        if (GlobalGameManager* session = GlobalGameManager::instance) session->OnProgressReportTaken(sentBody);
        return;
    }
    LogWarning(kTag, "progress report not taken (", errorText.empty() ? reply.Reason() : errorText, "): sent again in ",
               GlobalGameManager::PROGRESS_RETRY_DELAY, " s");
    if (FrameLoop::instance) retry_ = Invoke([this] { Send(); }, GlobalGameManager::PROGRESS_RETRY_DELAY);
}

}  // namespace zentari

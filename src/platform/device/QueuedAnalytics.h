#pragma once
// The desktop's analytics service: every event is stored in an SQLite queue of its own the moment
// it is logged (a committed row), and sent in batches to a collector address over our HTTP
// client. A batch leaves the queue only when the collector took it (a 2xx answer), so nothing is
// lost offline or on a crash; what is left is sent on the next flush or the next run. Each event
// carries an id unique to this installation, so a batch sent twice (an answer lost on the way)
// is counted once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Analytics.h"
#include "platform/AnyThreadLife.h"
#include "platform/Http.h"

struct sqlite3;

namespace zentari {

class QueuedAnalytics : public AnalyticsService {
public:
    static constexpr size_t BATCH_SIZE = 50;
    // The queue keeps at most this many events; past it the oldest go first.
    static constexpr size_t MAX_QUEUED = 10000;

    // databasePath: the queue's file; collectorUrl: where batches are POSTed (JSON).
    QueuedAnalytics(std::string databasePath, std::string collectorUrl);
    ~QueuedAnalytics() override;

    // Available when the queue could be opened and a collector is named.
    void CheckDependencies(std::function<void(bool available)> available) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    // Sends the oldest batch unless one is on its way.
    void Flush() override;

    size_t Pending() const;
    bool IsSending() const { return sending_; }
    const std::string& InstallId() const { return installId_; }

    // The queue file in the app's data folder, and the collector from the setting "analyticsUrl"
    // (default: the game API's address + "/analytics").
    static std::unique_ptr<QueuedAnalytics> CreateDefault();

private:
    bool Open();
    void OnBatchAnswer(int64_t lastId, const HttpResponse& response);

    std::string path_;
    std::string collectorUrl_;
    sqlite3* db_ = nullptr;
    std::string installId_;
    bool sending_ = false;
    AnyThreadLife life_;
};

}  // namespace zentari

/*
 * Keeps analytics events as JSON rows in SQLite and posts them to the collector in batches. The
 * constructor opens the queue; when that fails db_ stays null, and logging and sending then do
 * nothing. LogEvent inserts a row, trims the table and calls Flush, which reads the lowest ids and
 * starts a request; OnBatchAnswer removes those rows on success and calls Flush again while rows
 * remain. sending_ keeps a single batch in flight, and the row ids tie the request, the event ids
 * and the later delete together.
 */
#include "platform/device/QueuedAnalytics.h"

#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Config.h"
#include "platform/Log.h"

namespace zentari {

namespace {
constexpr const char* kTag = "analytics";

// Draws 12 random bytes and writes each as two hex digits, high half first, so the id has 24
// characters; a byte 0xA7 becomes "a7".
std::string RandomId() {
    unsigned char bytes[12] = {};
    size_t filled = 0;
    while (filled < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked, so each round asks for the rest.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    LogWarning(kTag, "queue: ", error ? error : "error");
    sqlite3_free(error);
    return false;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

QueuedAnalytics::QueuedAnalytics(std::string databasePath, std::string collectorUrl)
    : path_(std::move(databasePath)), collectorUrl_(std::move(collectorUrl)) {
    if (!Open()) {
        // sqlite3_open_v2 can leave a handle even when it fails, and it still has to be closed.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
}

QueuedAnalytics::~QueuedAnalytics() {
    // The answer callback is bound through life_ and uses db_, so life_ ends before the database
    // closes.
    life_.End();
    if (db_) sqlite3_close(db_);
}

std::unique_ptr<QueuedAnalytics> QueuedAnalytics::CreateDefault() {
    const std::string fallback = Config::Get("baseUrl", "") + "/analytics";
    return std::make_unique<QueuedAnalytics>((std::filesystem::path(Config::DataDir()) / "analytics.db").string(),
                                             Config::Get("analyticsUrl", fallback));
}

bool QueuedAnalytics::Open() {
    // NOMUTEX turns off SQLite's own lock on the connection, so two threads must not use it at
    // once.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        LogWarning(kTag, "cannot open the event queue ", path_);
        return false;
    }
    ::chmod(path_.c_str(), 0600);
    // AUTOINCREMENT does not hand out an id again, even after the table was emptied; the event ids
    // sent to the collector depend on that. FULL syncs the log on each commit, so a committed
    // event also outlasts a power cut.
    if (!Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                   "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
                   "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);")) {
        return false;
    }
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key='install'", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW) {
        installId_ = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
    }
    // The text belongs to the statement, so it was copied first. Finalizing null does nothing,
    // which covers a failed prepare.
    sqlite3_finalize(read);
    // First run: the id is made once and stored. When it cannot be stored Open fails, since an id
    // that changed with each run would not identify the installation.
    if (installId_.empty()) {
        installId_ = RandomId();
        sqlite3_stmt* write = nullptr;
        if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('install', ?)", -1, &write,
                               nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_bind_text(write, 1, installId_.c_str(), -1, SQLITE_TRANSIENT);
        const bool stored = sqlite3_step(write) == SQLITE_DONE;
        sqlite3_finalize(write);
        if (!stored) return false;
    }
    return true;
}

void QueuedAnalytics::CheckDependencies(std::function<void(bool)> available) {
    const bool usable = db_ != nullptr && !collectorUrl_.empty();
    if (!usable) LogWarning(kTag, "no event queue or collector address: analytics is off");
    if (available) available(usable);
}

void QueuedAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!db_) return;
    nlohmann::json event;
    event["name"] = name;
    event["time"] = NowMs();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : parameters) {
        // Each parameter becomes a two-element array such as ["level", 3], so order and repeated
        // keys survive.
        if (const auto* text = std::get_if<std::string>(&value)) list.push_back({key, *text});
        else list.push_back({key, std::get<int64_t>(value)});
    }
    event["parameters"] = std::move(list);
    // Bad UTF-8 in a name or value is replaced; by default dump would throw.
    const std::string body = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO events(body) VALUES(?)", -1, &insert, nullptr) != SQLITE_OK) return;
    sqlite3_bind_text(insert, 1, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) LogWarning(kTag, "an event could not be queued");
    sqlite3_finalize(insert);
    // Bounded: past the limit the oldest events go.
    sqlite3_stmt* trim = nullptr;
    // The limit is counted in ids: with 10001 as the newest, 10001 - 10000 = 1, so row 1 goes.
    if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?", -1, &trim,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(trim, 1, static_cast<sqlite3_int64>(MAX_QUEUED));
        sqlite3_step(trim);
    }
    sqlite3_finalize(trim);
    Flush();
}

size_t QueuedAnalytics::Pending() const {
    if (!db_) return 0;
    sqlite3_stmt* count = nullptr;
    size_t n = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        n = static_cast<size_t>(sqlite3_column_int64(count, 0));
    }
    sqlite3_finalize(count);
    return n;
}

void QueuedAnalytics::Flush() {
    HttpClient* client = HttpClient::instance;
    if (!db_ || sending_ || !client || collectorUrl_.empty()) return;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?", -1, &select, nullptr) != SQLITE_OK) {
        return;
    }
    sqlite3_bind_int64(select, 1, static_cast<sqlite3_int64>(BATCH_SIZE));
    nlohmann::json events = nlohmann::json::array();
    int64_t lastId = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Taken before the parse, so a row that is not a JSON object is left out of the batch but
        // still deleted with it, and cannot block the queue.
        lastId = sqlite3_column_int64(select, 0);
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        nlohmann::json event = nlohmann::json::parse(text ? text : "", nullptr, false);
        if (event.is_discarded() || !event.is_object()) continue;
        // Row 17 goes out as the install id + "-17", and gets the same id when it is sent again.
        event["id"] = installId_ + "-" + std::to_string(lastId);
        events.push_back(std::move(event));
    }
    sqlite3_finalize(select);
    // Row ids start at 1, so 0 means the queue was empty.
    if (lastId == 0) return;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = collectorUrl_;
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = nlohmann::json({{"install", installId_}, {"events", std::move(events)}})
                       .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    request.timeoutSeconds = 30;
    sending_ = true;
    client->Start(std::move(request),
                  life_.Bind([this, lastId](const HttpResponse& response) { OnBatchAnswer(lastId, response); }));
}

void QueuedAnalytics::OnBatchAnswer(int64_t lastId, const HttpResponse& response) {
    // Cleared on failure too, or no later batch could start. A failed batch waits for the next
    // LogEvent or Flush.
    sending_ = false;
    if (response.NetworkFailed() || response.status < 200 || response.status >= 300) {
        LogInfo(kTag, "batch kept for later: ",
                response.NetworkFailed() ? response.error : "HTTP " + std::to_string(response.status));
        return;
    }
    sqlite3_stmt* remove = nullptr;
    // Events logged during the request have ids above lastId and stay.
    if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= ?", -1, &remove, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(remove, 1, lastId);
        sqlite3_step(remove);
    }
    sqlite3_finalize(remove);
    // More may have come while the batch was on its way.
    if (Pending() > 0) Flush();
}

}  // namespace zentari

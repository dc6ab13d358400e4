#include "platform/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/core/PrivatePaths.h"

namespace zentari {
namespace {

constexpr const char* TAG = "preferences";
constexpr int KIND_TEXT = 0;
constexpr int KIND_INT = 1;

// "20250131-235959", local time, for the name of a store moved aside.
std::string TimestampSuffix() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

struct Preferences::Impl {
    std::string path;
    sqlite3* db = nullptr;

    ~Impl() { Close(); }

    void Close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Opens the file and checks that it is a sound store of ours; false leaves db closed.
    bool TryOpen() {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            LogWarning(TAG, "cannot open ", path, ": ", db ? sqlite3_errmsg(db) : "out of memory");
            Close();
            return false;
        }
        // Another copy of the app may hold the file for a moment; wait briefly, never long.
        sqlite3_busy_timeout(db, 200);
        // WAL with synchronous=FULL: each commit is synced to the log before the setter returns,
        // so a value survives a crash or power loss right after it was set, and a kill at any
        // moment leaves the last committed state (the log is replayed or ignored atomically).
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS entries ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  kind INTEGER NOT NULL,"
            "  value NOT NULL);";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
            LogWarning(TAG, "store ", path, " is unusable: ", sqlite3_errmsg(db));
            Close();
            return false;
        }
        Statement check(db, "PRAGMA quick_check");
        const bool sound = check && sqlite3_step(check.get()) == SQLITE_ROW &&
                           std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))
                                                ? reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))
                                                : "") == "ok";
        if (!sound) {
            LogWarning(TAG, "store ", path, " failed its integrity check");
            Close();
            return false;
        }
        return true;
    }

    // Renames the damaged store (and its log files) out of the way, keeping it for inspection.
    void MoveAside() {
        std::string suffix = ".corrupt-" + TimestampSuffix();
        std::error_code ec;
        for (int n = 2; std::filesystem::exists(path + suffix, ec); ++n) suffix = ".corrupt-" + TimestampSuffix() + "-" + std::to_string(n);
        for (const char* extra : {"", "-wal", "-shm", "-journal"}) {
            const std::string from = path + extra;
            if (!std::filesystem::exists(from, ec)) continue;
            std::filesystem::rename(from, path + suffix + extra, ec);
            if (ec) {
                // Could not keep it; a fresh store matters more than the damaged copy.
                std::filesystem::remove(from, ec);
            }
        }
        LogWarning(TAG, "damaged store moved aside to ", path + suffix, "; starting a fresh one");
    }

    void Open(const std::string& folder) {
        private_paths::MakeFolder(folder);
        path = (std::filesystem::path(folder) / FILE_NAME).string();
        // SQLite gives its log files the database's mode, so 0600 here covers them as they come.
        private_paths::MakeFile(path);
        for (const char* extra : {"-wal", "-shm", "-journal"}) private_paths::Restrict(path + extra);
        if (TryOpen()) return;
        MoveAside();
        private_paths::MakeFile(path);
        if (!TryOpen()) LogError(TAG, "no preferences store available; settings will not be kept");
    }

    bool Run(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        LogError(TAG, "write failed: ", sqlite3_errmsg(db));
        return false;
    }

    bool Put(const std::string& key, int kind, const std::string* text, int number) {
        if (!db) return false;
        Statement stmt(db, "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!stmt) return false;
        sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt.get(), 2, kind);
        if (text) {
            sqlite3_bind_text(stmt.get(), 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int(stmt.get(), 3, number);
        }
        return Run(stmt.get());
    }

    // Calls read(stmt) on the entry's row when the key holds an entry of the kind.
    template <class F> bool Get(const std::string& key, int kind, F read) const {
        if (!db) return false;
        Statement stmt(db, "SELECT value FROM entries WHERE key = ?1 AND kind = ?2");
        if (!stmt) return false;
        sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt.get(), 2, kind);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW) return false;
        read(stmt.get());
        return true;
    }
};

Preferences* Preferences::instance = nullptr;

Preferences::Preferences() : Preferences(Config::DataDir()) {}

Preferences::Preferences(const std::string& folder) : impl_(std::make_unique<Impl>()), credentials_(folder) {
    impl_->Open(folder);
    instance = this;
}

Preferences::~Preferences() {
    if (instance == this) instance = nullptr;
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
    return impl_->Put(key, KIND_TEXT, &value, 0);
}

bool Preferences::SetInt(const std::string& key, int value) { return impl_->Put(key, KIND_INT, nullptr, value); }

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    std::string value = fallback;
    impl_->Get(key, KIND_TEXT, [&](sqlite3_stmt* stmt) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int size = sqlite3_column_bytes(stmt, 0);
        value = text ? std::string(text, static_cast<size_t>(size)) : std::string();
    });
    return value;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    int value = fallback;
    impl_->Get(key, KIND_INT, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int(stmt, 0); });
    return value;
}

bool Preferences::HasKey(const std::string& key) const {
    if (!impl_->db) return false;
    Statement stmt(impl_->db, "SELECT 1 FROM entries WHERE key = ?1");
    if (!stmt) return false;
    sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

bool Preferences::DeleteKey(const std::string& key) {
    if (!impl_->db) return false;
    Statement stmt(impl_->db, "DELETE FROM entries WHERE key = ?1");
    if (!stmt) return false;
    sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return impl_->Run(stmt.get());
}

bool Preferences::DeleteAll() {
    credentials_.Clear();
    if (!impl_->db) return false;
    Statement stmt(impl_->db, "DELETE FROM entries");
    return stmt && impl_->Run(stmt.get());
}

std::string Preferences::FilePath() const { return impl_->path; }

bool Preferences::IsOpen() const { return impl_->db != nullptr; }

}  // namespace zentari

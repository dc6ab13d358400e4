/*
 * Stands in for the sign-in kit by queueing callbacks and counting calls. Init, login and graph
 * requests each have their own queue, answered oldest first by CompleteInit, CompleteLogin and
 * AnswerGraph, which return false when nothing waits. The public fields are both the record a test
 * reads and the switches it sets.
 */
#pragma once
// The sign-in kit for tests and the headless host. Init completes at once (or never, when
// initDeferred is set, until CompleteInit). Logins and graph queries wait for the test's answer.
#include <string>
#include <utility>
#include <vector>

#include "platform/Facebook.h"

namespace zentari {

class HeadlessFacebook : public FacebookKit {
public:
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void(bool)> done, std::function<void(bool)> visibility) override {
        ++initCalls;
        // Each Init replaces the visibility callback, and logins report to the latest one.
        visibility_ = std::move(visibility);
        pendingInit_.push_back(std::move(done));
        // Completes the oldest waiting Init, which is an earlier one if that was deferred and is
        // still unanswered.
        if (!initDeferred) CompleteInit(true);
    }
    void ActivateApp() override { ++activations; }
    bool IsLoggedIn() const override { return loggedIn; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> done) override {
        loginPermissions.push_back(permissions);
        pendingLogins_.push_back(std::move(done));
        // Tells the game it is covered until CompleteLogin ends the login.
        ShowKitPages(true);
    }
    void GraphRequest(const std::string& query, const std::string& method,
                      std::function<void(const FacebookGraphResult&)> done) override {
        graphQueries.emplace_back(query, method);
        pendingGraph_.push_back(std::move(done));
    }
    void LogOut() override {
        // Waiting logins stay queued, so a successful CompleteLogin after this signs in again.
        ++logouts;
        loggedIn = false;
    }

    bool CompleteInit(bool ok) {
        if (pendingInit_.empty()) return false;
        // Taken out of the queue before the call, because the callback may call Init again and
        // change the vector.
        auto done = std::move(pendingInit_.front());
        pendingInit_.erase(pendingInit_.begin());
        // Set before the callback so that it already sees IsInitialized() as true; a failed init
        // leaves the flag as it was.
        if (ok) initialized = true;
        if (done) done(ok);
        return true;
    }
    // Ends the oldest login; a result with a user id and no error signs in.
    bool CompleteLogin(const FacebookLoginResult& result) {
        if (pendingLogins_.empty()) return false;
        auto done = std::move(pendingLogins_.front());
        pendingLogins_.erase(pendingLogins_.begin());
        // The game is told it is visible again before it gets the result.
        ShowKitPages(false);
        // A cancelled or failed login does not sign out: loggedIn keeps its earlier value.
        if (!result.cancelled && result.error.empty() && !result.userId.empty()) loggedIn = true;
        if (done) done(result);
        return true;
    }
    bool AnswerGraph(const FacebookGraphResult& result) {
        if (pendingGraph_.empty()) return false;
        auto done = std::move(pendingGraph_.front());
        pendingGraph_.erase(pendingGraph_.begin());
        if (done) done(result);
        return true;
    }
    size_t PendingLogins() const { return pendingLogins_.size(); }
    size_t PendingGraphQueries() const { return pendingGraph_.size(); }

    bool initialized = false;
    // Must be set before Init is called, which reads it at once.
    bool initDeferred = false;
    bool loggedIn = false;
    int initCalls = 0;
    int activations = 0;
    int logouts = 0;
    std::vector<std::vector<std::string>> loginPermissions;
    std::vector<std::pair<std::string, std::string>> graphQueries;

private:
    void ShowKitPages(bool covering) {
        // The callback takes the opposite sense, whether the game is visible, so covering true
        // passes false. Without an earlier Init there is no callback and nothing happens.
        if (visibility_) visibility_(!covering);
    }
    std::function<void(bool)> visibility_;
    std::vector<std::function<void(bool)>> pendingInit_;
    std::vector<std::function<void(const FacebookLoginResult&)>> pendingLogins_;
    std::vector<std::function<void(const FacebookGraphResult&)>> pendingGraph_;
};

}  // namespace zentari

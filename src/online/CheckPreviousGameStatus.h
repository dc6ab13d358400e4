#pragma once
// The resume probe of the main menu: its own short connection to the match server that asks
// whether the match of the stored table is still running (and offers to continue it) and how
// many players are online. One per main-menu scene, made after the splash on the scene's root;
// it ends with the scene, or 3 s after it is done: CheckPreviousGameStatus::instance.
//
// Unlike the match link it has no queue: the connection's listeners run on the frame thread and
// act at once.
#include <memory>
#include <string>
#include <string_view>

#include "online/MatchSocket.h"
#include "platform/Component.h"

namespace zentari {

class CheckPreviousGameStatus : public Component {
public:
    static CheckPreviousGameStatus* instance;  // set by the constructor, cleared by the destructor

    static constexpr const char* TEMPLATE_NAME = "menu_resume_probe";
    static constexpr std::string_view RESUME_QUESTION =
        "Previous match is not ended yet, do you wants to continue from last match?";
    static constexpr float CONNECTION_TIMEOUT = 20.0f;
    // After a No the farewell gets this long to leave; a finished probe goes this long after.
    static constexpr float LEAVE_DELAY = 3.0f;
    static constexpr float REMOVE_DELAY = 3.0f;

    // factory: makes the connection object; empty: our Socket.IO client.
    explicit CheckPreviousGameStatus(MatchSocketFactory factory = {});
    ~CheckPreviousGameStatus() override;

    std::unique_ptr<MatchSocket> socketManager;
    std::string tableId;
    bool isIgnorePreviousGame = true;  // no table id is stored
    float lastMatchCoins = 0;          // the stored match's entry fee

    // Reads the stored table and opens the connection.
    void Start() override;

    void OnConnect();
    void OnUserReconnectMsg(const std::string& argumentList);
    void OnOnlinePlayerCount(const std::string& argumentList);
    // The player's answers to the resume question.
    void OnClickOnYes();
    void OnClickOnNo();
    // Forgets the table, clears the previous-match flag, closes the connection and removes the
    // probe REMOVE_DELAY seconds later.
    void FinishProbe();

    bool IsFinished() const { return finished_; }
    bool IsAsking() const { return asking_; }

private:
    bool MenuGivenWay() const;
    void CloseConnection();
    void ForgetStoredTable();

    MatchSocketFactory factory_;
    bool finished_ = false;
    bool asking_ = false;
    bool answered_ = false;
};

}  // namespace zentari

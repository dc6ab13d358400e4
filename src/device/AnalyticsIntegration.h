#pragma once
// Reports what the player does to the analytics service (menu entries, match starts and their
// results) and registers with the push service under one topic. One lives for the whole run,
// owned by the session object; other code reaches it through SharedInstance(). Events logged
// before the service has answered its check, or when it is unavailable, are dropped.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FrameLoop.h"

namespace zentari {

class AnalyticsIntegration : public LoopOwner {
public:
    // The live object, or none.
    static AnalyticsIntegration* SharedInstance() { return instance_; }

    // Event and parameter names.
    static constexpr std::string_view gameLaunch = "gameLaunch";
    static constexpr std::string_view Login = "Login";
    static constexpr std::string_view Register = "Register";
    static constexpr std::string_view Main_Menu = "Main_Menu";
    static constexpr std::string_view Comp_play_start = "PlayPracticeMode";
    static constexpr std::string_view Comp_play_End = "PracticeModeEnd";
    static constexpr std::string_view Online_Multiplayer_Start = "OnlineMultiplayer_Start";
    static constexpr std::string_view Online_Multiplayer_End = "OnlineMultiplayer_End";
    static constexpr std::string_view Share = "Share";
    static constexpr std::string_view With_Friends_Start = "PlayWithFriends_Start";
    static constexpr std::string_view With_Friends_End = "PlayWithFriends_End";
    static constexpr std::string_view Privacy_Policy = "Privacy_Policy";
    static constexpr std::string_view TC = "Terms&Conditions";
    static constexpr std::string_view FB_Login = "FB_Login";
    static constexpr std::string_view Settings = "Settings";
    static constexpr std::string_view Leaderboard = "Leaderboard";
    static constexpr std::string_view Store = "Store";
    static constexpr std::string_view Play_With_Friends = "Play_With_Friends";
    static constexpr std::string_view Online_Multiplayer = "Online_Multiplayer";
    static constexpr std::string_view PracticeMode = "PracticeMode";
    static constexpr std::string_view Profile = "PlayerProfile";

    static constexpr std::string_view TOKEN_PREFIX = "Received Registration Token: ";
    // How often queued events are offered to the service again (a service that queues them).
    static constexpr double FLUSH_PERIOD = 30;

    // Asks the analytics service for its dependencies; when it answers "available", the push
    // set-up runs.
    AnalyticsIntegration();
    ~AnalyticsIntegration() override;

    // One event with fourteen parameters: "Parameter", "Param_1".."Param_10" (texts) and
    // "Currency_Id", "Currency_Value", "Account_Balance" (64-bit integers). Dropped while not ready.
    void LogEvent(std::string_view Event, std::string_view Parameter, std::string_view Param_1 = "",
                  std::string_view Param_2 = "", std::string_view Param_3 = "", std::string_view Param_4 = "",
                  std::string_view Param_5 = "", std::string_view Param_6 = "", std::string_view Param_7 = "",
                  std::string_view Param_8 = "", std::string_view Param_9 = "", std::string_view Param_10 = "",
                  int64_t Currency_Id = 1, int64_t Currency_Value = 0, int64_t Account_Balance = 0);

    bool isReady = false;
    std::string topic = "TestTopic";
    std::string finaltoken;  // kept in memory only; never sent to the game servers

private:
    void SetUpPush();

    static inline AnalyticsIntegration* instance_ = nullptr;
    InvokeHandle flush_;
};

}  // namespace zentari

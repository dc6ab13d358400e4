#pragma once
// The two checks the main menu asks the game API server for when it starts: the maintenance
// status (a message whose OK quits while the game is down, plus the server's links and
// switches), and the current version (an update question when this copy differs). Lives on the
// main-menu scene root beside MainMenuController; MainMenuServerChecks::instance while live.
// Both requests fail silently: the game goes on with the links and switches it had.
#include <optional>
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Json.h"

namespace zentari {

class GlobalGameManager;

class MainMenuServerChecks : public Component {
public:
    static MainMenuServerChecks* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view MSG_UPDATE = "Please update your application";
    static constexpr float CLOSE_APPLICATION_DELAY = 1.0f;

    MainMenuServerChecks();
    ~MainMenuServerChecks() override;

    // Sends GetMaintenance (scene start).
    void GetMaintenance();
    // Sends GetGameVersion (after the splash).
    void checkGameVersion();

    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    // The server's text when a maintenance answer says the game is down ("maintainance" "Yes");
    // nullopt for any other answer.
    static std::optional<std::string> MaintenanceMessage(const std::string& answer);
    // A switch text read as a boolean: true or false in any letter case, blanks around allowed.
    static std::optional<bool> ParseSwitch(std::string_view text);
    // Applies the links and switches of a maintenance answer's first result to the session, in
    // the answer's order; a switch that is not a boolean stops there, so it and the members
    // after it keep their values.
    static void ApplyMaintenanceLinks(const JsonValue& result, GlobalGameManager& session);

private:
    void Send(RequestType type);
    void OnMaintenanceAnswer(const std::string& answer, const std::string& errorText);
    void OnVersionAnswer(const std::string& answer, const std::string& errorText);
    void CloseApplication();
};

}  // namespace zentari

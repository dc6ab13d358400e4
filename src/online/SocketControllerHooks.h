#pragma once
// What the match link calls out of itself: the match driver's online handlers, the private-room
// screen, the in-match screens and the network check. The owner of each entry (match driver,
// private-room screen, in-match screen manager) sets it when created and clears it when
// destroyed; an empty entry means that part is absent, and the event for it is dropped.
#include <functional>
#include <string>

#include "online/SendMessageData.h"
#include "online/ServerEventData.h"

namespace zentari {

struct SocketControllerHooks {
    using Action = std::function<void()>;

    // Match driver (InGameManager).
    std::function<void(const PlayerObjectData&)> onPlayerDataFound;            // "playerObject"
    std::function<void(const CountDownData&)> onMatchStartCountDownFound;      // "startRoundWaiting"
    std::function<void(const CountDownData&)> onPlayerTurnCountDownFound;      // "rollDiceTimer"
    std::function<void(const DiceResultData&)> onDiceResultFound;              // "diceResult"
    std::function<void(const TokenMoveResultData&)> onTokenMoveEventFound;     // "moveTokenResult"
    std::function<void(const SendMessageData&)> onMessageFound;                // "sendMessage"
    std::function<void(bool isBotWinner)> onBotFound;                          // "isBotWinner"
    // Shows a chat line or gift at once (the local player's own, before it is sent).
    std::function<void(const std::string& senderId, const std::string& receiverId, const std::string& title,
                       const std::string& desc)>
        showMessageAndChat;
    Action loadMainMenu;

    // Private-room screen (PlayWithFriendsModeManager): "getPrivateRoomDetails", and whether its
    // own wait for the first connection runs (the link then leaves the asking to it).
    std::function<void(const RoomDetailsData&)> onRoomDataFound;
    std::function<bool()> isWaitingForConnection;

    // In-match screen manager (InGameUiManager).
    std::function<void(const std::string& text)> showSocketMessage;  // the SocketMessage screen
    Action closeSocketMessage;
    Action showLoadingScreen;  // the LoadingScreen screen
    Action closeLoadingScreen;
    std::function<void(const std::string& message, const std::string& buttonText, Action onButton)> showMessage;
    std::function<void(const std::string& message, const std::string& yesText, const std::string& noText,
                       Action onYes, Action onNo)>
        showTwoButtonMessage;

    // Whether the device has a network; unset: WebServices' answer, else the system's.
    std::function<bool()> isInternetAvailable;
};

}  // namespace zentari

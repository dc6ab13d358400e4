#pragma once
// What the match link calls out of itself: the match driver's online handlers, the private-room
// screen, the in-match screens and the network check. The owner of each entry (match driver,
// private-room screen, in-match screen manager) fills it through a HookScope, so it empties when
// that owner goes unless a newer one filled it; an empty entry means that part is absent, and the
// event for it is dropped.
#include <functional>
#include <string>

#include "online/SendMessageData.h"
#include "online/ServerEventData.h"
#include "platform/Hook.h"

namespace zentari {

struct SocketControllerHooks {
    using Action = std::function<void()>;

    // Match driver (InGameManager).
    Hook<void(const PlayerObjectData&)> onPlayerDataFound;            // "playerObject"
    Hook<void(const CountDownData&)> onMatchStartCountDownFound;      // "startRoundWaiting"
    Hook<void(const CountDownData&)> onPlayerTurnCountDownFound;      // "rollDiceTimer"
    Hook<void(const DiceResultData&)> onDiceResultFound;              // "diceResult"
    Hook<void(const TokenMoveResultData&)> onTokenMoveEventFound;     // "moveTokenResult"
    Hook<void(const SendMessageData&)> onMessageFound;                // "sendMessage"
    Hook<void(bool isBotWinner)> onBotFound;                          // "isBotWinner"
    // Shows a chat line or gift at once (the local player's own, before it is sent).
    Hook<void(const std::string& senderId, const std::string& receiverId, const std::string& title,
                       const std::string& desc)>
        showMessageAndChat;
    Hook<void()> loadMainMenu;

    // Private-room screen (PlayWithFriendsModeManager): "getPrivateRoomDetails", and whether its
    // own wait for the first connection runs (the link then leaves the asking to it).
    Hook<void(const RoomDetailsData&)> onRoomDataFound;
    Hook<bool()> isWaitingForConnection;

    // In-match screen manager (InGameUiManager).
    Hook<void(const std::string& text)> showSocketMessage;  // the SocketMessage screen
    Hook<void()> closeSocketMessage;
    Hook<void()> showLoadingScreen;  // the LoadingScreen screen
    Hook<void()> closeLoadingScreen;
    Hook<void(const std::string& message, const std::string& buttonText, Action onButton)> showMessage;
    Hook<void(const std::string& message, const std::string& yesText, const std::string& noText,
                       Action onYes, Action onNo)>
        showTwoButtonMessage;

    // Whether the device has a network; unset: WebServices' answer, else the system's.
    Hook<bool()> isInternetAvailable;
};

}  // namespace zentari

#pragma once
// The push-messaging service: topic subscriptions and registration tokens.
#include <functional>
#include <string>

namespace zentari {

class PushService {
public:
    // The host's service; set by the constructor, cleared by the destructor. Callers check it.
    static inline PushService* instance = nullptr;

    PushService() { instance = this; }
    virtual ~PushService() {
        if (instance == this) instance = nullptr;
    }
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    virtual void SetAutoInitEnabled(bool enabled) = 0;
    virtual void SubscribeToTopic(const std::string& topic) = 0;
    // Called on the frame thread with every registration token received; replaces the previous one.
    virtual void SetTokenListener(std::function<void(const std::string& token)> listener) = 0;
    // Asks the user to allow push messages; granted(answer) later on the frame thread.
    virtual void RequestPermission(std::function<void(bool granted)> granted) {
        if (granted) granted(true);
    }
};

}  // namespace zentari

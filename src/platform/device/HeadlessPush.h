#pragma once
// Push messaging for tests and the headless host: records subscriptions; tests send tokens.
#include <string>
#include <utility>
#include <vector>

#include "platform/Push.h"

namespace zentari {

class HeadlessPush : public PushService {
public:
    void SetAutoInitEnabled(bool enabled) override { autoInit = enabled; }
    void SubscribeToTopic(const std::string& topic) override { topics.push_back(topic); }
    void SetTokenListener(std::function<void(const std::string&)> listener) override { listener_ = std::move(listener); }
    void ReceiveToken(const std::string& token) {
        if (listener_) listener_(token);
    }

    bool autoInit = false;
    std::vector<std::string> topics;

private:
    std::function<void(const std::string&)> listener_;
};

}  // namespace zentari

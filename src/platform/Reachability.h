#pragma once
// Whether the device has any network: some interface other than loopback is up.
// It does not probe any server.
#include <optional>

namespace zentari {

class Reachability {
public:
    // Optional; set by the constructor, cleared by the destructor. Without one the system is asked.
    static Reachability* instance;

    Reachability();
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Fixes the answer (tests); nullopt asks the system again.
    void SetOverride(std::optional<bool> available) { override_ = available; }
    bool IsNetworkAvailable() const;

    // instance's answer when there is one, else the system's.
    static bool IsNetworkAvailableNow();
    static bool SystemHasNetwork();

private:
    std::optional<bool> override_;
};

}  // namespace zentari

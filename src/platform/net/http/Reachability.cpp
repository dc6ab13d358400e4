/*
 * Tells whether a network is available, from an override if one is set, otherwise from the
 * system's interfaces. The static query uses the registered object, or asks the system when there
 * is none.
 */
#include "platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace zentari {

Reachability* Reachability::instance = nullptr;

Reachability::Reachability() { instance = this; }

Reachability::~Reachability() {
    // A later object may have registered itself since; it is left in place.
    if (instance == this) instance = nullptr;
}

bool Reachability::IsNetworkAvailable() const { return override_ ? *override_ : SystemHasNetwork(); }

bool Reachability::IsNetworkAvailableNow() {
    return instance ? instance->IsNetworkAvailable() : SystemHasNetwork();
}

bool Reachability::SystemHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // One interface that is up and not loopback is enough; no connection is tried.
        found = (flags & IFF_UP) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace zentari

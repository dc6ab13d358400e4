// Network reachability in the browser: the browser's own online flag (navigator.onLine), which
// turns false when the device has no network (or DevTools takes it away).
#include <emscripten.h>

#include "platform/Reachability.h"

namespace zentari {
namespace {
EM_JS(int, WebOnline, (), { return navigator.onLine === false ? 0 : 1; });
}  // namespace

Reachability* Reachability::instance = nullptr;

Reachability::Reachability() { instance = this; }

Reachability::~Reachability() {
    if (instance == this) instance = nullptr;
}

bool Reachability::IsNetworkAvailable() const { return override_ ? *override_ : SystemHasNetwork(); }

bool Reachability::IsNetworkAvailableNow() {
    return instance ? instance->IsNetworkAvailable() : SystemHasNetwork();
}

bool Reachability::SystemHasNetwork() { return WebOnline() != 0; }

}  // namespace zentari

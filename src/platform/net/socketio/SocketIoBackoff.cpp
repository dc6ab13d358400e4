/*
 * Computes one reconnection delay from clamped inputs, so negative delays or an out-of-range
 * factor cannot give a negative result.
 */
#include "platform/net/socketio/SocketIoBackoff.h"

#include <algorithm>
#include <cmath>

namespace zentari {

float SocketIoBackoff::Delay(int attempt, const SocketIoOptions& options, double unit) {
    double base = std::max(0.0, static_cast<double>(options.reconnectionDelay));
    double cap = std::max(base, static_cast<double>(options.reconnectionDelayMax));
    // 2^30 already exceeds any sane cap; the clamp keeps pow finite.
    double delay = std::min(cap, base * std::pow(2.0, std::clamp(attempt, 0, 30)));
    double factor = std::clamp(static_cast<double>(options.randomizationFactor), 0.0, 1.0);
    unit = std::clamp(unit, 0.0, 1.0);
    // Maps unit 0..1 to 1 - factor..1 + factor: 4 s with factor 0.5 becomes 2 s to 6 s. Applied
    // after the cap, so the result may exceed it.
    delay *= 1.0 + factor * (2.0 * unit - 1.0);
    return static_cast<float>(std::max(0.0, delay));
}

}  // namespace zentari

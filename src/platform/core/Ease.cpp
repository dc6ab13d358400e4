/*
 * Maps a tween's progress to eased progress, one formula per curve. The two ends are handled
 * before the formulas, so 0 and 1 come back exactly, free of rounding.
 */
#include <cmath>

#include "platform/Tween.h"

namespace zentari {

float Evaluate(Ease ease, float t, float s) {
    constexpr float kPi = 3.14159265358979323846f;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        // Rises past 1 before settling: with s = 1.70158 and t = 0.5, u is -0.5 and the result is
        // 0.25 * (-1.35079 + 1.70158) + 1, about 1.088.
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    }
    return t;
}

}  // namespace zentari

#include "platform/Geometry.h"

namespace zentari {

Affine Affine::Make(Vec2 position, Vec2 scale, float rotationDegrees) {
    // Most nodes are not turned: cos 0 and sin 0 are exactly 1 and 0, so skipping them changes no bit.
    float cs = 1.0f, sn = 0.0f;
    if (rotationDegrees != 0) {
        const float rad = rotationDegrees * 3.14159265358979323846f / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    return m;
}

Affine Affine::operator*(const Affine& o) const {
    Affine m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

bool Affine::Invert(Affine& out) const {
    const float det = Determinant();
    // Relative test: a node turned edge-on (cos 90 deg is not exactly 0 in float) has no area.
    const float norm = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
    if (!std::isfinite(det) || std::fabs(det) <= 1e-6f * norm * norm) {
        out = Affine{};
        return false;
    }
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

float Affine::RotationDegrees() const {
    return std::atan2(b, a) * 180.0f / 3.14159265358979323846f;
}

}  // namespace zentari

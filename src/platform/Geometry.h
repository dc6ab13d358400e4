#pragma once
// Small value types of the 2-D scene: points, colours, rectangles and affine transforms.
// Scene space is in reference pixels with the origin at the centre of the 1080 x 1920 portrait
// reference screen, x to the right and y UP; angles are degrees, counter-clockwise.
#include <cmath>
#include <cstdint>

namespace zentari {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

// Colour with components 0..1 (multiplied together for tints).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
};

// Axis-aligned rectangle: centre and full size.
struct Rect {
    Vec2 center;
    Vec2 size;
    bool Contains(Vec2 p) const {
        return std::fabs(p.x - center.x) <= size.x * 0.5f && std::fabs(p.y - center.y) <= size.y * 0.5f;
    }
};

// 2 x 3 affine matrix: world = [a c tx; b d ty] * local.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Make(Vec2 position, Vec2 scale, float rotationDegrees);
    Affine operator*(const Affine& o) const;  // this applied after o
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vec2 Translation() const { return {tx, ty}; }
    float Determinant() const { return a * d - b * c; }
    // False (and identity) when the matrix is degenerate (a zero scale or a node turned edge-on).
    bool Invert(Affine& out) const;
    // Length of the transformed unit axes (the world scale when there is no shear).
    Vec2 AxisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
    float RotationDegrees() const;
};

}  // namespace zentari

/*
 * Draws a scene through SDL's 2D renderer, and a toast over it. Draw takes the scene's draw list
 * in order and, for each item, sets the clip, draws the picture, then the text above it; local
 * coordinates (origin at the centre, y up) become window pixels only at the vertices. Textures and
 * text fits are made on first use and cached, stamped with a frame counter by which Evict drops
 * stale text at the end of a pass. Init comes first, as it sets up filtering and the fonts;
 * DrawToast follows Draw, which clears the target.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ImageCodec.h"
#include "platform/Log.h"

namespace zentari {
namespace {

constexpr uint64_t kTextKeepFrames = 180;  // drop text textures not drawn for ~3 s
constexpr float kPi = 3.14159265358979f;

// Clamping comes before the cast because a float outside the byte's range has no defined
// conversion. The added half rounds to nearest: 0.5 gives 128, 1 gives 255.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Only alpha takes the item's opacity. The colour channels stay unmultiplied, as SDL's blend mode
// scales them by alpha itself.
SDL_Color Multiply(Color c, float alpha) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha)}; }

SDL_Vertex Vertex(Vec2 screen, SDL_Color color, float u, float v) {
    SDL_Vertex out{};
    out.position = {screen.x, screen.y};
    out.color = color;
    out.tex_coord = {u, v};
    return out;
}

// The world transform already holds a held button's pressed scale; its tint is ours to apply.
const Affine& PressedWorld(const DrawItem& item) { return item.world; }

// Tints multiply channel by channel, and disabled wins over pressed when both are set. A node
// without a button keeps its own tint.
Color PressedTint(const DrawItem& item, Color tint) {
    if (!item.node->button) return tint;
    const Button& b = *item.node->button;
    Color extra = Color::White();
    if (item.disabled) extra = b.disabledTint;
    else if (item.pressed) extra = b.pressedTint;
    return {tint.r * extra.r, tint.g * extra.g, tint.b * extra.b, tint.a * extra.a};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

// The textures belong to the SDL renderer, which this class uses but does not destroy, so this
// must run while that renderer still exists. Only the file pictures need the null check, as failed
// loads are stored there as null.
SdlRenderer::~SdlRenderer() {
    for (auto& [path, texture] : pictures_)
        if (texture) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : images_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.texture);
    if (toastPanel_) SDL_DestroyTexture(toastPanel_);
}

// Touches no renderer or member state, so it can run on another thread. The keys take the form of
// a picture's path: "Buttons/Primary" becomes "art/Buttons/Primary.png", which is what DrawPicture
// looks up. A missing or malformed manifest gives an empty map, and pictures are then simply
// stretched.
SliceMarginMap SdlRenderer::ReadSliceMargins(const std::string& assetsDir) {
    // assets/art/manifest.json: {"pictures": {"Buttons/Primary": {"file": ..., "slice": {...}}}}
    SliceMarginMap slices;
    std::ifstream in(std::filesystem::path(assetsDir) / "art" / "manifest.json");
    if (!in) return slices;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("pictures") ||
        !manifest["pictures"].is_object())
        return slices;
    for (const auto& [key, entry] : manifest["pictures"].items()) {
        // A picture without slice data gets no entry at all, and the missing entry is what makes
        // DrawPicture choose a plain quad.
        if (!entry.is_object() || !entry.contains("slice") || !entry["slice"].is_object()) continue;
        const auto& slice = entry["slice"];
        // A side that is missing or not a number counts as a margin of 0, so a picture may be
        // sliced along one axis only.
        auto side = [&](const char* name) { return slice.contains(name) && slice[name].is_number() ? slice[name].get<float>() : 0.0f; };
        slices["art/" + key + ".png"] = SliceMargins{side("left"), side("top"), side("right"), side("bottom")};
    }
    return slices;
}

std::optional<std::string> SdlRenderer::Init(SliceMarginMap slices) {
    slices_ = std::move(slices);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL reads this hint when a texture is created, so it has to be set before the first picture
    // is loaded; textures made earlier would keep their old filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return fonts_.Init();
}

// Loads a picture on its first draw and keeps it until the renderer is destroyed, as Evict does
// not touch this cache. A failure is cached too, as null, so a missing file is tried and logged
// once rather than on each frame.
SDL_Texture* SdlRenderer::PictureTexture(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    // Decoded by our own codec (libpng, libjpeg), so the window host loads no image library of its own.
    SDL_Texture* texture = nullptr;
    ImagePtr image = decodeAhead_ ? decodeAhead_->Take(path) : nullptr;
    // When nothing decoded ahead is available, the file is decoded here, and the frame waits for
    // it.
    if (!image) image = DecodeImageFile((std::filesystem::path(assetsDir_) / path).string());
    if (image) {
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image->width, image->height);
        if (texture) {
            // The pitch is in bytes: four for each pixel, with no padding between rows.
            SDL_UpdateTexture(texture, nullptr, image->rgba.data(), image->width * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!texture) LogWarning("sdl", "cannot load picture ", path);
    pictures_[path] = texture;
    return texture;
}

// Uploads an in-memory image once, keyed by its address; later changes to its pixels do not reach
// the texture. The cache entry holds a reference to the image, so the address cannot be reused by
// another image while the entry lives.
SDL_Texture* SdlRenderer::ImageTextureOf(const ImagePtr& image) {
    // SDL reads width x height x 4 bytes from the buffer, so a shorter one is refused. Widening to
    // size_t first keeps the product from overflowing int.
    if (!image || image->Empty() || image->rgba.size() < size_t(image->width) * size_t(image->height) * 4) return nullptr;
    auto it = images_.find(image.get());
    if (it == images_.end()) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image->width, image->height);
        if (!texture) return nullptr;
        SDL_UpdateTexture(texture, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = images_.emplace(image.get(), ImageTexture{image, texture, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

// Renders a block of text once for each key and reuses the texture. The returned pointer points
// into the cache, so it must not be kept past the next Evict. Null means that the font, the
// surface or the texture could not be made; that is not cached, so the next draw tries again.
const SdlRenderer::TextTexture* SdlRenderer::TextTextureOf(const TextKey& key) {
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = fonts_.Get(key.pixelSize, key.bold);
        if (!font) return nullptr;
        // The lines are already broken; wrapping length 0 breaks only at their newlines.
        const TtfFunctions& ttf = SdlFonts::Ttf();
        ttf.SetFontWrappedAlign(font, key.align == int(TextAlign::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                                      : key.align == int(TextAlign::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                           : TTF_WRAPPED_ALIGN_CENTER);
        // Rendered in white, so that the vertex colour or colour mod can tint it when drawn. This
        // is why the key has no colour: the same words in two colours share one texture.
        SDL_Surface* surface = ttf.RenderUTF8_Blended_Wrapped(font, key.content.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!surface) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        TextTexture entry{texture, surface->w, surface->h, frame_};
        SDL_FreeSurface(surface);
        if (!texture) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = texts_.emplace(key, entry).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

// Measures at the whole pixel size the glyphs will be drawn at, then scales back to local units.
// Size 40 at 0.5 pixels per unit is measured at 20 pixels; a width of 100 pixels returns 100 * 40
// / 20 = 200 units. The rounding and limits must match those in DrawText, or lines fitted here
// would come out wider or narrower there.
float SdlRenderer::MeasureLine(std::string_view text, float fontSize, bool bold, float pixelsPerUnit) {
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 4, 400);
    TTF_Font* font = fonts_.Get(pixelSize, bold);
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    if (SdlFonts::Ttf().SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
    return float(w) * fontSize / float(pixelSize);
}

// Caches the fitting of a text to its box, which otherwise needs many measurements a frame. The
// key holds pixelsPerUnit because glyph widths at whole pixel sizes do not scale evenly, so a
// resized window needs a new fit. The returned reference lasts until Evict drops the entry.
const TextFitResult& SdlRenderer::Fit(const std::string& content, const Text& look, Vec2 box, TextCut cut,
                                      float pixelsPerUnit) {
    FitKey key{content, look.fontSize * TextScale(), look.minScale, box.x, box.y, pixelsPerUnit, look.bold, look.wrap, int(cut)};
    auto it = fits_.find(key);
    if (it == fits_.end()) {
        const MeasureText measure = [this, pixelsPerUnit](std::string_view text, float size, bool bold) {
            return MeasureLine(text, size, bold, pixelsPerUnit);
        };
        it = fits_.emplace(std::move(key), FitEntry{FitText(content, look, box, measure, cut), frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.fit;
}

// Transforms the four corners one by one, so rotated and unevenly scaled nodes come out right. A
// null texture gives a plain rectangle in the given colour, as the caret uses.
void SdlRenderer::DrawQuad(SDL_Texture* texture, const Affine& world, Vec2 size, const Viewport& viewport,
                           SDL_Color color, float u0, float v0, float u1, float v1) {
    // Local rectangle centred on the origin, y up: (u0, v0) is its top-left corner.
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    const Vec2 tl = viewport.SceneToScreen(world.Apply({-hw, hh}));
    const Vec2 tr = viewport.SceneToScreen(world.Apply({hw, hh}));
    const Vec2 br = viewport.SceneToScreen(world.Apply({hw, -hh}));
    const Vec2 bl = viewport.SceneToScreen(world.Apply({-hw, -hh}));
    const SDL_Vertex vertices[4] = {Vertex(tl, color, u0, v0), Vertex(tr, color, u1, v0), Vertex(br, color, u1, v1),
                                    Vertex(bl, color, u0, v1)};
    // Two triangles sharing the diagonal from top left to bottom right.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, indices, 6);
}

// Builds a 4 x 4 grid of vertices whose outer bands are the margins and whose middle stretches,
// then draws the nine cells in one call.
void SdlRenderer::DrawNineSlice(SDL_Texture* texture, const Affine& world, Vec2 size, const Viewport& viewport,
                                 SDL_Color color, const SliceMargins& margins) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // Corners keep their size (one texture pixel per reference pixel) unless the node is smaller.
    const float kx = std::min(1.0f, size.x / std::max(1.0f, margins.left + margins.right));
    // Each axis shrinks on its own. With margins of 40 + 40 on a node 60 wide, the factor is 60 /
    // 80 = 0.75: the side bands become 30 each and the middle has no width, so the bands meet
    // without crossing.
    const float ky = std::min(1.0f, size.y / std::max(1.0f, margins.top + margins.bottom));
    const float xs[4] = {-size.x / 2, -size.x / 2 + margins.left * kx, size.x / 2 - margins.right * kx, size.x / 2};
    const float ys[4] = {size.y / 2, size.y / 2 - margins.top * ky, -size.y / 2 + margins.bottom * ky, -size.y / 2};
    // Texture coordinates use the full margins, not the shrunken ones, so a small node squeezes
    // its corners instead of cropping them.
    const float us[4] = {0, margins.left / float(tw), 1 - margins.right / float(tw), 1};
    const float vs[4] = {0, margins.top / float(th), 1 - margins.bottom / float(th), 1};
    SDL_Vertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            vertices[row * 4 + col] = Vertex(viewport.SceneToScreen(world.Apply({xs[col], ys[row]})), color, us[col], vs[row]);
    // Nine cells of two triangles take 9 * 6 = 54 indices.
    int indices[54];
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Four vertices make a row, so the one below a is a + 4. The cell at row 1, column 2
            // uses 6, 7, 11 and 10.
            const int a = row * 4 + col, b = a + 1, c = a + 5, d = a + 4;
            for (int k : {a, b, c, a, c, d}) indices[n++] = k;
        }
    }
    SDL_RenderGeometry(renderer_, texture, vertices, 16, indices, n);
}

// Draws the filled share as a fan of triangles around the node's centre, with the outer points on
// the rectangle's edge.
void SdlRenderer::DrawRadial(SDL_Texture* texture, const DrawItem& item, const Viewport& viewport, SDL_Color color) {
    const FillBar& fill = *item.node->fill;
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const Vec2 size = item.node->size;
    const Affine& world = PressedWorld(item);
    // A full turn takes 64 steps of 5.625 degrees, which land exactly on the 45 degree diagonals
    // and so on the corners. A quarter takes 16.
    const int segments = std::max(1, static_cast<int>(std::ceil(64 * amount)));
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(size_t(segments) + 2);
    vertices.push_back(Vertex(viewport.SceneToScreen(world.Apply({0, 0})), color, 0.5f, 0.5f));
    // Sweeps from the top, counter-clockwise unless filled from the end.
    const float direction = fill.fromEnd ? -1.0f : 1.0f;
    for (int i = 0; i <= segments; ++i) {
        // An amount of 0.25 runs from 90 to 180 degrees, the upper left quarter; from the end it
        // runs from 90 down to 0, the upper right.
        const float angle = kPi / 2 + direction * 2 * kPi * amount * float(i) / float(segments);
        // Project the direction onto the rectangle's edge so the whole picture is covered.
        const float cx = std::cos(angle), cy = std::sin(angle);
        // Scales the direction until its larger component is 1: at 45 degrees both become 1, which
        // is the corner. Sine and cosine are not zero together, so the divisor stays above zero.
        const float k = 1.0f / std::max(std::fabs(cx), std::fabs(cy));
        const Vec2 local{cx * k * size.x * 0.5f, cy * k * size.y * 0.5f};
        // v takes the opposite sign because texture rows run downwards while local y runs up.
        const float u = 0.5f + cx * k * 0.5f, v = 0.5f - cy * k * 0.5f;
        vertices.push_back(Vertex(viewport.SceneToScreen(world.Apply(local)), color, u, v));
    }
    // Vertex 0 is the centre and the edge points are 1 to segments + 1, so i + 1 ends on the last
    // one.
    for (int i = 1; i <= segments; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
}

// Settles the texture, colour and size first, then picks the shape: nine-slice or plain quad
// without a fill bar, or the filled part of the picture with one.
void SdlRenderer::DrawPicture(const DrawItem& item, const Viewport& viewport) {
    const Node& node = *item.node;
    const Picture& picture = *node.picture;
    if (!picture.visible) return;
    SDL_Texture* texture = picture.image ? ImageTextureOf(picture.image) : nullptr;
    // An in-memory image takes precedence over the path. If it cannot be uploaded nothing is
    // drawn; the path is not used in its place.
    if (!texture && !picture.image) {
        const std::string& path = picture.CurrentPath();
        if (path.empty()) return;
        texture = PictureTexture(path);
    }
    if (!texture) return;
    const SDL_Color color = Multiply(PressedTint(item, picture.tint), item.alpha);
    if (color.a == 0) return;
    Vec2 size = node.size;
    if (picture.preserveAspect) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (tw > 0 && th > 0) {
            // The smaller ratio keeps the whole picture inside the node: a 50 x 50 texture in a
            // 200 x 100 node gets min(4, 2) = 2 and is drawn at 100 x 100, centred.
            const float k = std::min(size.x / float(tw), size.y / float(th));
            size = {float(tw) * k, float(th) * k};
        }
    }
    const Affine& world = PressedWorld(item);
    if (!node.fill) {
        // Margins are known by path, so in-memory images have none. A picture that keeps its
        // aspect is scaled evenly and needs no slicing.
        if (!picture.image && !picture.preserveAspect) {
            if (auto it = slices_.find(picture.CurrentPath()); it != slices_.end()) {
                DrawNineSlice(texture, world, size, viewport, color, it->second);
                return;
            }
        }
        DrawQuad(texture, world, size, viewport, color, 0, 0, 1, 1);
        return;
    }
    const FillBar& fill = *node.fill;
    const float a = std::clamp(fill.amount, 0.0f, 1.0f);
    if (a <= 0) return;
    switch (fill.method) {
        case FillMethod::Horizontal: {
            // The picture is cropped, not squeezed. With a width of 200 and an amount of 0.25, the
            // part is 50 wide, centred at -75, and shows u from 0 to 0.25; from the end it is
            // centred at 75 and shows 0.75 to 1.
            const float shown = size.x * a;
            const float centre = fill.fromEnd ? size.x * 0.5f - shown * 0.5f : -size.x * 0.5f + shown * 0.5f;
            // Multiplied on the right, so the shift is in the node's own space and follows its
            // rotation and scale.
            const Affine part = world * Affine::Make({centre, 0}, {1, 1}, 0);
            DrawQuad(texture, part, {shown, size.y}, viewport, color, fill.fromEnd ? 1 - a : 0, 0,
                     fill.fromEnd ? 1 : a, 1);
            break;
        }
        case FillMethod::Vertical: {
            // Fills from the bottom, or from the top when fromEnd is set. As v runs downwards, the
            // bottom quarter of the picture is v from 0.75 to 1.
            const float shown = size.y * a;
            const float centre = fill.fromEnd ? size.y * 0.5f - shown * 0.5f : -size.y * 0.5f + shown * 0.5f;
            const Affine part = world * Affine::Make({0, centre}, {1, 1}, 0);
            DrawQuad(texture, part, {size.x, shown}, viewport, color, 0, fill.fromEnd ? 0 : 1 - a, 1,
                     fill.fromEnd ? a : 1);
            break;
        }
        case FillMethod::Radial360: DrawRadial(texture, item, viewport, color); break;
    }
}

// Fits the content to the box, renders it at its size on screen and draws it as one quad, centred
// vertically; the caret follows the text's width.
void SdlRenderer::DrawText(const DrawItem& item, const Viewport& viewport, const std::string& content,
                           const Text& look, Vec2 box, TextCut cut, bool caret) {
    const Node& node = *item.node;
    const Affine& world = PressedWorld(item);
    const Vec2 axis = world.AxisScale();
    // Glyphs are rasterised for the node's scale on screen, not enlarged from a fixed size. The
    // floor keeps a node scaled to zero height from making this factor zero.
    const float pixelsPerUnit = viewport.Scale() * std::max(axis.y, 0.0001f);
    float textWidth = 0;
    float drawnSize = look.fontSize;
    const SDL_Color color = Multiply(look.color, item.alpha);
    if (!content.empty()) {
        const TextFitResult& fit = Fit(content, look, box, cut, pixelsPerUnit);
        // When a report is wanted, each non-empty text is recorded, even one too transparent to be
        // drawn.
        if (textReport_) {
            TextReport report{node.Path(), content, box, look.fontSize * TextScale(), fit, {}, {}, color};
            bool first = true;
            for (const Vec2 corner : {Vec2{-box.x / 2, -box.y / 2}, Vec2{box.x / 2, -box.y / 2},
                                      Vec2{-box.x / 2, box.y / 2}, Vec2{box.x / 2, box.y / 2}}) {
                const Vec2 at = viewport.SceneToScreen(world.Apply(corner));
                // A rotated box has no fixed top left corner, so the window bounds are gathered
                // from all four corners, starting with the first.
                report.windowMin = first ? at : Vec2{std::min(report.windowMin.x, at.x), std::min(report.windowMin.y, at.y)};
                report.windowMax = first ? at : Vec2{std::max(report.windowMax.x, at.x), std::max(report.windowMax.y, at.y)};
                first = false;
            }
            textReport_->push_back(std::move(report));
        }
        drawnSize = fit.fontSize;
        // Glyphs are rasterised at the drawn size; convert back to the node's local units.
        const int pixelSize = std::clamp(static_cast<int>(std::lround(fit.fontSize * pixelsPerUnit)), 4, 400);
        // Size 40 rasterised at 20 pixels gives 2 units per pixel, so a texture 90 pixels wide
        // becomes a quad 180 units wide, which the world transform scales back down on screen.
        const float toLocal = fit.fontSize / float(pixelSize);
        std::string joined;
        for (size_t i = 0; i < fit.lines.size(); ++i) joined += (i ? "\n" : "") + fit.lines[i];
        const TextTexture* tex =
            color.a > 0 && !joined.empty() ? TextTextureOf({joined, pixelSize, look.bold, int(look.align)}) : nullptr;
        if (tex) {
            textWidth = float(tex->width) * toLocal;
            const float textHeight = float(tex->height) * toLocal;
            float x = 0;
            // The quad is placed by its centre: text 100 wide in a box 300 wide sits at -150 + 50
            // = -100, which puts its left edge on the box's.
            if (look.align == TextAlign::Left) x = -box.x * 0.5f + textWidth * 0.5f;
            else if (look.align == TextAlign::Right) x = box.x * 0.5f - textWidth * 0.5f;
            DrawQuad(tex->texture, world * Affine::Make({x, 0}, {1, 1}, 0), {textWidth, textHeight}, viewport, color,
                     0, 0, 1, 1);
        }
    }
    // Drawn for empty content too: the width is then 0 and the height comes from the asked font
    // size.
    if (caret) {
        float x = textWidth * 0.5f + 4;
        if (look.align == TextAlign::Left) x = -box.x * 0.5f + textWidth + 4;
        else if (look.align == TextAlign::Right) x = box.x * 0.5f + 4;
        DrawQuad(nullptr, world * Affine::Make({x, 0}, {1, 1}, 0), {4, drawnSize * 1.1f}, viewport,
                 Multiply(look.color, item.alpha), 0, 0, 1, 1);
    }
}

// The clip rectangle is renderer state that outlasts a draw call, so an item without one must
// clear what the item before it set.
void SdlRenderer::SetClip(const DrawItem& item, const Viewport& viewport) {
    if (!item.clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = *item.clip;
    const Vec2 a = viewport.SceneToScreen({r.center.x - r.size.x * 0.5f, r.center.y + r.size.y * 0.5f});
    const Vec2 b = viewport.SceneToScreen({r.center.x + r.size.x * 0.5f, r.center.y - r.size.y * 0.5f});
    // Scene y runs up and window y down, so the smaller coordinate on each axis is taken as the
    // origin and the size from the absolute difference.
    SDL_Rect rect{int(std::floor(std::min(a.x, b.x))), int(std::floor(std::min(a.y, b.y))),
                  int(std::ceil(std::fabs(b.x - a.x))), int(std::ceil(std::fabs(b.y - a.y)))};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::Draw(const Scene& scene, const Viewport& viewport, double time) {
    // Advances the clock that stamps cache entries; it counts calls to Draw, not seconds.
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 16, 22, 38, 255);
    SDL_RenderClear(renderer_);
    scene.CollectDrawList(drawList_);
    // Items are painted in list order, so later ones cover earlier ones.
    for (const DrawItem& item : drawList_) {
        const Node& node = *item.node;
        SetClip(item, viewport);
        if (node.picture) DrawPicture(item, viewport);
        if (node.input) {
            const InputField& field = *node.input;
            // On an input node, the text component only supplies the look; what is shown comes
            // from the field. Without one, the default look is used, aligned left.
            Text look = node.text ? *node.text : Text{};
            if (!node.text) look.align = TextAlign::Left;
            std::string shown = field.DisplayText();
            // The placeholder goes away on focus, even before anything is typed, and is drawn at
            // 45% of the text's alpha.
            if (shown.empty() && !field.focused) {
                shown = field.placeholder;
                look.color.a *= 0.45f;
            }
            // The caret shows for the first 0.55 s of each second: on at 12.3, off at 12.7.
            const bool caretOn = field.focused && std::fmod(time, 1.0) < 0.55;
            // Keep the text off the field's rounded border.
            DrawItem inset = item;
            // 8% of the width, at most 28: a field 200 wide gets 16, and from 350 up it gets 28.
            const float pad = std::min(28.0f, node.size.x * 0.08f);
            if (look.align == TextAlign::Left) inset.world = item.world * Affine::Make({pad, 0}, {1, 1}, 0);
            if (look.align == TextAlign::Right) inset.world = item.world * Affine::Make({-pad, 0}, {1, 1}, 0);
            // An entry stays on one line with its end (and the caret) in view.
            look.wrap = false;
            const Vec2 box{std::max(1.0f, node.size.x - 2 * pad), node.size.y};
            // While focused, a long entry loses its start so that the part being typed stays
            // visible; otherwise it is cut at its end and reads from the beginning.
            DrawText(inset, viewport, shown, look, box, field.focused ? TextCut::Start : TextCut::End, caretOn);
        } else if (node.text) {
            DrawText(item, viewport, node.text->content, *node.text, node.size, TextCut::End, false);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Runs after the last item, when no pointer or reference into the caches is still in use by
    // this pass.
    Evict();
}

namespace {
constexpr int kPanelSide = 64;     // the panel picture, nine-sliced
// Two corners of 24 leave a band of 64 - 48 = 16 pixels in the middle to stretch.
constexpr int kPanelRadius = 24;
constexpr size_t kToastMaxLines = 3;
constexpr float kToastFontSizes[] = {40, 34, 30};  // reference pixels, largest first
constexpr float kToastMaxWidth = 920;
constexpr float kToastPadX = 40, kToastPadY = 26;
constexpr float kToastBottom = 230;  // panel bottom above the reference area's bottom

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// The largest cut at or before `pos` that does not split a UTF-8 character.
size_t Utf8Boundary(const std::string& text, size_t pos) {
    while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    // Bytes of the form 10xxxxxx continue a character. For a three-byte character starting at 5,
    // positions 6 and 7 both step back to 5; 0 and the text's length are returned unchanged.
    return pos;
}
}  // namespace

// Built on the first toast and kept. A failure returns null and is tried again at the next call.
SDL_Texture* SdlRenderer::ToastPanel() {
    if (toastPanel_) return toastPanel_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPanelSide, kPanelSide, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return nullptr;
    // A white rounded square with soft edges; the toast's colour comes from the colour mod.
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const float r = kPanelRadius;
    for (int y = 0; y < kPanelSide; ++y) {
        for (int x = 0; x < kPanelSide; ++x) {
            // Each pixel centre is measured from the nearest point of the inner square that holds
            // the corner centres. Pixel (0, 32) is 23.5 away and fully opaque; pixel (0, 0) is
            // about 33.2 away and clear. The added half spreads the edge over one pixel.
            const float cx = std::clamp(x + 0.5f, r, kPanelSide - r);
            const float cy = std::clamp(y + 0.5f, r, kPanelSide - r);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            const uint32_t a = static_cast<uint32_t>(coverage * 255.0f + 0.5f);
            // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4
            // rather than by the width.
            pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, 255, 255, 255, static_cast<Uint8>(a));
        }
    }
    toastPanel_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (toastPanel_) SDL_SetTextureBlendMode(toastPanel_, SDL_BLENDMODE_BLEND);
    return toastPanel_;
}

namespace {

int LineWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return SdlFonts::Ttf().SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// Greedy word wrap; a word wider than the line is broken between characters.
std::vector<std::string> WrapLines(TTF_Font* font, const std::string& text, int width) {
    // Widths are in pixels of the given font. Newlines in the text start a new line, and each
    // stretch between them is wrapped on its own.
    std::vector<std::string> lines;
    size_t start = 0;
    // Including the end position means an empty text, or one ending in a newline, still gives a
    // last empty line.
    while (start <= text.size()) {
        // With no further newline, find returns a value larger than the size, so the minimum picks
        // the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t next = paragraph.find(' ', pos);
            if (next == std::string::npos) next = paragraph.size();
            std::string word = paragraph.substr(pos, next - pos);
            pos = next + 1;
            std::string candidate = line.empty() ? word : line + " " + word;
            if (LineWidth(font, candidate) <= width) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is cleared before being used
            // again.
            line.clear();
            while (LineWidth(font, word) > width && word.size() > 1) {
                size_t cut = word.size();
                while (cut > 1 && LineWidth(font, word.substr(0, cut)) > width) cut = Utf8Boundary(word, cut - 1);
                // Taking at least one byte each round makes the loop end even when the width is
                // less than one character.
                if (cut == 0) cut = 1;
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // What is left of the word opens the next line, so following words can still join it.
            line = std::move(word);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Remembers only the latest toast, which is enough while the same one is redrawn frame after
// frame. A changed text or scale is wrapped afresh.
const SdlRenderer::ToastFit& SdlRenderer::FitToast(const std::string& text, float scale) {
    // A pixel size of 0 marks a result that was never filled in.
    if (toastFit_.text == text && toastFit_.scale == scale && toastFit_.pixelSize > 0) return toastFit_;
    ToastFit fit{text, scale, text, 0, 0};
    // In window pixels: at a scale of 0.5, (920 - 80) * 0.5 = 420.
    fit.wrapWidth = std::max(1, static_cast<int>((kToastMaxWidth - 2 * kToastPadX) * scale));
    std::vector<std::string> lines;
    TTF_Font* font = nullptr;
    // Smaller type first; what still does not fit in three lines is cut with an ellipsis.
    for (float size : kToastFontSizes) {
        // At a scale of 0.5 the sizes tried are 20, 17 and 15 pixels; the floor of 8 applies in
        // very small windows.
        fit.pixelSize = std::max(8, static_cast<int>(std::lround(size * scale)));
        font = fonts_.Get(fit.pixelSize, false);
        if (!font) return toastFit_;
        lines = WrapLines(font, text, fit.wrapWidth);
        if (lines.size() <= kToastMaxLines) break;
    }
    if (lines.size() > kToastMaxLines) {
        // The third line then gives up whole characters from its end until the ellipsis fits
        // beside it.
        lines.resize(kToastMaxLines);
        std::string& last = lines.back();
        while (!last.empty() && LineWidth(font, last + kEllipsis) > fit.wrapWidth) last.erase(Utf8Boundary(last, last.size() - 1));
        last += kEllipsis;
    }
    fit.shown.clear();
    for (size_t i = 0; i < lines.size(); ++i) fit.shown += (i ? "\n" : "") + lines[i];
    toastFit_ = fit;
    return toastFit_;
}

// Draws straight in window pixels, after the scene and unclipped. The panel is sized from the
// text's texture, and the text is copied one to one into it.
void SdlRenderer::DrawToast(const std::string& text, float alpha, const Viewport& viewport) {
    if (text.empty() || alpha <= 0) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const float s = viewport.Scale();
    const ToastFit& fit = FitToast(text, s);
    const TextTexture* tex = TextTextureOf({fit.shown, fit.pixelSize, false, int(TextAlign::Center)});
    if (!tex) return;
    // The texture is already in window pixels, so only the padding is scaled: 300 pixels of text
    // at 0.5 give a panel 300 + 40 = 340 wide.
    const float width = tex->width + 2 * kToastPadX * s;
    const float height = tex->height + 2 * kToastPadY * s;
    const Vec2 bottom = viewport.SceneToScreen({0, -Viewport::kReferenceHeight * 0.5f + kToastBottom});
    // The bottom edge is fixed, so more lines make the panel grow upwards.
    const SDL_FRect panel{bottom.x - width * 0.5f, bottom.y - height, width, height};
    // Without the panel texture, the text is still drawn, only with nothing behind it.
    if (SDL_Texture* texture = ToastPanel()) {
        // The mod multiplies the white pixels, so these values become the panel's colour.
        SDL_SetTextureColorMod(texture, 52, 54, 62);
        SDL_SetTextureAlphaMod(texture, ToByte(0.94f * alpha));
        // Nine pieces: the corners keep their radius at any panel size.
        const float c = std::min({kPanelRadius * s, panel.w * 0.5f, panel.h * 0.5f});
        const int k = kPanelRadius;
        const float xs[] = {panel.x, panel.x + c, panel.x + panel.w - c, panel.x + panel.w};
        const float ys[] = {panel.y, panel.y + c, panel.y + panel.h - c, panel.y + panel.h};
        // The source corners are a fixed 24 pixels, while the drawn ones scale with the window and
        // stop at half the panel's size.
        const int us[] = {0, k, kPanelSide - k, kPanelSide};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const SDL_Rect src{us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]};
                const SDL_FRect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
                // When the corners take up the whole width or height, the middle pieces have no
                // size and are left out.
                if (dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer_, texture, &src, &dst);
            }
        }
    }
    SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->texture, ToByte(alpha));
    const SDL_FRect textRect{panel.x + kToastPadX * s, panel.y + kToastPadY * s, float(tex->width), float(tex->height)};
    SDL_RenderCopyF(renderer_, tex->texture, nullptr, &textRect);
    // The texture stays in the shared text cache, so the fade is undone after the copy.
    SDL_SetTextureAlphaMod(tex->texture, 255);
}

void SdlRenderer::Evict() {
    // Runs on every 60th Draw, so an unused text goes 181 to 240 frames after its last use, not at
    // exactly 180.
    if (frame_ % 60 != 0) return;
    for (auto it = fits_.begin(); it != fits_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) it = fits_.erase(it);
        else ++it;
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // An in-memory picture nobody else holds any more can never be drawn again.
    for (auto it = images_.begin(); it != images_.end();) {
        // A count of 1 means only this cache still holds the image. Unlike text, it goes by
        // ownership and not by age, so an image that is hidden but still held keeps its texture.
        if (it->second.image.use_count() == 1) {
            SDL_DestroyTexture(it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zentari

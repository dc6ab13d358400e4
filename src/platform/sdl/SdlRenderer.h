#pragma once
// Draws the scene's draw list with an SDL renderer: pictures as textured quads through the full
// node transform, fill bars, text with SDL2_ttf, input fields with their caret. Textures are
// cached: pictures by path (or in-memory image), text by its content and look; text textures not
// drawn for a while are dropped.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/PictureDecodeAhead.h"
#include "platform/Scene.h"
#include "platform/TextFit.h"
#include "platform/sdl/SdlFonts.h"

namespace zentari {

// Borders of a stretchable picture, in its own pixels (drawn as reference pixels).
struct SliceMargins {
    float left = 0, top = 0, right = 0, bottom = 0;
};
using SliceMarginMap = std::map<std::string, SliceMargins>;  // picture path -> its margins

// How one drawn text element was fitted into its box (for the layout check).
struct TextReport {
    std::string path;     // the node's path in the scene
    std::string content;  // the text asked for
    Vec2 box;
    float fontSize = 0;   // asked, with the text scale
    TextFitResult fit;
    Vec2 windowMin, windowMax;  // the box's bounds in window pixels (y down)
    SDL_Color color{};          // as drawn
};

class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::string assetsDir);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The art manifest's nine-slice margins (assets/art/manifest.json) by picture path; none
    // when the manifest is missing or unreadable.
    static SliceMarginMap ReadSliceMargins(const std::string& assetsDir);
    std::optional<std::string> Init(SliceMarginMap slices);
    // Clears, draws the scene inside the letterboxed reference area, does not present.
    void Draw(const Scene& scene, const Viewport& viewport, double time);

    // A toast over everything drawn so far: a dark rounded panel near the bottom of the
    // reference area with the text in white, made smaller or cut to fit three lines.
    void DrawToast(const std::string& text, float alpha, const Viewport& viewport);

    size_t CachedTextures() const { return pictures_.size() + images_.size() + texts_.size(); }

    // Pictures decoded ahead are taken from there on their first draw (null: none).
    void SetDecodeAhead(PictureDecodeAhead* ahead) { decodeAhead_ = ahead; }

    // While set, every text drawn by the next frames is added to the list (null stops it).
    void SetTextReport(std::vector<TextReport>* out) { textReport_ = out; }
    // Width of a line of text at a font size in reference pixels, drawn at pixelsPerUnit.
    float MeasureLine(std::string_view text, float fontSize, bool bold, float pixelsPerUnit);

private:
    // The keys' orders are written out: the browser build's C++ library has no <=> for strings.
    struct TextKey {
        std::string content;
        int pixelSize;
        bool bold;
        int align;  // of the lines within the texture
        bool operator<(const TextKey& o) const {
            return std::tie(content, pixelSize, bold, align) < std::tie(o.content, o.pixelSize, o.bold, o.align);
        }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct ImageTexture {
        ImagePtr image;  // keeps the address valid while cached
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };

    SDL_Texture* PictureTexture(const std::string& path);
    SDL_Texture* ImageTextureOf(const ImagePtr& image);
    const TextTexture* TextTextureOf(const TextKey& key);
    void DrawPicture(const DrawItem& item, const Viewport& viewport);
    void DrawText(const DrawItem& item, const Viewport& viewport, const std::string& content, const Text& look,
                  Vec2 box, TextCut cut, bool caret);
    const TextFitResult& Fit(const std::string& content, const Text& look, Vec2 box, TextCut cut,
                             float pixelsPerUnit);
    void DrawQuad(SDL_Texture* texture, const Affine& world, Vec2 size, const Viewport& viewport, SDL_Color color,
                  float u0, float v0, float u1, float v1);
    void DrawRadial(SDL_Texture* texture, const DrawItem& item, const Viewport& viewport, SDL_Color color);
    void DrawNineSlice(SDL_Texture* texture, const Affine& world, Vec2 size, const Viewport& viewport,
                       SDL_Color color, const SliceMargins& margins);
    void SetClip(const DrawItem& item, const Viewport& viewport);
    SDL_Texture* ToastPanel();
    struct ToastFit {
        std::string text;
        float scale = 0;
        std::string shown;
        int pixelSize = 0;
        int wrapWidth = 0;
    };
    const ToastFit& FitToast(const std::string& text, float scale);
    void Evict();

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    SdlFonts fonts_;
    SliceMarginMap slices_;
    std::map<std::string, SDL_Texture*> pictures_;  // null: failed to load, not retried
    std::map<const Image*, ImageTexture> images_;
    std::map<TextKey, TextTexture> texts_;
    struct FitKey {
        std::string content;
        float fontSize, minScale, boxX, boxY, pixelsPerUnit;
        bool bold, wrap;
        int cut;
        bool operator<(const FitKey& o) const {
            return std::tie(content, fontSize, minScale, boxX, boxY, pixelsPerUnit, bold, wrap, cut) <
                   std::tie(o.content, o.fontSize, o.minScale, o.boxX, o.boxY, o.pixelsPerUnit, o.bold, o.wrap, o.cut);
        }
    };
    struct FitEntry {
        TextFitResult fit;
        uint64_t lastUsed = 0;
    };
    std::map<FitKey, FitEntry> fits_;
    std::vector<TextReport>* textReport_ = nullptr;
    PictureDecodeAhead* decodeAhead_ = nullptr;
    SDL_Texture* toastPanel_ = nullptr;
    ToastFit toastFit_;
    uint64_t frame_ = 0;
    std::vector<DrawItem> drawList_;
};

}  // namespace zentari

#pragma once
// Templates: node trees described as data in assets/templates/<Name>.json, parsed once and cached.
//
// Format: one JSON object per node; every key is optional except as noted.
//   {
//     "name": "Hub",                      text (default: the file name for the top node, "" below)
//     "position": [x, y],                 reference pixels, y up, relative to the parent
//     "size": [w, h],                     rectangle of picture, text, button (default 100 x 100)
//     "scale": 1.2 | [sx, sy],
//     "rotation": 0,                      degrees, counter-clockwise
//     "alpha": 1,
//     "active": true,
//     "layer": 2, "order": 10,            drawing order (see Node.h); inherited when absent
//     "clip": false,                      clip children to the rectangle
//     "picture": {"path": "art/x.png", "color": "#RRGGBB" | "#RRGGBBAA" | [r, g, b, a] (0..1),
//                 "frames": ["art/d1.png", ...], "frame": 0, "preserveAspect": false},
//     "text":    {"content": "Play", "fontSize": 40, "color": ..., "align": "left|center|right",
//                 "bold": false, "wrap": true},
//     "button":  {"event": "submit", "interactable": true, "pressedScale": 0.95},
//     "input":   {"contentType": "standard|integer|decimal|phone|email|password|pin",
//                 "limit": 10, "placeholder": "Mobile number", "content": ""},
//     "toggle":  {"isOn": false},
//     "fill":    {"amount": 1, "method": "horizontal|vertical|radial", "fromEnd": false},
//     "scroll":  {"contentHeight": 2400, "content": "Content"},
//     "collider": {"shape": "circle", "radius": 40, "tag": "Token"}
//               | {"shape": "box", "size": [w, h], "offset": [x, y], "tag": "Dice"},
//     "template": "SeatPanel",            instantiate another template here (its keys first,
//                                         then this object's keys override them; children append)
//     "children": [ {...}, ... ]
//   }
// Unknown keys are errors, so a misspelt key is caught at load rather than silently ignored.
// A missing or malformed file, a wrong type, or a picture path that does not exist under the
// assets folder fails with one error text naming the file and the key path ("Hub.json:
// children[2].picture.path: ...").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/Node.h"

namespace zentari {

namespace detail {
struct NodeDef;
}

// Result of loading or instantiating: the node, or an error text.
struct TemplateResult {
    Node* node = nullptr;
    std::string error;
    explicit operator bool() const { return node != nullptr; }
};

class Templates {
public:
    static Templates* instance;  // set by the constructor, cleared by the destructor

    // Reads templates/<name>.json from the assets, which outlive the templates; checkPictures: a
    // picture path must name an asset (turn off when pictures are made at run time).
    explicit Templates(const Assets& assets, bool checkPictures = true);
    ~Templates();
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;

    // Parses (once) and checks a template; the error text, or nullopt when it is sound.
    std::optional<std::string> Preload(const std::string& name);
    // Builds the template's tree as a new last child of parent.
    TemplateResult Instantiate(const std::string& name, Node& parent);
    // Builds it from JSON text (no cache); fileLabel names it in errors.
    static TemplateResult InstantiateFromText(std::string_view jsonText, const std::string& fileLabel,
                                              Node& parent);
    // Preloads every templates/*.json of the assets; the first error (or that there is none), or
    // nullopt.
    std::optional<std::string> PreloadAll();
    // The picture paths a fresh copy of the template shows (active nodes only, each once, in
    // tree order); empty when it cannot be loaded. For decoding them ahead of the first draw.
    std::vector<std::string> PicturesShown(const std::string& name);

    size_t CachedCount() const { return cache_.size(); }
    void ClearCache() { cache_.clear(); }

private:
    const Assets& assets_;
    bool checkPictures_;
    std::map<std::string, std::shared_ptr<const detail::NodeDef>> cache_;
    std::shared_ptr<const detail::NodeDef> Load(const std::string& name, std::string& error, int depth);
};

}  // namespace zentari

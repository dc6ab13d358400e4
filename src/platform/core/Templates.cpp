/*
 * Builds node trees from JSON templates in two stages: text is checked and read into NodeDefs,
 * then these are applied to real nodes. What a template leaves out stays empty in its NodeDef, so
 * a template with a base overrides only what it states. Bases are loaded through Load as well,
 * which caches them and uses a depth count to end circular includes. Errors travel up as text
 * naming the file and the place in the JSON. A static pointer to the latest Templates lets
 * InstantiateFromText find bases and check pictures.
 */
#include "platform/Templates.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace zentari {

Templates* Templates::instance = nullptr;

namespace detail {
// What one JSON object states about a node. An empty optional means "not stated", and Apply then
// leaves the node's present value alone.
struct NodeDef {
    std::optional<std::string> name;
    std::optional<Vec2> position, size, scale;
    std::optional<float> rotation, alpha;
    std::optional<bool> active, clip;
    std::optional<int> layer, order;
    // Parts such as this one are overridden whole: a template that states only a picture's color
    // loses the path its base gave, because the new part starts from the defaults.
    std::optional<Picture> picture;
    std::optional<Text> text;
    std::optional<Button> button;
    std::optional<InputField> input;
    std::optional<Toggle> toggle;
    std::optional<FillBar> fill;
    std::optional<ScrollView> scroll;
    std::optional<Collider2D> collider;
    std::shared_ptr<const NodeDef> base;  // "template": built first, then overridden
    std::vector<NodeDef> children;
};
}  // namespace detail

namespace {

using json = nlohmann::json;
using detail::NodeDef;

// Load starts at depth 0 and refuses anything above 16, so a chain of 17 templates still loads and
// the 18th fails.
constexpr int kMaxNesting = 16;

// A template or asset name must stay inside the assets folder.
bool SafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
        return false;
    std::filesystem::path path{std::string(p)};
    // Compares whole path parts, so "a/../b" is refused while "a..b" is an ordinary name.
    for (auto& part : path)
        if (part == "..") return false;
    return true;
}

// Reads one template's JSON into NodeDefs; the first problem stops it with a message.
class Reader {
public:
    // assets: where picture paths are checked (null with checkPictures off).
    Reader(std::string file, const Assets* assets, bool checkPictures,
           std::function<std::shared_ptr<const NodeDef>(const std::string&, std::string&)> loadBase)
        : file_(std::move(file)), assets_(assets), checkPictures_(checkPictures && assets),
          loadBase_(std::move(loadBase)) {}

    // Reads one object and, through itself, its children. It returns false at the first problem
    // with the message in error_; out may then be half filled and has to be dropped, as Parse
    // does.
    bool Node(const json& j, const std::string& at, NodeDef& out) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"name", "position", "size", "scale", "rotation", "alpha", "active",
                                      "layer", "order", "clip", "picture", "text", "button", "input",
                                      "toggle", "fill", "scroll", "collider", "template", "children", "comment"};
        // An unknown key is an error, so a misspelt one does not pass unnoticed. "comment" is in
        // the list but is never read, which leaves room for notes in the JSON.
        if (!KnownKeys(j, at, kKeys)) return false;
        if (!OptString(j, at, "name", out.name)) return false;
        if (!OptVec(j, at, "position", out.position) || !OptVec(j, at, "size", out.size)) return false;
        if (j.contains("scale")) {
            const json& s = j["scale"];
            // A single number scales both axes: 2 becomes (2, 2).
            if (s.is_number()) out.scale = Vec2{s.get<float>(), s.get<float>()};
            else if (!OptVec(j, at, "scale", out.scale)) return false;
        }
        if (!OptFloat(j, at, "rotation", out.rotation) || !OptFloat(j, at, "alpha", out.alpha)) return false;
        if (!OptBool(j, at, "active", out.active) || !OptBool(j, at, "clip", out.clip)) return false;
        if (!OptInt(j, at, "layer", out.layer) || !OptInt(j, at, "order", out.order)) return false;
        // emplace() creates the part with its default values before the reader fills it, so keys
        // left out keep those defaults. The same holds for the parts below.
        if (j.contains("picture") && !PicturePart(j["picture"], Join(at, "picture"), out.picture.emplace())) return false;
        if (j.contains("text") && !TextPart(j["text"], Join(at, "text"), out.text.emplace())) return false;
        if (j.contains("button") && !ButtonPart(j["button"], Join(at, "button"), out.button.emplace())) return false;
        if (j.contains("input") && !InputPart(j["input"], Join(at, "input"), out.input.emplace())) return false;
        if (j.contains("toggle") && !TogglePart(j["toggle"], Join(at, "toggle"), out.toggle.emplace())) return false;
        if (j.contains("fill") && !FillPart(j["fill"], Join(at, "fill"), out.fill.emplace())) return false;
        if (j.contains("scroll") && !ScrollPart(j["scroll"], Join(at, "scroll"), out.scroll.emplace())) return false;
        if (j.contains("collider") && !ColliderPart(j["collider"], Join(at, "collider"), out.collider.emplace()))
            return false;
        if (j.contains("template")) {
            std::optional<std::string> base;
            if (!OptString(j, at, "template", base)) return false;
            std::string error;
            // The base is loaded while this template is still being read, so a broken base fails
            // this template too, before any node is created.
            out.base = loadBase_ ? loadBase_(*base, error) : nullptr;
            if (!out.base) {
                if (error.empty()) return Fail(Join(at, "template"), "cannot load '" + *base + "'");
                // Already names its own file; a template including itself would repeat this one.
                if (error.rfind(file_ + ":", 0) == 0) {
                    error_ = error;
                    return false;
                }
                // An error from another file is wrapped in the place that asked for it, for
                // example "a.json: template: b.json: size: expected [x, y]".
                return Fail(Join(at, "template"), error);
            }
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) return Fail(Join(at, "children"), "expected an array");
            // Sized before the loop, so each child is read straight into its final place and the
            // references handed down stay valid.
            out.children.resize(kids.size());
            for (size_t i = 0; i < kids.size(); ++i)
                if (!Node(kids[i], Join(at, "children[" + std::to_string(i) + "]"), out.children[i])) return false;
        }
        return true;
    }

    const std::string& Error() const { return error_; }
    // Returns false every time, so that a check can store its message and leave in one statement.
    bool Fail(const std::string& at, const std::string& what) {
        error_ = file_ + ": " + (at.empty() ? "" : at + ": ") + what;
        return false;
    }

private:
    // Builds the place shown in messages: "children[2]" and "picture" give "children[2].picture",
    // and at the top level the key stands alone.
    static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "." + b; }

    // The array's length is deduced, so a new key only has to be added to the caller's list.
    template <size_t N>
    bool KnownKeys(const json& j, const std::string& at, const char* (&keys)[N]) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; }))
                return Fail(at, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // The Opt readers treat a missing key as success and leave out empty, which is how a NodeDef
    // tells "not stated" from a stated value. Only a value of the wrong type fails.
    bool OptString(const json& j, const std::string& at, const char* key, std::optional<std::string>& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return Fail(Join(at, key), "expected a text");
        out = j[key].get<std::string>();
        return true;
    }
    // The variants with a plain out parameter, like this one, leave it as it was when the key is
    // missing, so the part's default survives.
    bool Str(const json& j, const std::string& at, const char* key, std::string& out) {
        std::optional<std::string> v;
        if (!OptString(j, at, key, v)) return false;
        if (v) out = *v;
        return true;
    }
    bool OptFloat(const json& j, const std::string& at, const char* key, std::optional<float>& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number()) return Fail(Join(at, key), "expected a number");
        out = j[key].get<float>();
        return true;
    }
    bool Num(const json& j, const std::string& at, const char* key, float& out) {
        std::optional<float> v;
        if (!OptFloat(j, at, key, v)) return false;
        if (v) out = *v;
        return true;
    }
    bool OptInt(const json& j, const std::string& at, const char* key, std::optional<int>& out) {
        if (!j.contains(key)) return true;
        const json& v = j[key];
        // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does
        // not.
        if (!v.is_number_integer()) return Fail(Join(at, key), "expected a whole number");
        // Read as a wide type so that the range check comes before the narrowing: 3000000000 is
        // reported as out of range instead of turning into some other int.
        const auto n = v.get<long long>();
        if (n < -1000000 || n > 1000000) return Fail(Join(at, key), "out of range");
        out = static_cast<int>(n);
        return true;
    }
    bool Int(const json& j, const std::string& at, const char* key, int& out) {
        std::optional<int> v;
        if (!OptInt(j, at, key, v)) return false;
        if (v) out = *v;
        return true;
    }
    bool OptBool(const json& j, const std::string& at, const char* key, std::optional<bool>& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) return Fail(Join(at, key), "expected true or false");
        out = j[key].get<bool>();
        return true;
    }
    bool Bool(const json& j, const std::string& at, const char* key, bool& out) {
        std::optional<bool> v;
        if (!OptBool(j, at, key, v)) return false;
        if (v) out = *v;
        return true;
    }
    bool OptVec(const json& j, const std::string& at, const char* key, std::optional<Vec2>& out) {
        if (!j.contains(key)) return true;
        const json& v = j[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(Join(at, key), "expected [x, y]");
        out = Vec2{v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    bool VecField(const json& j, const std::string& at, const char* key, Vec2& out) {
        std::optional<Vec2> v;
        if (!OptVec(j, at, key, v)) return false;
        if (v) out = *v;
        return true;
    }
    bool ColorField(const json& j, const std::string& at, const char* key, Color& out) {
        if (!j.contains(key)) return true;
        const json& v = j[key];
        const std::string where = Join(at, key);
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            // Seven characters are "#" and three pairs of digits, nine add a pair for alpha. The
            // search for other characters starts at 1 to skip the "#", and it has to come before
            // std::stoi, which would throw on a pair that is not a number.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
                s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                return Fail(where, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
            // Each pair becomes a share of 255: "#FF8000" gives 1, about 0.502 and 0, with alpha 1
            // because the fourth pair is missing.
            auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
            std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
            return true;
        }
        return Fail(where, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1)");
    }
    // Sets out to the position of the matching name, or leaves it alone when the key is missing.
    // Callers that cast the result to an enum need their names in the same order as the enum's
    // values; reordering either one would silently change what the templates mean.
    bool Choice(const json& j, const std::string& at, const char* key, std::initializer_list<const char*> names,
                int& out) {
        if (!j.contains(key)) return true;
        const json& v = j[key];
        if (v.is_string()) {
            int i = 0;
            for (const char* n : names) {
                if (v.get<std::string>() == n) {
                    out = i;
                    return true;
                }
                ++i;
            }
        }
        // Reached for a value that is not a text as well as for an unknown name; the message lists
        // the accepted names.
        std::string list;
        for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return Fail(Join(at, key), "expected one of " + list);
    }
    bool PicturePath(const std::string& at, const std::string& path) {
        // An empty path is accepted, so a picture can do without an image file.
        if (path.empty()) return true;
        if (!SafeRelativePath(path)) return Fail(at, "\"" + path + "\" is not a path inside the assets folder");
        // Whether the file exists is asked only with checking switched on; the form of the path is
        // checked in either case.
        if (checkPictures_ && !assets_->Exists(path))
            return Fail(at, "picture \"" + path + "\" not found in the assets");
        return true;
    }

    bool PicturePart(const json& j, const std::string& at, Picture& p) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"path", "color", "frames", "frame", "preserveAspect", "raycast", "visible"};
        // The chain stops at the first reader that fails, so the message kept is the one for that
        // key.
        if (!KnownKeys(j, at, kKeys) || !Str(j, at, "path", p.path) || !ColorField(j, at, "color", p.tint) ||
            !Int(j, at, "frame", p.frame) || !Bool(j, at, "preserveAspect", p.preserveAspect) ||
            !Bool(j, at, "raycast", p.raycastTarget) || !Bool(j, at, "visible", p.visible))
            return false;
        if (!PicturePath(Join(at, "path"), p.path)) return false;
        if (j.contains("frames")) {
            const json& f = j["frames"];
            if (!f.is_array()) return Fail(Join(at, "frames"), "expected an array of paths");
            for (size_t i = 0; i < f.size(); ++i) {
                const std::string where = Join(at, "frames[" + std::to_string(i) + "]");
                if (!f[i].is_string()) return Fail(where, "expected a text");
                // Stored before it is checked; on failure the whole definition is dropped, so the
                // bad entry is never used.
                p.frames.push_back(f[i].get<std::string>());
                if (!PicturePath(where, p.frames.back())) return false;
            }
        }
        return true;
    }
    bool TextPart(const json& j, const std::string& at, Text& t) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"content", "fontSize", "color", "align", "bold", "wrap", "minScale"};
        // Starts from the default, so the cast below gives it back when "align" is missing.
        int align = static_cast<int>(t.align);
        if (!KnownKeys(j, at, kKeys) || !Str(j, at, "content", t.content) || !Num(j, at, "fontSize", t.fontSize) ||
            !ColorField(j, at, "color", t.color) || !Choice(j, at, "align", {"left", "center", "right"}, align) ||
            !Bool(j, at, "bold", t.bold) || !Bool(j, at, "wrap", t.wrap) || !Num(j, at, "minScale", t.minScale))
            return false;
        t.align = static_cast<TextAlign>(align);
        if (!(t.fontSize > 0)) return Fail(Join(at, "fontSize"), "must be above 0");
        // The upper limit means that text may be shrunk to fit but not enlarged: 0.5 is accepted,
        // 1.5 is not.
        if (!(t.minScale > 0 && t.minScale <= 1)) return Fail(Join(at, "minScale"), "must be above 0 and at most 1");
        return true;
    }
    bool ButtonPart(const json& j, const std::string& at, Button& b) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"event", "interactable", "pressedScale", "pressedColor", "disabledColor"};
        return KnownKeys(j, at, kKeys) && Str(j, at, "event", b.eventName) &&
               Bool(j, at, "interactable", b.interactable) && Num(j, at, "pressedScale", b.pressedScale) &&
               ColorField(j, at, "pressedColor", b.pressedTint) && ColorField(j, at, "disabledColor", b.disabledTint);
    }
    bool InputPart(const json& j, const std::string& at, InputField& f) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"contentType", "limit", "placeholder", "content", "interactable"};
        int type = static_cast<int>(f.contentType);
        // Held back until the type and the limit are stored, so that SetText runs with both in
        // place.
        std::string content;
        if (!KnownKeys(j, at, kKeys) ||
            !Choice(j, at, "contentType", {"standard", "integer", "decimal", "phone", "email", "password", "pin"},
                    type) ||
            !Int(j, at, "limit", f.characterLimit) || !Str(j, at, "placeholder", f.placeholder) ||
            !Str(j, at, "content", content) || !Bool(j, at, "interactable", f.interactable))
            return false;
        if (f.characterLimit < 0) return Fail(Join(at, "limit"), "must be 0 (none) or more");
        f.contentType = static_cast<ContentType>(type);
        f.SetText(content);
        return true;
    }
    bool TogglePart(const json& j, const std::string& at, Toggle& t) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"isOn", "interactable"};
        return KnownKeys(j, at, kKeys) && Bool(j, at, "isOn", t.isOn) && Bool(j, at, "interactable", t.interactable);
    }
    bool FillPart(const json& j, const std::string& at, FillBar& f) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"amount", "method", "fromEnd"};
        int method = static_cast<int>(f.method);
        if (!KnownKeys(j, at, kKeys) || !Num(j, at, "amount", f.amount) ||
            !Choice(j, at, "method", {"horizontal", "vertical", "radial"}, method) || !Bool(j, at, "fromEnd", f.fromEnd))
            return false;
        f.method = static_cast<FillMethod>(method);
        // Unlike the font size, an amount outside the range is corrected instead of refused: 1.5
        // becomes 1.
        f.amount = std::clamp(f.amount, 0.0f, 1.0f);
        return true;
    }
    bool ScrollPart(const json& j, const std::string& at, ScrollView& s) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"contentHeight", "content"};
        return KnownKeys(j, at, kKeys) && Num(j, at, "contentHeight", s.contentHeight) &&
               Str(j, at, "content", s.contentName);
    }
    bool ColliderPart(const json& j, const std::string& at, Collider2D& c) {
        if (!j.is_object()) return Fail(at, "expected an object");
        static const char* kKeys[] = {"shape", "radius", "size", "offset", "tag", "enabled"};
        int shape = static_cast<int>(c.shape);
        // Zero is what makes the hit test fall back on the node's size; a "size" in the JSON then
        // replaces it.
        c.size = {0, 0};  // default: the node's size
        if (!KnownKeys(j, at, kKeys) || !Choice(j, at, "shape", {"circle", "box"}, shape) ||
            !Num(j, at, "radius", c.radius) || !VecField(j, at, "size", c.size) ||
            !VecField(j, at, "offset", c.offset) || !Str(j, at, "tag", c.tag) || !Bool(j, at, "enabled", c.enabled))
            return false;
        c.shape = shape == 0 ? ColliderShape::Circle : ColliderShape::Box;
        return true;
    }

    std::string file_;
    const Assets* assets_;
    // True only when assets_ is set as well, which is why PicturePath can use assets_ without a
    // null check.
    bool checkPictures_;
    // Supplied by the owner, so the reader itself knows nothing of the cache or of how deep the
    // nesting is.
    std::function<std::shared_ptr<const NodeDef>(const std::string&, std::string&)> loadBase_;
    std::string error_;
};

// Writes a definition onto a node, the base first so that this definition's own values win. With a
// base of size (10, 10) and alpha 0.5, a template stating only alpha 1 ends with size (10, 10) and
// alpha 1.
void Apply(const NodeDef& def, Node& node) {
    if (def.base) Apply(*def.base, node);
    if (def.name) node.name = *def.name;
    if (def.position) node.position = *def.position;
    if (def.size) node.size = *def.size;
    if (def.scale) node.scale = *def.scale;
    if (def.rotation) node.rotation = *def.rotation;
    if (def.alpha) node.alpha = *def.alpha;
    if (def.active) node.active = *def.active;
    if (def.clip) node.clipChildren = *def.clip;
    // Copied as an optional and only when stated: a node without a layer or order of its own takes
    // its parent's when the scene is walked.
    if (def.layer) node.layer = def.layer;
    if (def.order) node.order = def.order;
    if (def.picture) node.picture = def.picture;
    if (def.text) node.text = def.text;
    if (def.button) node.button = def.button;
    if (def.input) node.input = def.input;
    if (def.toggle) node.toggle = def.toggle;
    if (def.fill) node.fill = def.fill;
    if (def.collider) node.collider = def.collider;
    // Children are added after those the base created and are never matched by name, so a child
    // named like one of the base's becomes a second node instead of changing the first.
    for (auto& child : def.children) Apply(child, node.CreateChild(""));
    // Known after the children exist: where the scrolled content rests.
    if (def.scroll) {
        node.scroll = def.scroll;
        // The content may be a child that the base created, since those exist by now too. When no
        // node has that name, contentRestY keeps its default.
        if (Node* content = node.Find(node.scroll->contentName)) node.scroll->contentRestY = content->position.y;
    }
}

// Turns text into a definition, or returns null with the reason in error. The label only serves
// messages here; the reader carries its own copy for the errors it finds.
std::shared_ptr<const NodeDef> Parse(std::string_view text, const std::string& label, const std::string& defaultName,
                                     Reader& reader, std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        error = label + ": not valid JSON (" + e.what() + ")";
        return nullptr;
    }
    auto def = std::make_shared<NodeDef>();
    if (!reader.Node(j, "", *def)) {
        error = reader.Error();
        return nullptr;
    }
    // With a base, the name is left to it: template "b" built on "a", neither stating a name,
    // gives a node named "a". Setting the default here regardless would override a name that the
    // base states.
    if (!def->name && !def->base) def->name = defaultName;
    return def;
}

}  // namespace

Templates::Templates(const Assets& assets, bool checkPictures) : assets_(assets), checkPictures_(checkPictures) {
    // The latest object built takes over as the shared one.
    instance = this;
}

Templates::~Templates() {
    // Checked so that destroying an older object does not clear the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

// Returns the definition from the cache or reads it from the assets. Depth counts how many
// templates led here, 0 for a direct request.
std::shared_ptr<const detail::NodeDef> Templates::Load(const std::string& name, std::string& error, int depth) {
    // Cached definitions passed the checks below when they were first read, so they return at once
    // at any depth.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const std::string label = name + ".json";
    if (!SafeRelativePath(name)) {
        error = label + ": not a template name";
        return nullptr;
    }
    // A template that includes itself is not in the cache yet while it is being read, so this
    // limit is what ends the recursion.
    if (depth > kMaxNesting) {
        error = label + ": templates nested too deep (does one include itself?)";
        return nullptr;
    }
    const std::string path = "templates/" + label;
    const std::optional<std::string> text = assets_.ReadText(path);
    if (!text) {
        error = label + ": template not found (" + path + ")";
        return nullptr;
    }
    // Depth is captured by value and each base is loaded one level deeper. The reader does not
    // outlive this call, so capturing this is enough.
    Reader reader(label, &assets_, checkPictures_, [this, depth](const std::string& base, std::string& err) {
        return Load(base, err, depth + 1);
    });
    auto def = Parse(*text, label, name, reader, error);
    // Only complete definitions are kept. A failed one is read again at the next request, so a
    // corrected file can still load.
    if (def) cache_[name] = def;
    return def;
}

// Returns the error, or nothing on success; the definition itself stays in the cache for later
// calls.
std::optional<std::string> Templates::Preload(const std::string& name) {
    std::string error;
    if (!Load(name, error, 0)) return error;
    return std::nullopt;
}

std::optional<std::string> Templates::PreloadAll() {
    // The listing is sorted by name; a missing folder lists nothing.
    const std::vector<std::string> entries = assets_.List("templates");
    if (entries.empty()) return std::string("templates: no templates in the assets");
    for (const std::string& entry : entries) {
        // Skips other files and one named just ".json", which would leave an empty name.
        if (entry.size() <= 5 || !entry.ends_with(".json")) continue;
        // Load appends the ending again, so it is cut off here: "menu.json" is requested as
        // "menu". The first error ends the loop, and the templates after it are not loaded by this
        // call.
        if (auto err = Preload(entry.substr(0, entry.size() - 5))) return err;
    }
    return std::nullopt;
}

TemplateResult Templates::Instantiate(const std::string& name, Node& parent) {
    TemplateResult result;
    // Loaded before the child is created, so a failure leaves the parent as it was.
    auto def = Load(name, result.error, 0);
    if (!def) {
        LogError("Templates", result.error);
        return result;
    }
    // The template's name is only a start; Apply replaces it with the name from the definition or
    // its base.
    Node& node = parent.CreateChild(name);
    Apply(*def, node);
    result.node = &node;
    return result;
}

// Lists each path once, in the order the tree first shows it. A template that fails to load gives
// an empty list, and its error is not logged.
std::vector<std::string> Templates::PicturesShown(const std::string& name) {
    std::vector<std::string> paths;
    std::string error;
    auto def = Load(name, error, 0);
    if (!def) return paths;
    Node scratch;  // built the way Instantiate builds it, so overrides and nesting count alike
    Apply(*def, scratch);
    // A lambda cannot call itself by name, so it receives itself as its first argument.
    auto visit = [&paths](auto& self, const Node& node) -> void {
        // Leaves out the whole subtree, just as the drawing walk does.
        if (!node.active) return;
        if (node.picture && node.picture->visible) {
            const std::string& path = node.picture->CurrentPath();
            if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
        }
        for (const auto& child : node.Children()) self(self, *child);
    };
    visit(visit, scratch);
    return paths;
}

TemplateResult Templates::InstantiateFromText(std::string_view jsonText, const std::string& fileLabel, Node& parent) {
    TemplateResult result;
    // May be null. Plain JSON still works then, without a check that pictures exist, but a text
    // that names a base fails.
    Templates* owner = instance;
    Reader reader(fileLabel, owner ? &owner->assets_ : nullptr, owner && owner->checkPictures_,
                  [owner](const std::string& base, std::string& err) -> std::shared_ptr<const NodeDef> {
                      if (!owner) {
                          err = "no template library to load '" + base + "' from";
                          return nullptr;
                      }
                      // The text itself counts as level 0, so its base starts at 1.
                      return owner->Load(base, err, 1);
                  });
    // The definition is used once and not cached, and an error goes back in the result without
    // being logged. The empty default leaves the node nameless unless the text or its base names
    // it.
    auto def = Parse(jsonText, fileLabel, "", reader, result.error);
    if (!def) return result;
    Node& node = parent.CreateChild("");
    Apply(*def, node);
    result.node = &node;
    return result;
}

}  // namespace zentari

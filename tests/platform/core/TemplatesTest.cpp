/*
 * Writes small JSON templates into a scratch assets folder, instantiates them through a headless
 * host and inspects the nodes that result. The good cases cover nesting, overrides, caching and
 * the list of pictures shown; the bad ones each expect an error text and an untouched scene. The
 * last part swaps the folder for an in-memory implementation of Assets, to show that loading
 * depends on that interface and not on the file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "support/ScratchFolder.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

namespace fs = std::filesystem;

// A scratch assets folder with templates/ and one picture.
class TemplatesTest : public ::testing::Test {
protected:
    fs::path dir = ScratchFolder("zentari_templates");
    // Held by pointer so that SetUp can fill the folder first and then build the host with the
    // folder's path in its options.
    std::unique_ptr<HeadlessHost> host;

    void SetUp() override {
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "art");
        // The content is just the word png: these tests need the path to exist, not a picture that
        // can be decoded.
        std::ofstream(dir / "art" / "panel.png") << "png";
        HostOptions options;
        options.assetsDir = dir.string();
        host = std::make_unique<HeadlessHost>(options);
    }
    void TearDown() override {
        // The host goes before the folder that it was given as its assets.
        host.reset();
        fs::remove_all(dir);
    }
    // Takes the bare template name, the same one that Instantiate and a "template" key use, and
    // adds the folder and the .json ending.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "templates" / (name + ".json")) << text;
    }
    Templates& T() { return host->GetTemplates(); }
    Node& Root() { return host->GetScene().Root(); }
};

TEST_F(TemplatesTest, InstantiatesTheDescribedTree) {
    Write("Seat", R"({"size": [200, 80], "picture": {"path": "art/panel.png"},
                      "children": [{"name": "Name", "text": {"content": "Player", "fontSize": 30}}]})");
    // Seat0 builds on the Seat template: its position is given here, while its size and its Name
    // child come from Seat. The colliding pieces of Hidden are built even though the node is
    // inactive.
    Write("Hub", R"({
        "layer": 2,
        "children": [
          {"name": "Play", "position": [0, -300], "size": [400, 120], "order": 5,
           "button": {"event": "play"}, "children": [{"name": "Label", "text": {"content": "Play"}}]},
          {"name": "Mobile", "input": {"contentType": "phone", "limit": 10, "placeholder": "Mobile number"}},
          {"name": "Seat0", "template": "Seat", "position": [-300, 600]},
          {"name": "Hidden", "active": false, "scale": 0.5, "collider": {"shape": "circle", "radius": 40, "tag": "Token"}}
        ]})");
    TemplateResult r = T().Instantiate("Hub", Root());
    ASSERT_TRUE(r) << r.error;
    // The root node has no name of its own in the JSON and takes that of the template.
    EXPECT_EQ(r.node->name, "Hub");
    EXPECT_EQ(r.node->layer, 2);
    Node* play = r.node->Find("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->position, (Vec2{0, -300}));
    EXPECT_EQ(play->button->eventName, "play");
    EXPECT_EQ(play->order, 5);
    EXPECT_EQ(r.node->Find("Play/Label")->text->content, "Play");
    EXPECT_EQ(r.node->Find("Mobile")->input->contentType, ContentType::Phone);
    EXPECT_EQ(r.node->Find("Mobile")->input->characterLimit, 10);
    Node* seat = r.node->Find("Seat0");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->position, (Vec2{-300, 600}));
    EXPECT_EQ(seat->size, (Vec2{200, 80}));
    EXPECT_EQ(seat->Find("Name")->text->fontSize, 30);
    EXPECT_FALSE(r.node->Find("Hidden")->active);
    // A single number for scale applies to both axes.
    EXPECT_EQ(r.node->Find("Hidden")->scale, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(r.node->Find("Hidden")->collider->tag, "Token");
}

TEST_F(TemplatesTest, ParsesOnceAndBuildsIndependentCopies) {
    Write("Popup", R"({"children": [{"name": "Ok", "button": {"event": "ok"}}]})");
    TemplateResult a = T().Instantiate("Popup", Root());
    fs::remove(dir / "templates" / "Popup.json");  // cached: no second read
    TemplateResult b = T().Instantiate("Popup", Root());
    ASSERT_TRUE(a && b) << b.error;
    EXPECT_NE(a.node, b.node);
    EXPECT_EQ(T().CachedCount(), 1u);
    // Changing one copy must not reach the other, nor the parsed template that both were built
    // from.
    a.node->Find("Ok")->button->eventName = "changed";
    EXPECT_EQ(b.node->Find("Ok")->button->eventName, "ok");
}

struct BadCase {
    const char* name;
    const char* text;   // null: no file at all
    const char* expect; // part of the error
};

// Errors give the path to the faulty value with indexes counted from 0: the first child {} is
// valid, so the fault is reported at children[1].position. SelfInclusion names its own file as its
// template, and only the depth limit ends that chain. MissingNested shows that the error names the
// nested file that is absent, not the one that asked for it.
const BadCase kBadCases[] = {
    {"Missing", nullptr, "Bad.json: template not found"},
    {"NotJson", "{\"children\": [", "Bad.json: not valid JSON"},
    {"NotObject", "[1, 2]", "Bad.json: expected an object"},
    {"WrongType", R"({"children": [{}, {"position": "top"}]})", "Bad.json: children[1].position: expected [x, y]"},
    {"UnknownKey", R"({"positon": [0, 0]})", "Bad.json: unknown key \"positon\""},
    {"BadColour", R"({"text": {"color": "#12"}})", "Bad.json: text.color"},
    {"BadChoice", R"({"input": {"contentType": "phone number"}})", "Bad.json: input.contentType: expected one of"},
    {"MissingPicture", R"({"picture": {"path": "art/none.png"}})", "Bad.json: picture.path: picture \"art/none.png\" not found"},
    {"EscapingPath", R"({"picture": {"path": "../../etc/passwd"}})", "not a path inside the assets folder"},
    {"SelfInclusion", R"({"template": "Bad"})", "nested too deep"},
    {"MissingNested", R"({"children": [{"template": "Nope"}]})", "Nope.json: template not found"},
};

class TemplatesBadTest : public TemplatesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TemplatesBadTest, FailsWithOneErrorNamingTheFileAndTheProblem) {
    const BadCase& c = GetParam();
    // A null text writes no file, which makes the missing template case.
    if (c.text) Write("Bad", c.text);
    TemplateResult r = T().Instantiate("Bad", Root());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    // Some cases fail only after an earlier part was accepted, such as the first child in
    // WrongType, so this guards against nodes left under the root.
    EXPECT_EQ(Root().ChildCount(), 0u) << "nothing half-built is left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplatesBadTest, ::testing::ValuesIn(kBadCases),
                         CaseName());

TEST_F(TemplatesTest, RefusesTemplateNamesOutsideTheFolder) {
    // A name with a path step is turned down as a name, with a different message from that of a
    // file that is not found.
    TemplateResult r = T().Instantiate("../secrets", Root());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("not a template name"), std::string::npos) << r.error;
}

TEST_F(TemplatesTest, ShippedTemplatesAllLoad) {
    // The environment variable wins over the path built into the test, so the same binary can
    // check a source tree that lies elsewhere.
    const char* src = std::getenv("ZENTARI_SOURCE_DIR");
    const FolderAssets assets(std::string(src ? src : ZENTARI_SOURCE_DIR) + "/assets");
    Templates shipped(assets, true);
    const fs::path folder = fs::path(assets.Root()) / "templates";
    if (!fs::exists(folder)) GTEST_SKIP() << "no shipped templates yet";
    // PreloadAll returns an error or nothing, so an empty result means success.
    auto error = shipped.PreloadAll();
    EXPECT_FALSE(error) << *error;
}

// The pictures a fresh copy shows, for decoding them ahead: nested templates and overrides count
// as Instantiate builds them, hidden nodes and their subtrees do not, each path once.
TEST_F(TemplatesTest, PicturesShownAreThoseOfTheActiveNodesInTreeOrder) {
    // Pictures of the hidden nodes exist too, so their absence from the result comes from the
    // active flag and not from a missing file.
    for (const char* name : {"back", "seat", "dice1", "dice2", "hidden", "under", "off", "swapped"})
        std::ofstream(dir / "art" / (std::string(name) + ".png")) << "png";
    Write("Seat", R"({"picture": {"path": "art/seat.png"}, "children": [{"picture": {"path": "art/under.png"}}]})");
    // In tree order: back, then seat with its child under, then swapped from the override. The
    // second under and the second back are repeats. The inactive Seat and the hidden node drop out
    // with their children. In the last node frame 1, counted from 0, picks dice2 from the frames,
    // so dice1 is not listed.
    Write("Screen", R"({
        "picture": {"path": "art/back.png"},
        "children": [
          {"template": "Seat"},
          {"template": "Seat", "picture": {"path": "art/swapped.png"}},
          {"template": "Seat", "active": false},
          {"active": false, "picture": {"path": "art/hidden.png"},
           "children": [{"picture": {"path": "art/off.png"}}]},
          {"picture": {"path": "art/back.png"}},
          {"picture": {"path": "art/dice1.png", "frames": ["art/dice1.png", "art/dice2.png"], "frame": 1}}
        ]})");
    const std::vector<std::string> expected = {"art/back.png", "art/seat.png", "art/under.png", "art/swapped.png",
                                               "art/dice2.png"};
    const size_t before = Root().Children().size();
    EXPECT_EQ(T().PicturesShown("Screen"), expected);
    // An unknown template yields an empty list here, not an error to handle.
    EXPECT_TRUE(T().PicturesShown("Nothing").empty());
    EXPECT_EQ(Root().Children().size(), before) << "nothing is added to the scene";
}

// Assets kept inside a package (a phone's), not in a folder: the templates come through the
// assets interface alone.
class PackagedAssets final : public Assets {
public:
    // Full path to content. Tests change it directly, and a Templates object built over these
    // assets sees the change whenever it next reads.
    std::map<std::string, std::string> files;

    bool Exists(std::string_view path) const override { return files.count(std::string(path)) > 0; }
    std::optional<std::string> ReadText(std::string_view path) const override {
        auto it = files.find(std::string(path));
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Returns names without the folder, and only of direct entries: for "templates" the prefix is
    // 10 characters long, "templates/Card.json" gives "Card.json", and a path with a further slash
    // is left out.
    std::vector<std::string> List(std::string_view folder) const override {
        std::vector<std::string> names;
        const std::string prefix = std::string(folder) + "/";
        for (const auto& [path, text] : files)
            if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos)
                names.push_back(path.substr(prefix.size()));
        return names;
    }
};

TEST(TemplatesOverAssets, TemplatesAndTheirPicturesComeThroughTheAssetsAlone) {
    PackagedAssets assets;
    Templates empty(assets, true);
    // True means that an error came back, the reverse of the usual reading of a call that
    // succeeds.
    EXPECT_TRUE(empty.PreloadAll()) << "no templates at all is an error";

    assets.files = {{"templates/Card.json", R"({"children": [{"template": "Face"}]})"},
                    {"templates/Face.json", R"({"picture": {"path": "art/face.png"}})"},
                    {"templates/notes.txt", "not a template"},
                    {"art/face.png", "png"}};
    Templates templates(assets, true);
    EXPECT_FALSE(templates.PreloadAll());
    EXPECT_EQ(templates.CachedCount(), 2u) << "only the .json files are templates";
    // A node outside of any scene is enough as a parent for Instantiate.
    Node root;
    ASSERT_TRUE(templates.Instantiate("Card", root));
    EXPECT_EQ(templates.PicturesShown("Card"), std::vector<std::string>{"art/face.png"});

    assets.files.erase("art/face.png");
    // Card was parsed while the picture existed. Dropping the cache makes Preload read and check
    // it again, and the fault is found in Face, which Card only includes.
    templates.ClearCache();
    const auto error = templates.Preload("Card");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("picture \"art/face.png\" not found in the assets"), std::string::npos) << *error;
}

}  // namespace
}  // namespace zentari

/*
 * Drives a headless host with pointer, wheel, key and text input and checks what reaches the
 * scene's buttons, fields, toggles, scroll views and colliders. The fixture builds nodes under the
 * scene root, and its buttons record their event names in one shared list, which the tests compare
 * with what should have fired. Pointer presses and releases are followed by a stepped frame before
 * their effect is checked. A second fixture adds a small form for moving between fields and
 * submitting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class InputTest : public ::testing::Test {
protected:
    static HostOptions HalfSize() {
        HostOptions o;
        o.screenWidth = 540;  // half-size window: scene points still map exactly
        o.screenHeight = 960;
        return o;
    }
    // Must stay declared before root, which is a reference into this host's scene.
    HeadlessHost host{HalfSize()};
    Node& root = host.GetScene().Root();
    std::vector<std::string> clicks;

    // Without a parent the button goes under the scene root. Among siblings a later one lies on
    // top, which the overlap test relies on.
    Node& MakeButton(const char* name, Vec2 at, Node* parent = nullptr) {
        Node& b = (parent ? *parent : root).CreateChild(name);
        b.position = at;
        b.size = {200, 100};
        b.picture.emplace();
        b.button = Button{};
        b.button->eventName = name;
        // Captures the fixture, which owns the host and so outlives the button.
        b.button->listener = [this](const std::string& e) { clicks.push_back(e); };
        return b;
    }
    // The field sits at (0, 400), the point the tests tap to focus it. A limit of 0 means no
    // limit, as the typing table shows.
    Node& MakeField(ContentType type, int limit) {
        Node& f = root.CreateChild("Field");
        f.position = {0, 400};
        f.size = {600, 100};
        f.input.emplace();
        f.input->contentType = type;
        f.input->characterLimit = limit;
        return f;
    }
};

TEST_F(InputTest, ButtonFiresItsEventOnTapWithPressedLookWhileHeld) {
    Node& b = MakeButton("submit", {100, -200});
    // The point is 10 units off the button's position both ways, so the hit test has to use the
    // area and not the exact spot.
    host.PointerDownAt({110, -190});
    host.StepFrame();
    EXPECT_TRUE(b.button->pressed);
    EXPECT_TRUE(clicks.empty()) << "fires on release, not on press";
    std::vector<DrawItem> items;
    host.GetScene().CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].pressed);
    // A held button is drawn at 95 percent of its size. The scale is a float, hence the tolerance.
    EXPECT_NEAR(items[0].world.AxisScale().x, 0.95f, 1e-4);
    host.PointerUpAt({110, -190});
    host.StepFrame();
    EXPECT_FALSE(b.button->pressed);
    EXPECT_EQ(clicks, (std::vector<std::string>{"submit"}));
}

TEST_F(InputTest, ReleaseOutsideOrDisabledButtonDoesNotFire) {
    Node& b = MakeButton("back", {0, 0});
    host.PointerDownAt({0, 0});
    host.StepFrame();
    // The press began on the button, but the release is far outside it, which cancels the click.
    host.PointerUpAt({500, 500});
    host.StepFrame();
    b.button->interactable = false;
    // Here press and release are both on the button, so it is just the cleared interactable flag
    // that stops it.
    host.Tap(0, 0);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, TapGoesToTheTopMostAndPicturesAboveBlockIt) {
    MakeButton("under", {0, 0});
    Node& over = MakeButton("over", {50, 0});
    // x = 40 lies within both buttons, and the one made later takes the tap.
    host.Tap(40, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));
    // A label picture on a button passes the tap to the button; a pop-up backdrop blocks it.
    over.CreateChild("Icon").picture.emplace();
    host.Tap(50, 0);
    // Made last, so it lies above both buttons. It has a picture but no button of its own, and the
    // third tap ends there: the list stays at two clicks.
    Node& backdrop = root.CreateChild("Backdrop");
    backdrop.size = {1080, 1920};
    backdrop.picture.emplace();
    host.Tap(50, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "over"}));
}

TEST_F(InputTest, ListenerMayDestroyItsOwnButton) {
    Node& b = MakeButton("close", {0, 0});
    // Destroy may take the button and this very function with it, so the click is recorded first
    // and nothing captured is used afterwards.
    b.button->listener = [&b, this](const std::string& e) {
        clicks.push_back(e);
        b.Destroy();
    };
    host.Tap(0, 0);
    // The second tap finds no button at that place, so the list keeps its single entry.
    host.Tap(0, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"close"}));
    EXPECT_EQ(root.ChildCount(), 0u);
}

struct TypingCase {
    const char* name;
    ContentType type;
    int limit;
    const char* typed;
    const char* expected;
};

// Rows are filtered first and then cut to the limit. Phone: 98765x43210999 loses the x, and of the
// 13 digits left the first 10 stay. Limit 3 keeps characters of 2, 3 and 4 bytes, nine bytes in
// all, and drops the two z. In the malformed row the bracket after a broken lead byte is kept, as
// it is a valid character itself.
const TypingCase kTyping[] = {
    {"PhoneKeepsDigitsToLimit", ContentType::Phone, 10, "98765x43210999", "9876543210"},
    {"IntegerLeadingMinusOnly", ContentType::Integer, 0, "-12-3", "-123"},
    {"DecimalOnePoint", ContentType::Decimal, 0, "10.5.0", "10.50"},
    {"EmailNoSpacesOneAt", ContentType::Email, 0, "a b@c@d.in", "ab@cd.in"},
    {"LimitCountsCharactersNotBytes", ContentType::Standard, 3, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80zz",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"MalformedUtf8Dropped", ContentType::Standard, 0, "a\xFF\xC3(b\xED\xA0\x80", "a(b"},
    {"ControlCharactersDropped", ContentType::Standard, 0, "a\nb\tc", "abc"},
};

class InputTypingTest : public InputTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(InputTypingTest, FocusedFieldTakesTypedTextWithinItsRules) {
    const TypingCase& c = GetParam();
    Node& f = MakeField(c.type, c.limit);
    std::string changed;
    f.input->onTextChanged = [&](const std::string& t) { changed = t; };
    // Sent before any tap, so no field has the focus and the text must go nowhere.
    host.TypeText("ignored: not focused");
    EXPECT_EQ(f.input->content, "");
    host.Tap(0, 400);
    EXPECT_TRUE(f.input->focused);
    host.TypeText(c.typed);
    EXPECT_EQ(f.input->content, c.expected);
    // The listener must get the filtered text, not the raw typing.
    EXPECT_EQ(changed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputTypingTest, ::testing::ValuesIn(kTyping),
                         CaseName());

TEST_F(InputTest, BackspaceEnterAndTapOutsideEndTheEdit) {
    Node& f = MakeField(ContentType::Password, 0);
    std::vector<std::string> ended;
    f.input->onEndEdit = [&](const std::string& t) { ended.push_back(t); };
    host.Tap(0, 400);
    host.TypeText("p\xC3\xA9w");
    // One bullet for each character and not for each byte: p, é and w are four bytes but three
    // bullets. The content itself stays readable.
    EXPECT_EQ(f.input->DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    host.PressKey(Key::Backspace);
    EXPECT_EQ(f.input->content, "p\xC3\xA9");
    host.PressKey(Key::Enter);
    EXPECT_FALSE(f.input->focused);
    host.Tap(0, 400);
    host.Tap(0, -500);  // elsewhere
    EXPECT_FALSE(f.input->focused);
    // Enter and the tap elsewhere each end one edit. The second edit typed nothing, yet it reports
    // the text again.
    EXPECT_EQ(ended, (std::vector<std::string>{"p\xC3\xA9", "p\xC3\xA9"}));
}

TEST_F(InputTest, ToggleFlipsAndScrollViewDragsWithoutClicking) {
    Node& t = root.CreateChild("Music");
    t.size = {100, 100};
    t.position = {0, 800};
    t.toggle = Toggle{};
    bool heard = false;
    t.toggle->listener = [&](bool on) { heard = on; };
    host.Tap(0, 800);
    EXPECT_TRUE(t.toggle->isOn);
    EXPECT_TRUE(heard);

    Node& list = root.CreateChild("List");
    list.size = {800, 600};
    list.scroll = ScrollView{};
    // The view is 600 high, so the offset can run from 0 to 1000 - 600 = 400.
    list.scroll->contentHeight = 1000;
    Node& content = list.CreateChild("Content");
    MakeButton("row", {0, 0}, &content);
    // Starts on the row's button. Movement turns the press into a scroll, so the button must not
    // fire on release.
    host.Drag({0, 0}, {0, 250});
    EXPECT_EQ(list.scroll->offset, 250.0f);
    EXPECT_EQ(content.position.y, 250.0f);
    // Adds to the 250 already there: 1150 would be past the end, so it stops at 400.
    host.Drag({0, 0}, {0, 900});
    EXPECT_EQ(list.scroll->offset, 400.0f) << "clamped to content height minus view height";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, BackKeyReachesSubscribersOnItsFrame) {
    int backs = 0;
    const int id = host.GetInput().SubscribeBack([&] { ++backs; });
    host.PressBack();
    // The key shows as down right after the press, before a frame has run, and the step below
    // clears it.
    EXPECT_TRUE(host.GetInput().BackKeyDown());
    host.StepFrame();
    EXPECT_FALSE(host.GetInput().BackKeyDown());
    host.GetInput().Unsubscribe(id);
    host.PressBack();
    // The second press came after unsubscribing, so the count stays at one.
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, GameKeysLastTheirFrameAndAreTypingWhileAFieldIsFocused) {
    Input& input = host.GetInput();
    host.PressKey(Key::Space);
    EXPECT_TRUE(input.KeyWentDown(Key::Space));
    EXPECT_FALSE(input.KeyWentDown(Key::Enter));
    host.StepFrame();
    EXPECT_FALSE(input.KeyWentDown(Key::Space));
    host.PressKey(Key::Enter);
    EXPECT_TRUE(input.KeyWentDown(Key::Enter));

    Node& f = MakeField(ContentType::Standard, 0);
    // With the field focused, keys belong to the text until the edit ends.
    host.Tap(0, 400);
    host.PressKey(Key::Number2);
    EXPECT_FALSE(input.KeyWentDown(Key::Number2)) << "a digit typed into a field moves no token";
    host.PressKey(Key::Enter);
    EXPECT_FALSE(input.KeyWentDown(Key::Enter)) << "Enter ends the edit instead";
    EXPECT_FALSE(f.input->focused);
    // Enter ended the edit above, so the same digit counts as a game key again.
    host.PressKey(Key::Number2);
    EXPECT_TRUE(input.KeyWentDown(Key::Number2));
}

TEST_F(InputTest, GameAsksWhichColliderIsUnderThePointer) {
    Node& token = root.CreateChild("Token");
    token.position = {100, 100};
    token.collider = Collider2D{ColliderShape::Circle, 30, {}, {}, "Token", true};
    Node* hit = nullptr;
    // About 11 units from the token's centre, well within the circle of 30.
    host.PointerDownAt({110, 95});
    host.StepFrame();
    if (host.GetInput().PointerWentDown()) hit = host.GetInput().ColliderUnderPointer("Token");
    EXPECT_EQ(hit, &token);
    // The pointer is still over the token, but the search is by tag and nothing here is tagged
    // Dice.
    EXPECT_EQ(host.GetInput().ColliderUnderPointer("Dice"), nullptr);
}

TEST_F(InputTest, FocusedFieldDestroyedIsForgotten) {
    Node& f = MakeField(ContentType::Standard, 0);
    host.Tap(0, 400);
    f.Destroy();
    // The frame lets the destroyed node go; Focused must then give null and not a pointer to it.
    host.StepFrame();
    EXPECT_EQ(host.GetInput().Focused(), nullptr);
    host.TypeText("abc");  // no field: nothing happens, nothing crashes
}

TEST_F(InputTest, MouseWheelScrollsTheListUnderThePointerWithinItsContent) {
    Node& list = root.CreateChild("List");
    list.size = {800, 600};
    list.scroll = ScrollView{};
    list.scroll->contentHeight = 1000;
    Node& content = list.CreateChild("Content");
    MakeButton("row", {0, 0}, &content);
    host.WheelAt({0, 0}, -1);  // toward the end of the list
    // A negative wheel value raises the offset, and the content moves by the same amount.
    EXPECT_EQ(list.scroll->offset, Input::WHEEL_STEP);
    EXPECT_EQ(content.position.y, Input::WHEEL_STEP);
    host.WheelAt({0, 0}, -0.5f);  // a touchpad's fraction of a notch
    EXPECT_EQ(list.scroll->offset, 1.5f * Input::WHEEL_STEP);
    host.WheelAt({0, 0}, -20);
    EXPECT_EQ(list.scroll->offset, 400.0f) << "clamped to content height minus view height";
    host.WheelAt({0, 0}, 20);
    EXPECT_EQ(list.scroll->offset, 0.0f);
    // The list reaches 300 units above and below its centre, so y = 800 is outside it.
    host.WheelAt({0, 800}, -1);  // not over the list
    EXPECT_EQ(list.scroll->offset, 0.0f);
    EXPECT_TRUE(clicks.empty());
}

// A sign-in form: two fields in a group, its submit button beside the group, and another screen's
// field and submit button elsewhere in the scene.
class InputFormTest : public InputTest {
protected:
    Node& AddField(Node& parent, const char* name, float y) {
        Node& f = parent.CreateChild(name);
        f.position = {0, y};
        f.size = {600, 100};
        f.input.emplace();
        return f;
    }
    // Fields and submit button hang on different levels: the fields are under Bg, the button is a
    // sibling of Bg under Login. Finding the button from a field therefore means looking above the
    // field's direct parent.
    void SetUp() override {
        Node& form = root.CreateChild("Login");
        Node& fields = form.CreateChild("Bg");
        mobile = &AddField(fields, "Mobile", 300);
        password = &AddField(fields, "Password", 150);
        MakeButton("submit", {0, -100}, &form);
        Node& other = root.CreateChild("Elsewhere").CreateChild("Panel");
        elsewhere = &AddField(other, "Field", -600);
    }
    // Plain pointers to nodes the scene owns; they hold while the host lives and the nodes are not
    // destroyed.
    Node* mobile = nullptr;
    Node* password = nullptr;
    Node* elsewhere = nullptr;
};

TEST_F(InputFormTest, TabMovesToTheNextFieldOfTheFormAndTheTextFollows) {
    host.Tap(0, 300);
    host.TypeText("98765");
    host.PressKey(Key::Tab);
    EXPECT_EQ(host.GetInput().Focused(), password);
    host.TypeText("pw");
    EXPECT_EQ(mobile->input->content, "98765");
    EXPECT_EQ(password->input->content, "pw") << "text typed after Tab goes to the next field";
    host.PressKey(Key::Tab);
    EXPECT_EQ(host.GetInput().Focused(), mobile) << "wraps within the form, never to another screen";
    // Going back from the first field wraps round to the last one.
    host.PressKey(Key::ShiftTab);
    EXPECT_EQ(host.GetInput().Focused(), password);
    host.Tap(0, 300);
    password->SetActive(false);
    host.PressKey(Key::Tab);
    EXPECT_EQ(host.GetInput().Focused(), mobile) << "a hidden field is skipped; the only shown one keeps it";
    // Tab was used to move between fields, so the game must not see it as a key press.
    EXPECT_FALSE(host.GetInput().KeyWentDown(Key::Tab));
}

TEST_F(InputFormTest, EnterInAFieldPressesItsFormsSubmitOnly) {
    host.Tap(0, 150);
    host.TypeText("pw");
    host.PressKey(Key::Enter);
    EXPECT_FALSE(password->input->focused);
    EXPECT_EQ(clicks, (std::vector<std::string>{"submit"}));
    // This field is in another branch of the scene, and Enter there must not reach across to the
    // Login button.
    host.Tap(0, -600);
    host.PressKey(Key::Enter);
    EXPECT_EQ(clicks.size(), 1u) << "a field with no submit button of its own near it submits nothing";
    // The Enter before this one ended the edit, so no field has the focus now.
    host.PressKey(Key::Enter);
    EXPECT_TRUE(host.GetInput().KeyWentDown(Key::Enter)) << "without a field Enter stays a game key";
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
}  // namespace zentari

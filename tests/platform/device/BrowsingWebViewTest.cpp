// The headless browser against scripted pages: redirects, finished addresses, links and forms.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/device/BrowsingWebView.h"
#include "platform/device/HtmlPage.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// One scripted answer. An empty location means that no redirect header is sent, whatever the
// status.
struct Page {
    int status = 200;
    std::string body;
    std::string location;
};

// Joins the browser to a scripted HTTP client that answers from the pages map by exact address.
// Requests and finished addresses are recorded in order, so a test can tell what was fetched from
// what was reported.
class BrowsingWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is static and outlives a test, so it is emptied before and after to keep one
        // test's answers out of the next.
        MainThreadQueue::Clear();
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            // Recorded before the lookup, so requests for unknown addresses count as well. The map
            // is read at request time, which lets a test fill it after SetUp.
            requests.push_back(request);
            auto it = pages.find(request.url);
            if (it == pages.end()) return HttpResponse{404, "Not Found", "<h1>missing</h1>", "", {}};
            HttpResponse response{it->second.status, "", it->second.body, "", {}};
            if (!it->second.location.empty()) response.headers.emplace_back("location", it->second.location);
            return response;
        });
        view.SetPageFinishedListener([this](const std::string& url) { finished.push_back(url); });
    }
    void TearDown() override { MainThreadQueue::Clear(); }

    // Hands every answer over, as the frame loop does.
    void Pump() {
        // One answer can lead to another request and so to more queued work, hence the repeated
        // draining. The limit of 50 rounds keeps an endless chain from hanging the test.
        for (int i = 0; i < 50 && MainThreadQueue::Pending() > 0; ++i) MainThreadQueue::Drain();
    }

    ScriptedHttpClient http;
    // Takes the client's address, so http is declared first and is destroyed after the view.
    BrowsingWebView view{&http};
    std::map<std::string, Page> pages;
    std::vector<HttpRequest> requests;
    std::vector<std::string> finished;
};

// Holds markup that a careless parser would trip over: a form inside a script string, a link
// inside a comment, entities in the title and in a value, an unticked checkbox, and two buttons
// sharing one name.
constexpr const char* kPayPage = R"(<!doctype html><html><head><title>Pay &amp; go</title>
<script>var s = "<form action='/wrong'>";</script></head><body>
<!-- <a href="/commented">hidden</a> -->
<a class="help" href="help.html">Need <b>help</b>?</a>
<form method="POST" action="/pay/complete">
  <input type="hidden" name="orderId" value="A12&amp;B">
  <input type="text" name="note">
  <input type="checkbox" name="save" value="yes">
  <button name="result" value="pay">Pay</button>
  <button name="result" value="cancel">Cancel</button>
</form></body></html>)";

TEST_F(BrowsingWebViewTest, FollowsRedirectsAndReportsOnlyTheFinishedAddress) {
    // The first hop is relative to the host and the second is a full address, so both kinds of
    // location are followed.
    pages["http://pay.test/start"] = {302, "", "/middle"};
    pages["http://pay.test/middle"] = {303, "", "http://pay.test/end?x=1"};
    pages["http://pay.test/end?x=1"] = {200, "<p>done</p>", ""};
    view.Open("http://pay.test/start");
    Pump();
    EXPECT_EQ(finished, (std::vector<std::string>{"http://pay.test/end?x=1"}));
    EXPECT_EQ(view.CurrentUrl(), "http://pay.test/end?x=1");
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_FALSE(view.IsLoading());
}

TEST_F(BrowsingWebViewTest, AnErrorPageStillFinishesAndARedirectLoopStops) {
    view.Open("http://pay.test/nowhere");
    Pump();
    EXPECT_EQ(finished, (std::vector<std::string>{"http://pay.test/nowhere"}));
    EXPECT_EQ(view.CurrentStatus(), 404);

    pages["http://pay.test/loop"] = {302, "", "/loop"};
    view.Open("http://pay.test/loop");
    Pump();
    // Still the one entry from the 404 page: an abandoned redirect chain reports no finished
    // address.
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(view.LastError(), "Too many redirects");
    // One request for the missing page, one for the first visit to the loop, and then one for each
    // redirect allowed.
    EXPECT_EQ(requests.size(), 1u + 1u + BrowsingWebView::MAX_REDIRECTS);
}

TEST_F(BrowsingWebViewTest, SubmitsTheFormWithThePressedButtonOnly) {
    pages["http://pay.test/a/page"] = {200, kPayPage, ""};
    pages["http://pay.test/pay/complete"] = {303, "", "/done/1"};
    pages["http://pay.test/done/1"] = {200, "ok", ""};
    view.Open("http://pay.test/a/page");
    Pump();
    ASSERT_EQ(view.CurrentPage().forms.size(), 1u);
    EXPECT_EQ(view.CurrentPage().title, "Pay & go");

    // The button is chosen by its label, and the map fills in the text field that the page left
    // empty.
    ASSERT_TRUE(view.SubmitForm("Pay", {{"note", "two words"}}));
    // A second press while the first one loads sends nothing.
    EXPECT_FALSE(view.SubmitForm("Pay"));
    Pump();
    ASSERT_GE(requests.size(), 2u);
    const HttpRequest& post = requests[1];
    EXPECT_EQ(post.method, HttpMethod::Post);
    EXPECT_EQ(post.url, "http://pay.test/pay/complete");
    // Fields go in page order. The entity is decoded before encoding, so A12&amp;B becomes A12&B
    // and then A12%26B, and the blank becomes a plus. The unticked box and the Cancel button are
    // absent.
    EXPECT_EQ(post.body, "orderId=A12%26B&note=two+words&result=pay");
    EXPECT_EQ(requests.back().method, HttpMethod::Get);  // 303 continues with GET
    EXPECT_EQ(finished.back(), "http://pay.test/done/1");
    // Page, form and redirect target make three, so the refused second press sent nothing.
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(BrowsingWebViewTest, FollowsLinksRelativeToThePageAndIgnoresCommentsAndScripts) {
    pages["http://pay.test/a/page"] = {200, kPayPage, ""};
    pages["http://pay.test/a/help.html"] = {200, "help", ""};
    view.Open("http://pay.test/a/page");
    Pump();
    ASSERT_EQ(view.CurrentPage().links.size(), 1u);
    EXPECT_EQ(view.CurrentPage().links[0].text, "Need help?");
    EXPECT_FALSE(view.FollowLink("hidden"));
    // Part of the link's text "Need help?" is enough to find it. The target help.html replaces the
    // last segment of /a/page.
    ASSERT_TRUE(view.FollowLink("help"));
    Pump();
    EXPECT_EQ(finished.back(), "http://pay.test/a/help.html");
}

TEST_F(BrowsingWebViewTest, ClosingDropsTheLoadingPageAndRefusesOtherSchemes) {
    pages["http://pay.test/slow"] = {200, "x", ""};
    // Replaces the fixture's responder, so the pages map is no longer consulted and the load stays
    // open.
    http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
        requests.push_back(request);
        return std::nullopt;  // never answers
    });
    view.Open("http://pay.test/slow");
    EXPECT_TRUE(view.IsLoading());
    view.Close();
    EXPECT_FALSE(view.IsLoading());
    EXPECT_FALSE(view.IsOpen());
    ASSERT_NE(http.Last(), nullptr);
    EXPECT_TRUE(http.Last()->abandoned);

    view.Open("file:///etc/passwd");
    EXPECT_FALSE(view.IsLoading());
    // The count is unchanged from the first Open, so the file address never reached the client.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(finished.empty());
}

struct ResolveCase {
    const char* name;
    const char* base;
    const char* reference;
    const char* expected;
};

class ResolveUrlTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUrlTest, Resolves) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(BrowsingWebView::ResolveUrl(c.base, c.reference), c.expected);
}

// A fragment is dropped from either side, and the base's query goes unless the reference is empty.
// For DotDot, the folder of /x/y/z is /x/y/, one step up is /x/, and adding w gives /x/w.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ResolveUrlTest,
    ::testing::Values(ResolveCase{"Absolute", "http://a.test/x/y", "https://b.test/z#f", "https://b.test/z"},
                      ResolveCase{"RootPath", "http://a.test:8/x/y?q=1", "/p/q", "http://a.test:8/p/q"},
                      ResolveCase{"Relative", "http://a.test/x/y", "z?k=v", "http://a.test/x/z?k=v"},
                      ResolveCase{"DotDot", "http://a.test/x/y/z", "../w", "http://a.test/x/w"},
                      ResolveCase{"QueryOnly", "http://a.test/x/y?old", "?new", "http://a.test/x/y?new"},
                      ResolveCase{"Empty", "http://a.test/x#frag", "", "http://a.test/x"},
                      ResolveCase{"SchemeRelative", "https://a.test/x", "//c.test/d", "https://c.test/d"},
                      ResolveCase{"HostOnlyBase", "http://a.test", "b", "http://a.test/b"}),
    CaseName());

TEST(HtmlPageTest, DecodesEntitiesAndKeepsUnknownOnes) {
    // Named, decimal and hexadecimal forms are decoded: 62 is > and hex 41 is A. An unknown name
    // and a lone ampersand stay as written.
    EXPECT_EQ(HtmlPage::DecodeEntities("a&amp;b &lt;&#62; &#x41;&quot; &bogus; &"), "a&b <> A\" &bogus; &");
}

TEST(HtmlPageTest, ReadsSubmitInputsAndCheckedBoxes) {
    // Attributes may be unquoted. The unchecked radio and the disabled input are left out, and the
    // submit input becomes a button instead of a field.
    const HtmlPage page = HtmlPage::Parse(
        "<form action=go><input type=checkbox name=c checked><input type=radio name=r value=2>"
        "<input type=submit name=s value=Send><input name=disabled disabled value=1></form>");
    ASSERT_EQ(page.forms.size(), 1u);
    const HtmlForm& form = page.forms[0];
    EXPECT_EQ(form.action, "go");
    EXPECT_EQ(form.method, "get");
    ASSERT_EQ(form.fields.size(), 1u);
    EXPECT_EQ(form.fields[0].name, "c");
    // A ticked box without a value submits "on", the HTML default.
    EXPECT_EQ(form.fields[0].value, "on");
    ASSERT_EQ(form.buttons.size(), 1u);
    EXPECT_EQ(form.buttons[0].text, "Send");
}

}  // namespace
}  // namespace zentari

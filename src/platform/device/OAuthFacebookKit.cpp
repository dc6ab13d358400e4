/*
 * Signs the player in with the OAuth authorization code flow and PKCE in the shared web view, then
 * uses the access token for graph requests. A login makes a fresh state and verifier and opens the
 * provider's page; OnPageFinished waits for the redirect address, checks the answer and hands its
 * code to ExchangeCode, which trades it for the token. Once the view has been opened, each outcome
 * ends in Finish, which resets the attempt and calls the waiting callback. pending_ marks an
 * attempt under way. Init must have succeeded before a login, and a login before GraphRequest.
 */
#include "platform/device/OAuthFacebookKit.h"

#include <sys/random.h>

#include <nlohmann/json.hpp>

#include "platform/Base64.h"
#include "platform/Config.h"
#include "platform/Digest.h"
#include "platform/Log.h"
#include "platform/PercentEncode.h"
#include "platform/WebView.h"

namespace zentari {

namespace {
constexpr const char* kTag = "oauth";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes '%' plus two hex digits into one byte and '+' into a space: "%2F" gives 2 * 16 + 15 =
// 47, which is "/". An incomplete or malformed sequence, such as "%4" at the end or "%zz", is kept
// as written.
std::string Unpercent(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const int hi = text[i] == '%' && i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = hi >= 0 && i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The value of a query parameter of an address ("" when absent).
std::string QueryValue(const std::string& url, const std::string& key) {
    const size_t question = url.find('?');
    if (question == std::string::npos) return "";
    std::string_view query(url);
    query.remove_prefix(question + 1);
    // The fragment is not part of the query; without this cut it would stick to the last value.
    if (const size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // Names are compared after decoding and the first match wins. A key without '=' gives "",
        // just like a missing one.
        if (Unpercent(pair.substr(0, eq)) == key) return eq == std::string_view::npos ? "" : Unpercent(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

// Base64 with the address-safe alphabet and no padding.
std::string Base64Url(std::string_view bytes) {
    std::string text = Base64::Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// getrandom may deliver fewer bytes than asked or be interrupted, so the loop goes on until the
// buffer is full. Every 3 bytes become 4 characters: 24 bytes give 32 characters, 48 give 64,
// which lies within the 43 to 128 that PKCE allows for a verifier.
std::string RandomText(size_t bytes) {
    std::string buffer(bytes, '\0');
    size_t filled = 0;
    while (filled < bytes) {
        const ssize_t got = getrandom(buffer.data() + filled, bytes - filled, 0);
        if (got > 0) filled += static_cast<size_t>(got);
    }
    return Base64Url(buffer);
}
}  // namespace

OAuthFacebookKit::OAuthFacebookKit(Settings settings) : settings_(std::move(settings)) {}

OAuthFacebookKit::~OAuthFacebookKit() {
    life_.End();
    // The view is shared, so its listeners are cleared here only while a sign-in of this object is
    // pending.
    if (pending_ && WebView::instance) {
        WebView::instance->SetPageFinishedListener({});
        WebView::instance->SetClosedListener({});
    }
}

std::unique_ptr<OAuthFacebookKit> OAuthFacebookKit::CreateDefault() {
    Settings settings;
    settings.providerUrl = Config::Get("facebookOAuthUrl", Config::Get("baseUrl", "") + "/oauth");
    settings.appId = Config::Get("facebookAppId", "zentari-desktop");
    settings.graphUrl = Config::Get("facebookGraphUrl", Config::Get("baseUrl", "") + "/graph");
    return std::make_unique<OAuthFacebookKit>(std::move(settings));
}

void OAuthFacebookKit::Init(std::function<void(bool)> done, std::function<void(bool)> visibility) {
    // An empty handler leaves the one set earlier in place.
    if (visibility) visibility_ = std::move(visibility);
    initialized_ = !settings_.providerUrl.empty() && !settings_.graphUrl.empty();
    if (!initialized_) LogWarning(kTag, "no sign-in provider in the settings");
    if (done) done(initialized_);
}

// The provider sees only this hash when the page opens and the verifier itself when the code is
// exchanged, so it can tell that both requests come from the same client.
std::string OAuthFacebookKit::Challenge(const std::string& verifier) { return Base64Url(Sha256(verifier)); }

std::string OAuthFacebookKit::AuthorizeUrl(const std::string& state, const std::string& challenge,
                                           const std::vector<std::string>& permissions) const {
    std::string scope;
    // Scopes are joined by single spaces before encoding: "email" and "name" become "email name".
    for (const std::string& p : permissions) scope += (scope.empty() ? "" : " ") + p;
    return settings_.providerUrl + "/authorize?response_type=code&client_id=" + PercentEncode(settings_.appId) +
           "&redirect_uri=" + PercentEncode(RedirectUrl()) + "&scope=" + PercentEncode(scope) +
           "&state=" + PercentEncode(state) + "&code_challenge=" + PercentEncode(challenge) +
           "&code_challenge_method=S256";
}

std::string OAuthFacebookKit::GraphUrl(const std::string& query) const {
    // "me?,name": the object before "?", the fields after it (id always).
    const size_t question = query.find('?');
    const std::string object = query.substr(0, question);
    // Example: for "me?,name" the rest is ",name"; its empty first piece is skipped, then "name"
    // is appended, giving "id,name". An "id" in the query is skipped too, so it does not appear
    // twice.
    std::string fields = "id";
    if (question != std::string::npos) {
        std::string_view rest(query);
        rest.remove_prefix(question + 1);
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string field(rest.substr(0, comma));
            if (!field.empty() && field != "id") fields += "," + field;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return settings_.graphUrl + "/" + PercentEncode(object) + "?fields=" + PercentEncode(fields);
}

void OAuthFacebookKit::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                std::function<void(const FacebookLoginResult&)> done) {
    WebView* view = WebView::instance;
    // Fails before pending_ is looked at, so a refused call does not disturb a sign-in already
    // under way.
    if (!initialized_ || !view) {
        FacebookLoginResult failed;
        failed.error = view ? "the sign-in is not set up" : "no web view to sign in with";
        if (done) done(failed);
        return;
    }
    // A new sign-in replaces the old one, whose caller is told it was cancelled. pending_ is
    // emptied before that call because a moved-from std::function has no guaranteed state.
    if (pending_) {
        FacebookLoginResult superseded;
        superseded.cancelled = true;
        auto previous = std::move(pending_);
        pending_ = nullptr;
        previous(superseded);
    }
    pending_ = std::move(done);
    // Both values are new for each attempt, so a late answer to an earlier one fails the state
    // check.
    state_ = RandomText(24);
    verifier_ = RandomText(48);
    // The listeners are in place before Open, so no page report can be missed.
    view->SetPageFinishedListener(life_.Bind([this](const std::string& url) { OnPageFinished(url); }));
    view->SetClosedListener(life_.Bind([this](const std::string& error) {
        FacebookLoginResult result;
        // An empty error means that the player closed the view; a text means that the browser
        // failed.
        result.cancelled = error.empty();
        result.error = error;
        Finish(result);
    }));
    // Reports false while the sign-in page is up; Finish reports true again.
    if (visibility_) visibility_(false);
    view->Open(AuthorizeUrl(state_, Challenge(verifier_), permissions));
}

void OAuthFacebookKit::OnPageFinished(const std::string& finished) {
    // A copy: the view's own address goes when it closes.
    const std::string url = finished;
    // The view reports every finished page, the provider's own included; only the redirect address
    // is an answer.
    if (!pending_ || url.rfind(RedirectUrl(), 0) != 0) return;
    const std::string tail = url.substr(RedirectUrl().size());
    if (!tail.empty() && tail.front() != '?' && tail.front() != '#') return;  // another page under the same prefix
    LogInfo(kTag, "the provider answered the sign-in");
    if (WebView::instance) WebView::instance->Close();
    // Only the answer to our own request counts.
    if (QueryValue(url, "state") != state_) {
        LogWarning(kTag, "a sign-in answer with a state we did not send was refused");
        FacebookLoginResult refused;
        refused.error = "the sign-in answer did not match the request";
        return Finish(refused);
    }
    if (const std::string error = QueryValue(url, "error"); !error.empty()) {
        FacebookLoginResult result;
        // "access_denied" is the standard OAuth answer when the player declines, so it counts as
        // cancelled with no error text; other codes are passed on as errors.
        result.cancelled = error == "access_denied";
        if (!result.cancelled) result.error = error;
        return Finish(result);
    }
    const std::string code = QueryValue(url, "code");
    if (code.empty()) {
        FacebookLoginResult result;
        result.error = "the sign-in answer carried no code";
        return Finish(result);
    }
    LogInfo(kTag, "exchanging the sign-in code");
    ExchangeCode(code);
}

void OAuthFacebookKit::ExchangeCode(const std::string& code) {
    HttpClient* client = HttpClient::instance;
    if (!client) {
        FacebookLoginResult result;
        result.error = "no HTTP client";
        return Finish(result);
    }
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = settings_.providerUrl + "/token";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // OAuth requires the same redirect address here as in the authorize request. verifier_ is
    // still set at this point because Finish clears it only afterwards.
    request.body = "grant_type=authorization_code&code=" + PercentEncode(code) +
                   "&redirect_uri=" + PercentEncode(RedirectUrl()) + "&client_id=" + PercentEncode(settings_.appId) +
                   "&code_verifier=" + PercentEncode(verifier_);
    request.timeoutSeconds = 30;
    request.maxResponseBytes = 64 * 1024;
    client->Start(std::move(request), life_.Bind([this](const HttpResponse& response) {
        FacebookLoginResult result;
        // With exceptions turned off, a malformed body gives a discarded value, which fails the
        // is_object check below.
        const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        if (response.NetworkFailed() || response.status != 200 || !answer.is_object() ||
            !answer.contains("access_token") || !answer["access_token"].is_string()) {
            result.error = response.NetworkFailed() ? response.error
                                                    : "the provider refused the code (HTTP " + std::to_string(response.status) + ")";
            return Finish(result);
        }
        LogInfo(kTag, "signed in to the network");
        // Kept for GraphRequest. A later sign-in that fails leaves this token in place.
        accessToken_ = answer["access_token"].get<std::string>();
        result.accessToken = accessToken_;
        Finish(result);
    }));
}

void OAuthFacebookKit::Finish(FacebookLoginResult result) {
    if (WebView::instance) {
        WebView::instance->SetPageFinishedListener({});
        WebView::instance->SetClosedListener({});
    }
    state_.clear();
    verifier_.clear();
    if (visibility_) visibility_(true);
    // The callback is taken out and the attempt's fields are cleared before it runs, so it may
    // start a new sign-in at once without having the new state wiped.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (!result.error.empty()) LogInfo(kTag, "sign-in ended: ", result.error);
    else if (result.cancelled) LogInfo(kTag, "sign-in cancelled");
    if (done) done(result);
}

void OAuthFacebookKit::GraphRequest(const std::string& query, const std::string& method,
                                    std::function<void(const FacebookGraphResult&)> done) {
    HttpClient* client = HttpClient::instance;
    if (!client || accessToken_.empty()) {
        FacebookGraphResult result;
        // When both the token and the client are missing, the missing token is reported.
        result.error = accessToken_.empty() ? "not signed in" : "no HTTP client";
        if (done) done(result);
        return;
    }
    HttpRequest request;
    // Only the exact text "POST" selects a post; any other method is sent as a get.
    request.method = method == "POST" ? HttpMethod::Post : HttpMethod::Get;
    request.url = GraphUrl(query);
    request.headers.emplace_back("Authorization", "Bearer " + accessToken_);
    request.timeoutSeconds = 30;
    request.maxResponseBytes = 256 * 1024;
    // The callback moves into the handler, which needs nothing else from this object. The body is
    // passed on only for status 200; otherwise the result carries just an error text.
    client->Start(std::move(request), life_.Bind([done = std::move(done)](const HttpResponse& response) {
        if (!done) return;
        FacebookGraphResult result;
        if (response.NetworkFailed()) result.error = response.error;
        else if (response.status != 200) result.error = "HTTP " + std::to_string(response.status);
        else result.body = response.body;
        done(result);
    }));
}

}  // namespace zentari

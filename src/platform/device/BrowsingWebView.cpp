/*
 * Loads web pages through an HttpClient and keeps the current one parsed, so that its links can be
 * followed and its forms submitted. Open, FollowLink and SubmitForm build a request and pass it to
 * Navigate, which checks the address and hands it to Load; the answer arrives in OnLoaded, which
 * either loads the next hop of a redirect or stores the page and tells the listener. A nonzero
 * transfer_ means a load is under way: Navigate refuses a second one, while Open and Close abandon
 * it. A failed load keeps the previous page and leaves its reason in lastError_.
 */
#include "platform/device/BrowsingWebView.h"

#include <cctype>

#include "platform/Log.h"

namespace zentari {

namespace {
constexpr const char* kTag = "WebView";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char from
        // non-ASCII text can have.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool IsWebAddress(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// An empty part is found in any text, so without the first test an empty search in FollowLink
// would match whatever link comes first.
bool Contains(std::string_view text, std::string_view part) { return !part.empty() && text.find(part) != std::string_view::npos; }

// "scheme://host[:port]" of an absolute address.
std::string Origin(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    // Starts after the "://" so that its slashes are not taken for the path. With no path,
    // find_first_of gives npos and substr returns the whole address.
    const size_t path = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, path);
}

std::string WithoutFragment(std::string url) {
    if (const size_t hash = url.find('#'); hash != std::string::npos) url.erase(hash);
    return url;
}

// Removes "." and ".." segments of an absolute path.
std::string NormalisePath(const std::string& path) {
    std::vector<std::string> parts;
    // The path must begin with "/", which is skipped here. "/a/b/../c" becomes "/a/c", and ".." at
    // the root is dropped.
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            // A final ".." or "." names a directory, so an empty part is added to keep the closing
            // slash: "/a/b/.." becomes "/a/".
            if (slash == path.size()) parts.emplace_back();
        } else if (part == ".") {
            if (slash == path.size()) parts.emplace_back();
        } else {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}
}  // namespace

BrowsingWebView::BrowsingWebView(HttpClient* client) : client_(client) {}

BrowsingWebView::~BrowsingWebView() {
    if (transfer_ != 0) {
        // The pending callback captures this, so the transfer is given up before the view is gone.
        if (HttpClient* client = Client()) client->Abandon(transfer_);
    }
}

// Looked up at each use, so a view built without a client picks up whichever shared instance
// exists at that time.
HttpClient* BrowsingWebView::Client() const { return client_ ? client_ : HttpClient::instance; }

// Against a base path of "/a/b?x=1", "c" gives "/a/c", "?y=2" gives "/a/b?y=2", "/d" gives "/d",
// and "#top" gives the base unchanged. Fragments are dropped from every result.
std::string BrowsingWebView::ResolveUrl(const std::string& base, const std::string& reference) {
    std::string ref = reference;
    while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.front()))) ref.erase(ref.begin());
    while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.back()))) ref.pop_back();
    // A "://" counts as a scheme only before the first slash, question mark or hash, so a relative
    // reference that carries another address in its query stays relative.
    if (ref.find("://") != std::string::npos && ref.find("://") < ref.find_first_of("/?#")) return WithoutFragment(ref);
    const std::string cleanBase = WithoutFragment(base);
    if (ref.empty()) return cleanBase;
    if (ref[0] == '#') return cleanBase;
    const std::string origin = Origin(cleanBase);
    // Tested before the single slash, which would otherwise take the host for a path. Such a
    // reference borrows just the scheme of the base, colon included.
    if (ref.starts_with("//")) {
        const size_t scheme = cleanBase.find("://");
        return WithoutFragment(cleanBase.substr(0, scheme == std::string::npos ? 0 : scheme + 1) + ref);
    }
    std::string basePath = cleanBase.substr(origin.size());
    const size_t query = basePath.find('?');
    if (ref[0] == '?') return origin + (query == std::string::npos ? basePath : basePath.substr(0, query)) + WithoutFragment(ref);
    if (query != std::string::npos) basePath.erase(query);
    if (basePath.empty()) basePath = "/";
    std::string path;
    std::string rest = WithoutFragment(ref);
    std::string tail;
    // The query is set aside before the path is normalised, so dots and slashes inside it stay as
    // they are.
    if (const size_t q = rest.find('?'); q != std::string::npos) {
        tail = rest.substr(q);
        rest.erase(q);
    }
    if (rest.starts_with("/")) path = rest;
    else path = basePath.substr(0, basePath.rfind('/') + 1) + rest;
    return origin + NormalisePath(path) + tail;
}

std::string BrowsingWebView::FormEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    static constexpr char hex[] = "0123456789ABCDEF";
    auto encode = [](const std::string& text) {
        std::string out;
        // Works byte by byte, so a UTF-8 character becomes several escapes: "é" is written %C3%A9.
        // The pair q and "a b&c" comes out as q=a+b%26c.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
        return out;
    };
    std::string body;
    for (const auto& [name, value] : pairs) {
        if (!body.empty()) body += '&';
        body += encode(name) + "=" + encode(value);
    }
    return body;
}

void BrowsingWebView::Open(const std::string& url, std::optional<WebViewArea> area) {
    area_ = area;
    // Set before Navigate, which refuses while the view is closed. The old page stays in place
    // until the new one has loaded.
    open_ = true;
    // A new start address replaces whatever was loading.
    if (transfer_ != 0) {
        if (HttpClient* client = Client()) client->Abandon(transfer_);
        transfer_ = 0;
    }
    HttpRequest request;
    request.url = url;
    Navigate(std::move(request));
}

// Does not call the closed listener; PressBack does that itself. lastError_ and finishedUrls keep
// their contents.
void BrowsingWebView::Close() {
    if (transfer_ != 0) {
        if (HttpClient* client = Client()) client->Abandon(transfer_);
        transfer_ = 0;
    }
    open_ = false;
    currentUrl_.clear();
    currentBody_.clear();
    currentStatus_ = 0;
    page_ = HtmlPage();
}

bool BrowsingWebView::PressBack() {
    if (!open_) return false;
    Close();
    if (closedListener_) {
        // Called after Close, so the listener finds the view closed and may open it again. The
        // copy keeps the function alive if the listener replaces itself.
        auto listener = closedListener_;
        listener("");
    }
    return true;
}

bool BrowsingWebView::Navigate(HttpRequest request) {
    if (!open_ || transfer_ != 0) return false;
    if (!IsWebAddress(request.url)) {
        lastError_ = "Only http and https pages can be opened";
        LogWarning(kTag, lastError_, ": ", request.url);
        return false;
    }
    lastError_.clear();
    Load(std::move(request), 0);
    // Load leaves transfer_ at 0 when there is no client, which makes this false.
    return transfer_ != 0;
}

// The count is the number of redirects already followed, 0 for a fresh navigation.
void BrowsingWebView::Load(HttpRequest request, int redirects) {
    HttpClient* client = Client();
    if (!client) {
        lastError_ = "No HTTP client";
        LogWarning(kTag, lastError_);
        return;
    }
    request.followRedirects = false;  // each hop is seen, so its address is known
    request.timeoutSeconds = PAGE_TIME_OUT;
    // The original is moved into the client, yet OnLoaded still needs its address to resolve a
    // redirect and its method, body and headers to repeat it.
    HttpRequest copy = request;
    transfer_ = client->Start(std::move(request), [this, copy, redirects](const HttpResponse& response) {
        OnLoaded(copy, redirects, response);
    });
}

void BrowsingWebView::OnLoaded(HttpRequest request, int redirects, const HttpResponse& response) {
    // Cleared first, because a listener called below may follow a link or submit a form, and both
    // refuse while a transfer is set.
    transfer_ = 0;
    if (response.NetworkFailed()) {
        lastError_ = response.error;
        LogWarning(kTag, "page failed: ", request.url, ": ", response.error);
        return;
    }
    const int status = response.status;
    const std::string location = response.Header("location");
    // A 3xx answer without a Location is kept as an ordinary page, and so are error statuses such
    // as 404; the status is left in currentStatus_.
    if (status >= 300 && status < 400 && !location.empty()) {
        if (redirects >= MAX_REDIRECTS) {
            lastError_ = "Too many redirects";
            LogWarning(kTag, lastError_, ": ", request.url);
            return;
        }
        HttpRequest next;
        // Resolved against the address of this hop, not the one first asked for, since a relative
        // Location refers to the page that sent it.
        next.url = ResolveUrl(request.url, location);
        if (!IsWebAddress(next.url)) {
            lastError_ = "Redirect to an address that is not a web page";
            LogWarning(kTag, lastError_, ": ", next.url);
            return;
        }
        // 307 and 308 repeat the request as it was; the others continue with a plain GET.
        if (status == 307 || status == 308) {
            next.method = request.method;
            next.body = request.body;
            next.headers = request.headers;
        }
        Load(std::move(next), redirects + 1);
        return;
    }
    currentUrl_ = request.url;
    currentStatus_ = status;
    currentBody_ = response.body;
    page_ = HtmlPage::Parse(currentBody_);
    finishedUrls.push_back(currentUrl_);
    LogInfo(kTag, "finished ", status, " ", currentUrl_);
    if (listener_) {
        auto listener = listener_;  // the listener may close the view or replace itself
        listener(currentUrl_);
    }
}

bool BrowsingWebView::FollowLink(std::string_view what) {
    if (!open_ || transfer_ != 0) return false;
    for (const HtmlLink& link : page_.links) {
        // The first link in page order that passes one of the tests wins, so an early partial
        // match beats a later exact one. If Navigate then refuses its address, no other link is
        // tried.
        if (link.text == what || Contains(link.text, what) || Contains(link.href, what)) {
            HttpRequest request;
            request.url = ResolveUrl(currentUrl_, link.href);
            return Navigate(std::move(request));
        }
    }
    return false;
}

// With an empty button the first form is sent without a button pair; otherwise the first form that
// has a matching button is used, and false means there was none or that Navigate refused.
bool BrowsingWebView::SubmitForm(std::string_view button, const std::map<std::string, std::string>& values) {
    if (!open_ || transfer_ != 0) return false;
    for (const HtmlForm& form : page_.forms) {
        const HtmlButton* pressed = nullptr;
        if (!button.empty()) {
            for (const HtmlButton& b : form.buttons) {
                if (b.text == button || b.value == button || (!b.name.empty() && b.name == button)) {
                    pressed = &b;
                    break;
                }
            }
            if (!pressed) continue;
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        // Each given value replaces the first field of its name and is then used up; leftovers are
        // added at the end. Fields a=1 and a=2 with values a=9 and b=3 send a=9, a=2, b=3.
        std::map<std::string, std::string> pending = values;
        for (const HtmlFormField& field : form.fields) {
            auto it = pending.find(field.name);
            if (it != pending.end()) {
                pairs.emplace_back(field.name, it->second);
                pending.erase(it);
            } else {
                pairs.emplace_back(field.name, field.value);
            }
        }
        for (const auto& [name, value] : pending) pairs.emplace_back(name, value);
        // As in a browser, just the pressed button adds its pair, and only when it has a name.
        if (pressed && !pressed->name.empty()) pairs.emplace_back(pressed->name, pressed->value);

        HttpRequest request;
        const std::string action = ResolveUrl(currentUrl_, form.action);
        const std::string encoded = FormEncode(pairs);
        if (form.method == "post") {
            request.method = HttpMethod::Post;
            request.url = action;
            request.body = encoded;
            request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        } else {
            // A GET form replaces the query of its action: "/find?x=1" with q=a becomes
            // "/find?q=a". With nothing to send, the query is simply dropped.
            request.url = action.substr(0, action.find('?')) + (encoded.empty() ? "" : "?" + encoded);
        }
        return Navigate(std::move(request));
    }
    return false;
}

}  // namespace zentari

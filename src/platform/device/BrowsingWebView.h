#pragma once
// The headless host's web view: a small browser without a display. It loads pages over the app's
// HTTP client, follows redirects, reports the address of every page it finishes (as the real view
// does), and lets a test or a script press on the page: follow a link, or submit a form with one
// of its buttons. One navigation at a time; a press while a page loads does nothing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"
#include "platform/WebView.h"
#include "platform/device/HtmlPage.h"

namespace zentari {

class BrowsingWebView : public WebView {
public:
    static constexpr int MAX_REDIRECTS = 10;
    static constexpr float PAGE_TIME_OUT = 30;

    // Uses the given client, else HttpClient::instance when a page is loaded.
    explicit BrowsingWebView(HttpClient* client = nullptr);
    ~BrowsingWebView() override;

    void Open(const std::string& url, std::optional<WebViewArea> area = std::nullopt) override;
    void SetPageFinishedListener(PageFinished listener) override { listener_ = std::move(listener); }
    void SetClosedListener(Closed listener) override { closedListener_ = std::move(listener); }
    void Close() override;
    bool IsOpen() const override { return open_; }

    bool IsLoading() const { return transfer_ != 0; }
    // The page on show: its address after redirects, status, body and what it links to.
    const std::string& CurrentUrl() const { return currentUrl_; }
    int CurrentStatus() const { return currentStatus_; }
    const std::string& CurrentBody() const { return currentBody_; }
    const HtmlPage& CurrentPage() const { return page_; }
    // Why the last navigation failed ("" when it did not).
    const std::string& LastError() const { return lastError_; }
    const std::optional<WebViewArea>& Area() const { return area_; }

    // Follows the first link whose text or address contains `what`. False when there is none,
    // the view is closed or a page is loading.
    bool FollowLink(std::string_view what);
    // Submits the first form with a button whose text, value or name is `button` (that button's
    // name and value go with it); `values` set or add fields. With button "" the first form is
    // submitted without a button. False as for FollowLink.
    bool SubmitForm(std::string_view button, const std::map<std::string, std::string>& values = {});
    // The player leaves the open view with the back key; false when it was closed.
    bool PressBack();

    // Every finished page's address, in order, since the view was made.
    std::vector<std::string> finishedUrls;

    // An address relative to the page's address ("/a", "b?c", "//host/d", "https://e/").
    static std::string ResolveUrl(const std::string& base, const std::string& reference);
    // application/x-www-form-urlencoded text of the pairs.
    static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& pairs);

private:
    bool Navigate(HttpRequest request);
    void Load(HttpRequest request, int redirects);
    void OnLoaded(HttpRequest request, int redirects, const HttpResponse& response);
    HttpClient* Client() const;

    HttpClient* client_;
    PageFinished listener_;
    Closed closedListener_;
    bool open_ = false;
    std::optional<WebViewArea> area_;
    HttpRequestId transfer_ = 0;
    std::string currentUrl_;
    int currentStatus_ = 0;
    std::string currentBody_;
    HtmlPage page_;
    std::string lastError_;
};

}  // namespace zentari

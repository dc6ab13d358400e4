// The request pipeline on the headless clock against a scripted HTTP client.
#include "backend/WebServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backend/GameUrls.h"
#include "platform/Component.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/Reachability.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// What one run of the callback received, in the order of its parameters; the size of calls_
// therefore tells how often a request was answered.
struct Call {
    RequestType type;
    std::string answer;
    bool isShowErrorMessage;
    std::string errorText;
};

class WebServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is static and outlives a fixture, so work left by one test would otherwise run
        // in the next.
        MainThreadQueue::Clear();
        // Makes the network count as present whatever the machine's real state; the tests for a
        // missing network switch this to false.
        reachability_.SetOverride(true);
    }
    void TearDown() override { MainThreadQueue::Clear(); }

    WebServices::Callback Record() {
        return [this](RequestType type, const std::string& answer, bool show, const std::string& error) {
            calls_.push_back({type, answer, show, error});
        };
    }
    void Send(RequestType type, const std::string& body = "{}", bool show = true, bool retry = true) {
        web_.SendRequest(type, body, show, retry, Record());
    }
    // Advances the virtual clock to `seconds` after the start of the test.
    void AdvanceTo(double seconds) {
        // The target is a time since the start of the test, not a step. Frames run directly
        // through host_ are not counted in elapsed_, so the real virtual time can be slightly
        // ahead of it.
        const double now = elapsed_;
        if (seconds > now) host_.Advance(seconds - now);
        elapsed_ = seconds;
    }

    HeadlessHost host_;
    Reachability reachability_;
    ScriptedHttpClient http_;
    // Holds a pointer to http_, so it must stay declared after it: members are destroyed in
    // reverse order, and the pipeline still abandons open transfers when it ends.
    WebServices web_{&http_};
    std::vector<Call> calls_;
    double elapsed_ = 0;
};

TEST_F(WebServicesTest, InstanceIsTheLiveObject) {
    EXPECT_EQ(WebServices::instance, &web_);
    {
        WebServices other(&http_);
        EXPECT_EQ(WebServices::instance, &other);
    }
    // The end of the newer pipeline clears the pointer; it does not go back to web_, although web_
    // is still alive.
    EXPECT_EQ(WebServices::instance, nullptr);
}

TEST_F(WebServicesTest, PostsTheBodyToTheKindsAddressWithOneJsonHeader) {
    Send(RequestType::Login, R"({"mobileNo":"9000000001"})");
    ASSERT_EQ(http_.sent().size(), 1u);
    const HttpRequest& request = http_.Last()->request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    // The address table is indexed by the numeric value of the request type, so the table and the
    // enum must keep the same order.
    EXPECT_EQ(request.url, GAME_URLS()[static_cast<size_t>(RequestType::Login)]);
    EXPECT_EQ(request.body, R"({"mobileNo":"9000000001"})");
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "Content-Type");
    EXPECT_EQ(request.headers[0].second, "application/json");
    // Redirects are left unfollowed, so a 302 comes back as an answer of its own, as the outcome
    // table further down expects.
    EXPECT_FALSE(request.followRedirects);
}

// The empty body alone selects GET; SendRequest has no parameter for the method.
TEST_F(WebServicesTest, EmptyTextIsSentAsGetWithTheSameHeader) {
    Send(RequestType::GetMaintenance, "");
    ASSERT_EQ(http_.sent().size(), 1u);
    EXPECT_EQ(http_.Last()->request.method, HttpMethod::Get);
    EXPECT_EQ(http_.Last()->request.body, "");
    ASSERT_EQ(http_.Last()->request.headers.size(), 1u);
}

TEST_F(WebServicesTest, NonAsciiTextTravelsAsJsonEscapesAndReadsBackUnchanged) {
    const std::string body = "{\"userName\":\"Zo\xC3\xAB \xE0\xA4\xA8 \xF0\x9F\x98\x80\"}";
    Send(RequestType::UpdateProfile, body);
    ASSERT_EQ(http_.sent().size(), 1u);
    const std::string& sent = http_.Last()->request.body;
    EXPECT_EQ(sent, R"({"userName":"Zo\u00eb \u0928 \ud83d\ude00"})");
    for (unsigned char c : sent) EXPECT_LT(c, 0x80u);
    auto parsed = ParseJson(sent);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["userName"].get<std::string>(), "Zo\xC3\xAB \xE0\xA4\xA8 \xF0\x9F\x98\x80");
}

struct AnswerOutcomeCase {
    const char* name;
    std::optional<int> status;  // none: network failure
    std::string body;
    std::string answer;
    std::string errorText;
};

// From 400 up the body is dropped and the status line becomes the error text; below that the body
// is passed on, even for a 302. A status without a known phrase, such as 599, is reported as the
// bare number.
const AnswerOutcomeCase kAnswerOutcomeCases[] = {
    {"ok", 200, R"({"status":1})", R"({"status":1})", ""},
    {"empty", 200, "", "", ""},
    {"no content", 204, "", "", ""},
    {"redirect is an answer", 302, "moved", "moved", ""},
    {"not found", 404, "<html>gone</html>", "", "404 Not Found"},
    {"bad request", 400, "details", "", "400 Bad Request"},
    {"server error", 500, "trace", "", "500 Internal Server Error"},
    {"unknown status", 599, "x", "", "599"},
    {"network", std::nullopt, "", "", "Couldn't connect to server"},
};

class AnswerOutcomeTest : public WebServicesTest, public ::testing::WithParamInterface<AnswerOutcomeCase> {};

TEST_P(AnswerOutcomeTest, AnswerOutcomesReachTheCallbackOnce) {
    const AnswerOutcomeCase& c = GetParam();
    const size_t before = http_.sent().size();
    Send(RequestType::GetRoomDetails);
    ASSERT_EQ(http_.sent().size(), before + 1);
    const HttpRequestId id = http_.Last()->id;
    if (c.status) {
        ASSERT_TRUE(http_.Reply(id, *c.status, c.body));
    } else {
        ASSERT_TRUE(http_.Fail(id, "Couldn't connect to server"));
    }
    // The scripted reply only hands over the answer; the callback is checked after a frame has
    // run.
    host_.StepFrame();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].type, RequestType::GetRoomDetails);
    EXPECT_EQ(calls_[0].answer, c.answer);
    EXPECT_EQ(calls_[0].errorText, c.errorText);
    EXPECT_TRUE(calls_[0].isShowErrorMessage);
    // Only time-outs are retried.
    host_.Advance(25);
    // 25 seconds is longer than two Login-style attempts of 10 seconds each, so a retry or a
    // time-out left running would have shown by now.
    EXPECT_EQ(http_.sent().size(), before + 1);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(web_.PendingRequests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AnswerOutcomeTest, ::testing::ValuesIn(kAnswerOutcomeCases), CaseName());

struct SilentServerCase {
    const char* name;
    RequestType type;
    bool retry;
    size_t attempts;
    double failAt;
};

// failAt is the number of attempts times the time limit of the kind: 2 x 10 = 20 seconds for Login
// and 2 x 200 = 400 for GetKycDetails.
const SilentServerCase kSilentServerCases[] = {
    {"Login with retry", RequestType::Login, true, 2, 20},
    {"Login without retry", RequestType::Login, false, 1, 10},
    {"GetKycDetails with retry", RequestType::GetKycDetails, true, 2, 400},
    {"SetKycDetails without retry", RequestType::SetKycDetails, false, 1, 200},
};

class SilentServerTest : public WebServicesTest, public ::testing::WithParamInterface<SilentServerCase> {};

TEST_P(SilentServerTest, SilentServerGivesServerNotReachableAfterEveryAttemptTimedOut) {
    const SilentServerCase& c = GetParam();
    const size_t before = http_.sent().size();
    const double start = elapsed_;
    // Sent without wanting errors shown: the failure is reported all the same.
    Send(c.type, "{}", false, c.retry);
    AdvanceTo(start + c.failAt - 0.1);
    EXPECT_TRUE(calls_.empty());
    // Just before the failure the last attempt is already out: Login with retry sends at 0 and 10
    // seconds and gives up at 20, so at 19.9 there are two requests and still no callback.
    EXPECT_EQ(http_.sent().size() - before, c.attempts);
    AdvanceTo(start + c.failAt + 0.1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].errorText, "Server not reachable");
    EXPECT_EQ(calls_[0].answer, "");
    // The caller's wish is handed back unchanged with the error; it does not suppress the callback
    // after a time-out.
    EXPECT_FALSE(calls_[0].isShowErrorMessage);
    EXPECT_EQ(http_.InFlight(), 0u);  // every attempt was abandoned
    // For Login with retry this is 41 seconds, long enough for a further attempt to start and time
    // out if there were one.
    AdvanceTo(start + 2 * c.failAt + 1);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(http_.sent().size() - before, c.attempts);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SilentServerTest, ::testing::ValuesIn(kSilentServerCases), CaseName());

TEST_F(WebServicesTest, SecondAttemptStartsOnlyWhenTheFirstTimesOut) {
    Send(RequestType::Login);
    AdvanceTo(9.9);
    ASSERT_EQ(http_.sent().size(), 1u);
    EXPECT_TRUE(http_.sent()[0].open);
    AdvanceTo(10.1);
    ASSERT_EQ(http_.sent().size(), 2u);
    EXPECT_TRUE(http_.sent()[0].abandoned);
    EXPECT_TRUE(http_.sent()[1].open);
    // The retry repeats the body exactly, so the server can receive the same request twice.
    EXPECT_EQ(http_.sent()[1].request.body, http_.sent()[0].request.body);
}

TEST_F(WebServicesTest, LateAnswerOfAnAbandonedAttemptIsIgnored) {
    http_.SetDeliverAbandoned(true);  // as if the client could not cancel the transfer
    Send(RequestType::Login);
    AdvanceTo(10.1);
    ASSERT_EQ(http_.sent().size(), 2u);
    // Reply succeeds on the abandoned transfer only because delivery was switched on above, so
    // here the pipeline itself has to reject the answer.
    ASSERT_TRUE(http_.Reply(http_.sent()[0].id, 200, "first"));
    host_.StepFrame();
    // The late answer must neither reach the callback nor end the request, because the second
    // attempt is still waiting for its own.
    EXPECT_TRUE(calls_.empty());
    ASSERT_TRUE(http_.Reply(http_.sent()[1].id, 200, "second"));
    host_.StepFrame();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].answer, "second");
    AdvanceTo(40);
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(WebServicesTest, AnswerAfterTheFinalTimeOutIsIgnored) {
    http_.SetDeliverAbandoned(true);
    Send(RequestType::Login, "{}", true, false);
    AdvanceTo(10.1);
    ASSERT_EQ(calls_.size(), 1u);
    // The time-out has already been reported as the outcome; passing this answer on would call the
    // callback a second time.
    http_.Reply(http_.sent()[0].id, 200, "too late");
    host_.StepFrame();
    EXPECT_EQ(calls_.size(), 1u);
}

// The two requests differ in the show flag: without a network only the one that wants errors shown
// is called back, after about two seconds. A caller that passes false must not wait for an answer
// here, unlike after a time-out, which is reported either way.
TEST_F(WebServicesTest, NoNetworkReportsAfterTheRecheckDelayWithoutContactingTheServer) {
    reachability_.SetOverride(false);
    Send(RequestType::Login, "{}", true);
    Send(RequestType::GetplayerProgressData, "{}", false);
    AdvanceTo(1.9);
    EXPECT_TRUE(calls_.empty());
    AdvanceTo(2.1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].type, RequestType::Login);
    EXPECT_EQ(calls_[0].errorText, "Internet Connection not available.");
    EXPECT_TRUE(calls_[0].isShowErrorMessage);
    AdvanceTo(60);
    EXPECT_EQ(calls_.size(), 1u);  // not retried, and the silent one never calls back
    EXPECT_TRUE(http_.sent().empty());
    // The silent request is gone as well, although its callback never ran.
    EXPECT_EQ(web_.PendingRequests(), 0u);
}

TEST_F(WebServicesTest, RequestWithoutCallbackStillRunsToItsEnd) {
    web_.SendRequest(RequestType::UpdatePlayerProgressData, "{}");
    ASSERT_EQ(http_.sent().size(), 1u);
    http_.Reply(http_.Last()->id, 200, "{}");
    host_.StepFrame();
    EXPECT_EQ(web_.PendingRequests(), 0u);
}

TEST_F(WebServicesTest, CallbackMaySendTheNextRequest) {
    web_.SendRequest(RequestType::Login, "{}", true, true,
                     [this](RequestType, const std::string&, bool, const std::string&) {
                         // Sent from inside the pipeline's own callback, so the pipeline has to
                         // cope with a new pending request while it is still finishing the old
                         // one. The outer callback records nothing, which leaves only the second
                         // answer in calls_.
                         Send(RequestType::GetplayerProgressData);
                     });
    http_.Reply(http_.Last()->id, 200, "{}");
    host_.StepFrame();
    ASSERT_EQ(http_.sent().size(), 2u);
    http_.Reply(http_.Last()->id, 200, "progress");
    host_.StepFrame();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].type, RequestType::GetplayerProgressData);
    EXPECT_EQ(calls_[0].answer, "progress");
}

TEST_F(WebServicesTest, RequestsSharingAnAddressAreToldApartByKind) {
    Send(RequestType::Registration);
    Send(RequestType::OTP_Login);
    ASSERT_EQ(http_.sent().size(), 2u);
    EXPECT_EQ(http_.sent()[0].request.url, http_.sent()[1].request.url);
    // Answered in reverse order: matching by address or by order of sending would swap the two
    // answers.
    http_.Reply(http_.sent()[1].id, 200, "otp");
    http_.Reply(http_.sent()[0].id, 200, "registration");
    host_.StepFrame();
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].type, RequestType::OTP_Login);
    EXPECT_EQ(calls_[0].answer, "otp");
    EXPECT_EQ(calls_[1].type, RequestType::Registration);
    EXPECT_EQ(calls_[1].answer, "registration");
}

TEST_F(WebServicesTest, DestroyedPipelineCallsNothingBack) {
    {
        WebServices short_lived(&http_);
        short_lived.SendRequest(RequestType::Login, "{}", true, true, Record());
        // The answer is accepted while the pipeline lives, but no frame runs before it is
        // destroyed, so the delivery still waiting must find nobody to call.
        http_.Reply(http_.Last()->id, 200, "{}");  // answer already on its way
        EXPECT_EQ(WebServices::instance, &short_lived);
    }
    // Also runs past the 10 and 20 second time-outs, whose timers must have ended with the
    // pipeline.
    host_.Advance(30);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(WebServicesTest, LoopbackPaymentAddressIsUsedOverPlainHttp) {
    // The local payment server is on loopback, so its plain http address is accepted.
    Send(RequestType::GetKycDetails);
    ASSERT_EQ(http_.sent().size(), 1u);
    EXPECT_EQ(http_.Last()->request.url, GAME_URLS()[static_cast<size_t>(RequestType::GetKycDetails)]);
}

// Pictures.

// The bytes of a PNG picture of that size.
std::string PngBytes(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    // Four bytes for each pixel, all of the same value; the tests look at the size of the picture,
    // not at its contents.
    image.rgba.assign(static_cast<size_t>(width * height * 4), 0x7f);
    auto bytes = EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

class DownloadImageTest : public WebServicesTest {
protected:
    void Download(const std::string& url, const std::string& name) {
        web_.DownloadImage(url, name, [this](ImagePtr picture, const std::string& label) {
            pictures_.push_back({std::move(picture), label});
        });
    }
    std::vector<std::pair<ImagePtr, std::string>> pictures_;
};

TEST_F(DownloadImageTest, PngAnswerBecomesAPictureOfItsOwnSize) {
    Download("http://127.0.0.1:3015/pic.png", "facebook");
    ASSERT_EQ(http_.sent().size(), 1u);
    const HttpRequest& request = http_.Last()->request;
    EXPECT_EQ(request.method, HttpMethod::Get);
    EXPECT_TRUE(request.headers.empty());
    // Width and height differ, so swapping them would be noticed.
    const std::string png = PngBytes(5, 3);
    ASSERT_FALSE(png.empty());
    http_.Reply(http_.Last()->id, 200, png);
    host_.StepFrame();
    ASSERT_EQ(pictures_.size(), 1u);
    ASSERT_TRUE(pictures_[0].first);
    EXPECT_EQ(pictures_[0].first->width, 5);
    EXPECT_EQ(pictures_[0].first->height, 3);
    EXPECT_EQ(pictures_[0].second, "facebook");
}

struct NotAPictureCase {
    const char* name;
    int status;
    std::string body;
    bool fail;
    size_t size = 0;  // set: a body of that many bytes instead
};

// Must stay above the table: objects of one file are initialised from top to bottom, and the rows
// below copy and cut this text.
const std::string kSmallPng = PngBytes(2, 2);
const NotAPictureCase kNotAPictureCases[] = {
    {"garbage", 200, "\x89PNG not really", false},
    {"html", 200, "<html></html>", false},
    {"empty", 200, "", false},
    {"truncated png", 200, kSmallPng.substr(0, kSmallPng.size() / 2), false},
    {"error status with a picture", 404, kSmallPng, false},
    {"network failure", 0, "", true},
    {"oversized", 200, "", false, WebServices::MAX_IMAGE_BYTES + 1},
};

class NotAPictureTest : public DownloadImageTest, public ::testing::WithParamInterface<NotAPictureCase> {};

TEST_P(NotAPictureTest, AnythingButAPictureGivesNoPicture) {
    // With an empty PNG the truncated and 404 rows would only repeat the "empty" case and prove
    // nothing.
    ASSERT_FALSE(kSmallPng.empty());
    const NotAPictureCase& c = GetParam();
    Download("http://127.0.0.1:3015/doc.jpg", "document");
    // The limit is handed to the HTTP client with the request; the "oversized" row then answers
    // with one byte more than it allows.
    ASSERT_EQ(http_.Last()->request.maxResponseBytes, WebServices::MAX_IMAGE_BYTES);
    if (c.fail) {
        http_.Fail(http_.Last()->id, "Connection reset");
    } else {
        http_.Reply(http_.Last()->id, c.status, c.size ? std::string(c.size, 'x') : c.body);
    }
    host_.StepFrame();
    // A failed download still calls back exactly once, with an empty picture and the label, so the
    // caller can tell which one failed.
    ASSERT_EQ(pictures_.size(), 1u);
    EXPECT_FALSE(pictures_[0].first);
    EXPECT_EQ(pictures_[0].second, "document");
}

INSTANTIATE_TEST_SUITE_P(Answers, NotAPictureTest, ::testing::ValuesIn(kNotAPictureCases), CaseName());

TEST_F(DownloadImageTest, NoNetworkCallsBackAtOnceWithoutAPicture) {
    reachability_.SetOverride(false);
    Download("http://127.0.0.1:3015/pic.png", "facebook");
    // No frame has run: unlike SendRequest, a download does not wait for a second look at the
    // network before it reports.
    ASSERT_EQ(pictures_.size(), 1u);
    EXPECT_FALSE(pictures_[0].first);
    EXPECT_EQ(pictures_[0].second, "facebook");
    EXPECT_TRUE(http_.sent().empty());
}

// The same address and label are neither merged with a download still running nor served from a
// store.
TEST_F(DownloadImageTest, EveryCallDownloadsAgain) {
    Download("http://127.0.0.1:3015/pic.png", "facebook");
    Download("http://127.0.0.1:3015/pic.png", "facebook");
    EXPECT_EQ(http_.sent().size(), 2u);
}

}  // namespace
}  // namespace zentari

namespace zentari {
namespace {

// A screen that asks: its requests end with it.
class Asker : public Component {};

TEST_F(WebServicesTest, OwnersEndAbandonsTheTransferAndDropsTheCallback) {
    Node root("root");
    Asker& owner = root.CreateChild("screen").AddComponent<Asker>();
    web_.SendRequest(owner, RequestType::GetRoomDetails, "{}", true, true, Record());
    ASSERT_EQ(http_.sent().size(), 1u);
    // Kept because the transfer is looked up again after the owner has gone; owner itself must not
    // be used after the frame that destroys it.
    const HttpRequestId id = http_.Last()->id;
    root.Child(0)->Destroy();
    host_.StepFrame();  // the screen goes at the end of the frame
    EXPECT_TRUE(http_.Find(id)->abandoned);
    EXPECT_EQ(web_.PendingRequests(), 0u);
    // False because the abandoned transfer takes no answer; delivery of abandoned transfers is off
    // by default in the scripted client.
    EXPECT_FALSE(http_.Reply(id, 200, R"({"status":1})"));
    host_.Advance(25);  // no time-out, no retry
    EXPECT_EQ(http_.sent().size(), 1u);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(WebServicesTest, OwnedRequestAnswersLikeAnyOtherWhileTheOwnerLives) {
    Node root("root");
    Asker& owner = root.CreateChild("screen").AddComponent<Asker>();
    web_.SendRequest(owner, RequestType::GetRoomDetails, "{}", false, true, Record());
    ASSERT_TRUE(http_.Reply(http_.Last()->id, 200, "done"));
    host_.StepFrame();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].answer, "done");
    EXPECT_FALSE(calls_[0].isShowErrorMessage);
}

TEST_F(DownloadImageTest, OwnersEndAbandonsThePictureTransferAndDropsTheCallback) {
    http_.SetDeliverAbandoned(true);  // even a client that cannot cancel must not reach the owner
    Node root("root");
    Asker& owner = root.CreateChild("screen").AddComponent<Asker>();
    web_.DownloadImage(owner, "http://127.0.0.1:3015/doc.jpg", "document",
                       [this](ImagePtr picture, const std::string& label) { pictures_.push_back({picture, label}); });
    ASSERT_EQ(http_.sent().size(), 1u);
    const HttpRequestId id = http_.Last()->id;
    EXPECT_EQ(web_.PendingDownloads(), 1u);
    root.Child(0)->Destroy();
    host_.StepFrame();  // the screen goes at the end of the frame
    EXPECT_TRUE(http_.Find(id)->abandoned);
    EXPECT_EQ(web_.PendingDownloads(), 0u);
    // Here the client does deliver the picture, so it is the pipeline that must drop it instead of
    // calling back for a screen that no longer exists.
    http_.Reply(id, 200, PngBytes(2, 2));
    host_.StepFrame();
    EXPECT_TRUE(pictures_.empty());
}

TEST_F(DownloadImageTest, OwnedDownloadArrivesWhileTheOwnerLives) {
    Node root("root");
    Asker& owner = root.CreateChild("screen").AddComponent<Asker>();
    web_.DownloadImage(owner, "http://127.0.0.1:3015/pic.png", "facebook",
                       [this](ImagePtr picture, const std::string& label) { pictures_.push_back({picture, label}); });
    ASSERT_TRUE(http_.Reply(http_.Last()->id, 200, PngBytes(4, 4)));
    host_.StepFrame();
    ASSERT_EQ(pictures_.size(), 1u);
    ASSERT_TRUE(pictures_[0].first);
    EXPECT_EQ(pictures_[0].first->width, 4);
    EXPECT_EQ(web_.PendingDownloads(), 0u);
    root.Child(0)->Destroy();
    host_.StepFrame();  // nothing left to abandon
    // The finished download is no longer tied to its owner, so the owner's end must not mark the
    // completed transfer as abandoned.
    EXPECT_FALSE(http_.Last()->abandoned);
}

TEST_F(DownloadImageTest, DestroyedPipelineAbandonsItsPictureTransfers) {
    {
        WebServices other(&http_);
        other.DownloadImage("http://127.0.0.1:3015/pic.png", "facebook",
                            [this](ImagePtr picture, const std::string& label) { pictures_.push_back({picture, label}); });
    }
    // The transfer was still open when the block ended, so it is the pipeline's destruction that
    // gives it up, without calling back.
    EXPECT_TRUE(http_.Last()->abandoned);
    EXPECT_EQ(http_.InFlight(), 0u);
    EXPECT_TRUE(pictures_.empty());
}

// A routine that asks and waits in one line.
class Waiter : public Component {
public:
    std::optional<WebAnswer> got;
    Routine Ask() {
        // The component passes itself as the owner, and the routine stays suspended here until the
        // answer is in; got is empty until then.
        got = co_await WebServices::instance->Request(*this, RequestType::Login, R"({"a":1})");
    }
};

TEST_F(WebServicesTest, RoutineAwaitsTheAnswerInOneLine) {
    Node root("root");
    Waiter& waiter = root.CreateChild("w").AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Ask());
    host_.StepFrame();
    EXPECT_FALSE(waiter.got);
    ASSERT_TRUE(http_.Reply(http_.Last()->id, 500, "x"));
    host_.StepFrame();
    // Two frames are allowed between the reply and the routine having stored its result.
    host_.StepFrame();
    ASSERT_TRUE(waiter.got);
    EXPECT_EQ(waiter.got->requestCode, RequestType::Login);
    // A failed request resumes the routine in the normal way, with the failure as text in the
    // answer, so code after the await has to check errorText.
    EXPECT_EQ(waiter.got->errorText, "500 Internal Server Error");
}

}  // namespace
}  // namespace zentari

namespace zentari {
namespace {

// A request that moves money is sent once: after its time-out the server may already have done it.
struct MoneyKindCase {
    const char* name;
    RequestType type;
};

// Has to list every kind for which MovesMoney is true: the count at the end of the file is
// compared with the length of this table.
const MoneyKindCase kMoneyKindCases[] = {
    {"WithdrawBank", RequestType::WithdrawBank},
    {"WithdrawPaytm", RequestType::WithdrawPaytm},
    {"PurchaseItem", RequestType::PurchaseItem},
    {"facebook reward", RequestType::updatefacebooklikes},
    {"twitter reward", RequestType::updatetwitterlikes},
    {"youtube reward", RequestType::updateyoutubeview},
};

class MoneyKindTest : public WebServicesTest, public ::testing::WithParamInterface<MoneyKindCase> {};

TEST_P(MoneyKindTest, IsNeverResentAfterItsTimeOut) {
    const MoneyKindCase& c = GetParam();
    http_.SetDeliverAbandoned(true);  // the server did the work and answers late
    EXPECT_TRUE(MovesMoney(c.type));
    // Retry is asked for on purpose: for these kinds the pipeline must ignore it and stop after
    // the first attempt.
    Send(c.type, "{}", true, true);
    AdvanceTo(10.1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].errorText, "Server not reachable");
    // The late success is not passed on. The caller has already been told "Server not reachable",
    // so for a money request that text means the outcome is unknown, not that nothing happened.
    http_.Reply(http_.sent()[0].id, 200, R"({"status":1,"success":1})");
    AdvanceTo(40);
    EXPECT_EQ(http_.sent().size(), 1u) << "one attempt only";
    EXPECT_EQ(calls_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MoneyKindTest, ::testing::ValuesIn(kMoneyKindCases), CaseName());

TEST(MoneyKinds, NothingElseMovesMoney) {
    int kinds = 0;
    // The cases above show that each listed kind moves money, so an equal total leaves no room for
    // an unlisted one. A new money kind fails here until it is added to the table.
    for (int i = 0; i < REQUEST_TYPE_COUNT; ++i) kinds += MovesMoney(static_cast<RequestType>(i)) ? 1 : 0;
    EXPECT_EQ(kinds, static_cast<int>(std::size(kMoneyKindCases)));
}

}  // namespace
}  // namespace zentari

/*
 * Runs the HTTP helpers against a loopback server that the tests script to redirect, fail, stall,
 * trickle or stay silent. The transfers report failure by returning false, the size query by
 * returning -1.0. Beyond the result, the download tests look at what is left on disk: a complete
 * file or the earlier one, with no partial file beside it. Requests into a buffer are checked for
 * where the text is cut. Certificates and time limits are set through free functions and not per
 * request, so they hold for the requests that follow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/CurlHandle.h"
#include "common/RemoteSize.h"
#include "launcher/net/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        server_.Mirror().Write("files/data.bin", data_);
    }
    // These settings live outside the fixture, so without the reset the limits set by one test
    // would carry over into the next one in the same process.
    void TearDown() override {
        SetTrustedCertificates("");
        SetRequestTimeLimits({});
    }

    std::string Url(const std::string& path) const { return "http://" + server_.HttpHost() + path; }

    LoopbackServer server_;
    TempFolder local_;
    // 70,003 bytes with a tail that differs from the rest: comparing the whole text notices a lost
    // end, while a request cut early sees only the letter d.
    std::string data_ = std::string(70000, 'd') + "end";
    // Long enough that only what a test sets up can end the request.
    static constexpr std::chrono::hours kNoTotalLimit{1};
    // 1,048,576 bytes, well above the 70,003 of the test file, so that the size limit is not what
    // ends a transfer.
    static constexpr TransferLimit kRoomy{1 << 20, kNoTotalLimit};
};

TEST_F(HttpTransferTest, QueryRemoteSize) {
    server_.Mirror().Write("files/chunked.bin", "abc");
    server_.SendNoContentLength("/files/chunked.bin");
    server_.SendErrorStatus("/files/error.bin", 500, "<html>oops</html>");
    server_.SendRedirect("/files/moved.bin", "/files/data.bin", "<html>moved</html>");
    server_.SendRedirect("/files/nowhere.bin", "", "<html>moved</html>");
    server_.SendRedirect("/files/loop.bin", "/files/loop.bin", "<html>around</html>");
    // Error pages and redirects have bodies with lengths of their own, which must not be passed
    // off as the size of the file. A size is known only if the final answer succeeds and announces
    // one: chunked.bin exists, but without a Content-Length it gives -1.0.
    const std::vector<std::pair<std::string, double>> cases = {
        {Url("/files/data.bin"), double(data_.size())},
        {Url("/files/moved.bin"), double(data_.size())},
        {Url("/files/chunked.bin"), -1.0},
        {Url("/files/missing.bin"), -1.0},
        {Url("/files/error.bin"), -1.0},
        {Url("/files/nowhere.bin"), -1.0},
        {Url("/files/loop.bin"), -1.0},
        {"http://127.0.0.1:1/x", -1.0},
        {"file:///etc/passwd", -1.0},
    };
    for (const auto& [url, size] : cases) {
        EXPECT_EQ(QueryRemoteSize(url), size) << url;
    }
}

TEST_F(HttpTransferTest, GetsFollowRedirectsAndTakeOnlyTheFinalAnswer) {
    server_.SendRedirect("/files/moved.bin", "/files/data.bin", "<html>moved</html>");
    server_.SendRedirect("/files/nowhere.bin", "", "<html>moved</html>");
    server_.SendRedirect("/files/loop.bin", "/files/loop.bin", "<html>around</html>");
    // Following a redirect must not lead from HTTP to a file on the local machine.
    server_.SendRedirect("/files/local.bin", "file:///etc/hostname", "<html>moved</html>");
    const std::string target = local_.Path() + "data.bin";
    for (const std::string path : {"/files/nowhere.bin", "/files/loop.bin", "/files/local.bin"}) {
        std::string text = "untouched";
        EXPECT_FALSE(DownloadToFile(target, Url(path), kRoomy)) << path;
        EXPECT_FALSE(FetchToBuffer(text, 1 << 20, Url(path), kNoTotalLimit)) << path;
    }
    // Has to be checked before the successful download below creates the file.
    EXPECT_FALSE(platform::PathExists(target));
    std::string text;
    ASSERT_TRUE(DownloadToFile(target, Url("/files/moved.bin"), kRoomy));
    ASSERT_TRUE(FetchToBuffer(text, 1 << 20, Url("/files/moved.bin"), kNoTotalLimit));
    EXPECT_EQ(platform::ReadFile(target), data_);
    EXPECT_EQ(text, data_);
    EXPECT_EQ(platform::ListFolder(local_.Path()), std::vector<std::string>{"data.bin"});
}

TEST_F(HttpTransferTest, RequestsToASilentServerEnd) {
    server_.NeverAnswer("/files/silent.bin");
    server_.NeverAnswer("/authenticate");
    server_.NeverAnswer("/wapstat.php");
    const std::string silent = Url("/files/silent.bin");
    std::string text;

    // The login and the pings have a limit of their own, and a size query ends on cancel,
    // long before the silence limit.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    EXPECT_FALSE(PostJson(text, 4096, "{}", "https://" + server_.HttpsHost() + "/authenticate",
                          std::chrono::milliseconds(500)));
    EXPECT_FALSE(GetWithReferer(text, 2048, Url("/wapstat.php?siteid=1"), "http://client.test",
                                std::chrono::milliseconds(500)));
    EXPECT_FALSE(FetchToBuffer(text, 256, silent, std::chrono::milliseconds(500)));
    std::atomic<int> cancel{0};
    bool requested = false;
    // The flag is set once WaitForRequests returns, so the query is cancelled while it waits for
    // an answer and not before it starts. The value kept in requested shows that the request
    // really reached the server.
    std::thread canceller([&] {
        requested = server_.WaitForRequests("/files/silent.bin", 1);
        cancel = 1;
    });
    EXPECT_EQ(QueryRemoteSize(silent, &cancel), -1.0);
    // The join has to come before requested is read, because it is a plain bool written by the
    // other thread.
    canceller.join();
    EXPECT_TRUE(requested);

    // Every request ends once the server has been silent for the silence limit.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
    EXPECT_EQ(QueryRemoteSize(silent), -1.0);
    EXPECT_FALSE(DownloadToFile(local_.Path() + "silent.bin", silent, kRoomy));
    EXPECT_FALSE(FetchToBuffer(text, 256, silent, kNoTotalLimit));
    EXPECT_TRUE(platform::ListFolder(local_.Path()).empty());
}

TEST_F(HttpTransferTest, DownloadToFileKeepsTheLocalCopyOnFailure) {
    // The folders a and b do not exist yet, so the download has to create them.
    const std::string target = local_.Path() + "a/b/data.bin";
    ASSERT_TRUE(DownloadToFile(target, Url("/files/data.bin"), kRoomy));
    EXPECT_EQ(platform::ReadFile(target), data_);

    // The same URL now answers with an error page, which must not replace the good copy. The
    // request after it fails earlier, at connecting.
    server_.SendErrorStatus("/files/data.bin", 404, "<html>Not Found</html>");
    EXPECT_FALSE(DownloadToFile(target, Url("/files/data.bin"), kRoomy));
    EXPECT_FALSE(DownloadToFile(target, "http://127.0.0.1:1/x", kRoomy));
    EXPECT_EQ(platform::ReadFile(target), data_);
    EXPECT_EQ(platform::ListFolder(local_.Path() + "a/b"), std::vector<std::string>{"data.bin"});
}

// A body that never ends, one longer than the limit (announced or not) and a trickle
// that outlasts the overall time all fail, keep the earlier copy and leave no partial file.
TEST_F(HttpTransferTest, DownloadToFileStopsAtItsLimits) {
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    const std::int64_t length = std::int64_t(data_.size());
    server_.Mirror().Write("files/unannounced.bin", data_);
    server_.SendNoContentLength("/files/unannounced.bin");
    server_.SendEndless("/files/endless.bin");
    server_.Trickle("/files/trickle.bin", std::chrono::milliseconds(20));
    // Already set when the request starts. Its case allows an hour in total, so the cancel is what
    // has to end that trickle.
    std::atomic<int> cancelled{1};
    struct Case {
        const char* path;
        TransferLimit limit;
        const std::atomic<int>* cancel;
        bool ok;
    };
    // The limit itself is still allowed: 70,003 bytes pass with a maximum of 70,003 and fail with
    // 70,002. The unannounced body has no length to refuse beforehand, so its bytes have to be
    // counted as they arrive.
    const std::vector<Case> cases = {
        {"/files/data.bin", {length, kNoTotalLimit}, nullptr, true},
        {"/files/data.bin", {length - 1, kNoTotalLimit}, nullptr, false},
        {"/files/unannounced.bin", {length - 1, kNoTotalLimit}, nullptr, false},
        {"/files/endless.bin", {4 << 20, kNoTotalLimit}, nullptr, false},
        {"/files/trickle.bin", {4 << 20, std::chrono::milliseconds(300)}, nullptr, false},
        {"/files/trickle.bin", {4 << 20, kNoTotalLimit}, &cancelled, false},
    };
    const std::string target = local_.Path() + "copy.bin";
    for (const Case& test : cases) {
        // Written anew for each case, as the first one succeeds and replaces the earlier copy.
        local_.Write("copy.bin", "earlier");
        EXPECT_EQ(DownloadToFile(target, Url(test.path), test.limit, test.cancel), test.ok)
            << test.path << " " << test.limit.maxBytes;
        EXPECT_EQ(platform::ReadFile(target), test.ok ? data_ : "earlier") << test.path;
        EXPECT_EQ(platform::ListFolder(local_.Path()), std::vector<std::string>{"copy.bin"});
    }
}

TEST_F(HttpTransferTest, BufferRequestsCutAtTheBuffer) {
    std::string text;
    // A buffer size of 256 yields 255 characters, one less than the size, and the cut counts as
    // success.
    ASSERT_TRUE(FetchToBuffer(text, 256, Url("/files/data.bin"), kNoTotalLimit));
    EXPECT_EQ(text, std::string(255, 'd'));
    ASSERT_TRUE(FetchToBuffer(text, 1 << 20, Url("/files/data.bin"), kNoTotalLimit));
    EXPECT_EQ(text, data_);

    server_.SendErrorStatus("/launcher/version.txt", 503, "busy");
    EXPECT_FALSE(FetchToBuffer(text, 256, Url("/launcher/version.txt"), kNoTotalLimit));

    // A body that goes on past the buffer ends the request there instead of holding it
    // for as long as the server keeps it open.
    server_.Stall("/files/data.bin", 1000);
    // Success is expected although the body is not read to its end: a full buffer completes the
    // request.
    ASSERT_TRUE(FetchToBuffer(text, 256, Url("/files/data.bin"), kNoTotalLimit));
    EXPECT_EQ(text, std::string(255, 'd'));
    ASSERT_TRUE(GetWithReferer(text, 256, Url("/files/data.bin"), "http://client.test",
                               kNoTotalLimit));
    EXPECT_EQ(text, std::string(255, 'd'));
}

TEST_F(HttpTransferTest, PostJsonReturnsTheServiceAnswerWhateverItsStatus) {
    server_.SetAuthAnswer(403, R"({"error":"ForbiddenOperationException"})");
    std::string text;
    // A 403 still returns true with its body, unlike FetchToBuffer on a 503, so that the caller
    // can read the error the service reports.
    ASSERT_TRUE(PostJson(text, 4096, "{\"a\":1}\n",
                         "https://" + server_.HttpsHost() + "/authenticate",
                         std::chrono::seconds(30)));
    EXPECT_EQ(text, R"({"error":"ForbiddenOperationException"})");
    // The body goes out unchanged, trailing newline included, and just once.
    EXPECT_EQ(server_.AuthRequestBodies(), std::vector<std::string>{"{\"a\":1}\n"});
}

TEST_F(HttpTransferTest, HttpsTrustsOnlyTheConfiguredAuthorities) {
    const std::string url = "https://" + server_.HttpsHost() + "/files/data.bin";
    std::string text;
    EXPECT_TRUE(FetchToBuffer(text, 16, url, kNoTotalLimit));
    EXPECT_EQ(text, std::string(15, 'd'));

    // Kept until the end of the test, as the new authority file lies in it.
    TempFolder other;
    // Replaces the server's authority and does not add to it, so the same URL that just worked is
    // now refused.
    SetTrustedCertificates(TestCertificates::Create(other.Path(), "other-").caFile);
    EXPECT_FALSE(FetchToBuffer(text, 16, url, kNoTotalLimit));
    EXPECT_EQ(QueryRemoteSize(url), -1.0);
}

TEST_F(HttpTransferTest, GetWithRefererSendsTheReferer) {
    std::string text;
    ASSERT_TRUE(GetWithReferer(text, 2048, Url("/wapstat.php?siteid=1"), "http://client.test",
                               std::chrono::seconds(30)));
    EXPECT_EQ(text, "counted");
    const auto hits = server_.StatisticsHits();
    // Ends the test here if nothing was recorded, since hits[0] would then read past the end.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].referer, "http://client.test");
}

}  // namespace

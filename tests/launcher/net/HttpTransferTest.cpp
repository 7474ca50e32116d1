#include <gtest/gtest.h>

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
    void TearDown() override { SetTrustedCertificates(""); }

    std::string Url(const std::string& path) const { return "http://" + server_.HttpHost() + path; }

    LoopbackServer server_;
    TempFolder local_;
    std::string data_ = std::string(70000, 'd') + "end";
};

TEST_F(HttpTransferTest, QueryRemoteSize) {
    server_.Mirror().Write("files/chunked.bin", "abc");
    server_.SendNoContentLength("/files/chunked.bin");
    server_.SendErrorStatus("/files/error.bin", 500, "<html>oops</html>");
    EXPECT_EQ(QueryRemoteSize(Url("/files/data.bin")), double(data_.size()));
    EXPECT_EQ(QueryRemoteSize(Url("/files/chunked.bin")), -1.0);
    EXPECT_EQ(QueryRemoteSize(Url("/files/missing.bin")), -1.0);
    EXPECT_EQ(QueryRemoteSize(Url("/files/error.bin")), -1.0);
    EXPECT_EQ(QueryRemoteSize("http://127.0.0.1:1/x"), -1.0);
}

TEST_F(HttpTransferTest, DownloadToFileKeepsTheLocalCopyOnFailure) {
    const std::string target = local_.Path() + "a/b/data.bin";
    ASSERT_TRUE(DownloadToFile(target, Url("/files/data.bin")));
    EXPECT_EQ(platform::ReadFile(target), data_);

    server_.SendErrorStatus("/files/data.bin", 404, "<html>Not Found</html>");
    EXPECT_FALSE(DownloadToFile(target, Url("/files/data.bin")));
    EXPECT_FALSE(DownloadToFile(target, "http://127.0.0.1:1/x"));
    EXPECT_EQ(platform::ReadFile(target), data_);
    EXPECT_EQ(platform::ListFolder(local_.Path() + "a/b"), std::vector<std::string>{"data.bin"});
}

TEST_F(HttpTransferTest, BufferRequestsCutAtTheBuffer) {
    std::string text;
    ASSERT_TRUE(FetchToBuffer(text, 256, Url("/files/data.bin")));
    EXPECT_EQ(text, std::string(255, 'd'));
    ASSERT_TRUE(FetchToBuffer(text, 1 << 20, Url("/files/data.bin")));
    EXPECT_EQ(text, data_);

    server_.SendErrorStatus("/launcher/version.txt", 503, "busy");
    EXPECT_FALSE(FetchToBuffer(text, 256, Url("/launcher/version.txt")));
}

TEST_F(HttpTransferTest, PostJsonReturnsTheServiceAnswerWhateverItsStatus) {
    server_.SetAuthAnswer(403, R"({"error":"ForbiddenOperationException"})");
    std::string text;
    ASSERT_TRUE(PostJson(text, 4096, "{\"a\":1}\n", "https://" + server_.HttpsHost() + "/authenticate"));
    EXPECT_EQ(text, R"({"error":"ForbiddenOperationException"})");
    EXPECT_EQ(server_.AuthRequestBodies(), std::vector<std::string>{"{\"a\":1}\n"});
}

TEST_F(HttpTransferTest, HttpsTrustsOnlyTheConfiguredAuthorities) {
    const std::string url = "https://" + server_.HttpsHost() + "/files/data.bin";
    std::string text;
    EXPECT_TRUE(FetchToBuffer(text, 16, url));
    EXPECT_EQ(text, std::string(15, 'd'));

    TempFolder other;
    SetTrustedCertificates(TestCertificates::Create(other.Path(), "other-").caFile);
    EXPECT_FALSE(FetchToBuffer(text, 16, url));
    EXPECT_EQ(QueryRemoteSize(url), -1.0);
}

TEST_F(HttpTransferTest, GetWithRefererSendsTheReferer) {
    std::string text;
    ASSERT_TRUE(GetWithReferer(text, 2048, Url("/wapstat.php?siteid=1"), "http://client.test"));
    EXPECT_EQ(text, "counted");
    const auto hits = server_.StatisticsHits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].referer, "http://client.test");
}

}  // namespace

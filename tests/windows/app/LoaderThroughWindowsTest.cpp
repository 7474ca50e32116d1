// Instances with a mod loader, through the real windows: the add-instance dialog lists the
// loader's versions and installs it (Fabric from its profile, a NeoForge-style loader from
// its installer, whose step a real JVM runs), the tile names the loader, and the start
// button runs the loader's main class with its libraries on the class path, which starts
// the tiny game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "common/CurlHandle.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/loader/LoaderKind.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoaderMirror.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ModernGameMirror.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyGameMirror.h"
#include "ui/CComboUI.h"
#include "ui/CControlUI.h"
#include "windows/app/CFrameWnd.h"
#include "windows/app/InstancePanel.h"
#include "windows/dialogs/CMessageDialog.h"

namespace {

// The driving helpers find the add-instance dialog by this window title, so it has to match the
// title the dialog shows.
const QString kAddTitle = "添加游戏实例";

class LoaderThroughWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The certificate setting and the message observer live outside the fixture, so TearDown
        // resets both. A fatal failure in the checks below skips the test body, but TearDown still
        // runs.
        SetTrustedCertificates(server_.CaFile());
        ASSERT_EQ(modern_.Error(), "");
        ASSERT_EQ(loaders_.Error(), "");
        ASSERT_TRUE(TinyGameMirror::PrepareSettings(program_.Path()));
        // The settings are written before any window exists. The frame is later given the same
        // folder, so its downloads go to the official source, whose mirror folder the test counts.
        CLauncherConfig settings(program_.Path());
        settings.Load();
        settings.SetDownloadSource(DownloadSource::kOfficial);
        ASSERT_TRUE(settings.Save());
        // A message box would hold up the test waiting for a user, so each one is noted and closed
        // at once. The noted text is then the only trace of a failure that the program reported
        // this way.
        SetMessageDialogObserver([this](CMessageDialog& box) {
            messages_.push_back(box.m_PaintManager.FindControl("text")->GetText());
            box.Close(1);
        });
    }
    void TearDown() override {
        SetMessageDialogObserver(nullptr);
        SetTrustedCertificates("");
    }

    // The GET requests the server has answered for the files below a folder of its mirror.
    int RequestsBelow(const std::string& folder) const {
        // Walks the files on disk and asks the server for the count of each:
        // root/official/a/b.json is looked up as "/official/a/b.json". A request for a path with
        // no file behind it is therefore not counted, and a file fetched twice counts as two.
        int requests = 0;
        const std::filesystem::path root = server_.Mirror().Path();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file()) {
                requests += server_.GetCount("/" + entry.path().lexically_relative(root).string());
            }
        }
        return requests;
    }

    // Declared before the mirrors because their initializers take it: members are built in this
    // order and destroyed in reverse.
    LoopbackServer server_;
    const ModernGameMirror modern_{server_};
    const LoaderMirror loaders_{server_};
    TempFolder program_;
    std::vector<std::string> messages_;
};

TEST_F(LoaderThroughWindowsTest, FabricAndNeoForgeInstancesAreAddedInstalledAndStarted) {
    CFrameWnd frame(FrameEnvironment{program_.Path(), server_.MakeEndpoints(), {"/usr/lib/jvm"},
                                     HostOs::Linux(64)});
    ASSERT_TRUE(frame.Create(nullptr, "Vorlane"));
    frame.ShowWindow();
    QApplication::processEvents();

    // One round of the loop. Both rounds use the same frame and folder, so the second loader is
    // installed beside the first instance.
    struct Step {
        LoaderKind kind;
        const char* instance;
        const char* loaderVersion;  // first in the list
        const char* versionId;
        const char* mainClass;
        std::vector<std::string> jars;  // the loader's, on the class path
    };
    const std::vector<Step> steps = {
        {LoaderKind::kFabric, "Fabric", LoaderMirror::kFabricVersion, LoaderMirror::kFabricId,
         LoaderMirror::kFabricMain, {LoaderMirror::kFabricLoaderJar, "intermediary-1.21.11.jar"}},
        {LoaderKind::kNeoForge, "NeoForge", LoaderMirror::kNeoForgeVersion,
         LoaderMirror::kNeoForgeId, LoaderMirror::kNeoForgeMain,
         {LoaderMirror::kNeoForgeClientJar, LoaderMirror::kNeoForgeLibraryJar}},
    };
    const auto& kinds = AllLoaderKinds();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.instance);
        // The position in AllLoaderKinds() serves as the combo box index, so the box must list the
        // loaders in that same order. A kind third in the list gives 2.
        const int loaderIndex = int(std::find(kinds.begin(), kinds.end(), step.kind) - kinds.begin());
        std::string listedVersion;
        std::chrono::steady_clock::duration installTime{};
        // The server's counts keep growing over the rounds, so each round subtracts its own
        // starting value.
        const int requestsBefore = RequestsBelow("official");
        // Set up before the button is clicked, because that click returns only after the dialog
        // has closed. The dialog counts as ready once its version field shows the mirror's game
        // version.
        WhenReady([] { return TextOf(kAddTitle, "Ed_Version") == LoaderMirror::kGame; },
                  [&] {
                      // Choosing the loader lists its versions for the game version.
                      Find<CComboUI>(kAddTitle, "CBox_Loader")->SelectItem(loaderIndex);
                      // Read here, while the dialog is still open, and compared after it has gone.
                      listedVersion = TextOf(kAddTitle, "CBox_LoaderVersion");
                      Type(kAddTitle, "Ed_InstanceName", step.instance);
                      const auto start = std::chrono::steady_clock::now();
                      Click(kAddTitle, "Btn_OK");
                      installTime = std::chrono::steady_clock::now() - start;
                  });
        QTest::mouseClick(frame.m_PaintManager.FindControl("AddInstanceBtn"), Qt::LeftButton);
        EXPECT_EQ(listedVersion, step.loaderVersion);
        std::cout << "[loader install] " << step.instance << ": "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(installTime).count()
                  << " ms, " << RequestsBelow("official") - requestsBefore
                  << " files fetched (list, profile or installer, libraries, game files)"
                  << std::endl;

        // The tile is looked up by the instance name typed into the dialog. If the install failed,
        // there is no tile and the noted messages tell why.
        CControlUI* tile = frame.m_PaintManager.FindControl(step.instance);
        ASSERT_NE(tile, nullptr) << ::testing::PrintToString(messages_);
        // Searched below this tile only, so the badge of the other instance can't satisfy the
        // check.
        auto* badge = tile->findChild<CControlUI*>(InstancePanel::kLoaderBadgeName);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GetText(), std::string(LoaderName(step.kind)));
        // The start button works on the current instance, so the tile is chosen first and the
        // version id confirms the choice.
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(frame.CurrentInstanceVersion(), step.versionId);

        // The observer is set before the start click so that even a launch that fails at once is
        // noticed. It writes to this local variable, so it is removed before the round ends.
        std::optional<LaunchOutcome> outcome;
        frame.SetLaunchEndedObserver([&](LaunchOutcome ended) { outcome = ended; });
        QTest::mouseClick(frame.m_PaintManager.FindControl("Btn_StartGame"), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); })) << "the launch never ended";
        frame.SetLaunchEndedObserver(nullptr);
        ASSERT_EQ(outcome, LaunchOutcome::kGameEnded) << ::testing::PrintToString(messages_);

        // A missing log reads as empty text, which makes the search for the main class line fail
        // below.
        const std::string log = platform::ReadFile(program_.Path() + "Instance/" + step.instance +
                                                   "/" + kGameOutputLog)
                                    .value_or("");
        const std::size_t mainLine =
            log.find(std::string(LoaderMirror::kMainLinePrefix) + step.mainClass + " classpath=");
        ASSERT_NE(mainLine, std::string::npos) << log;
        // Cuts out just that line: starting at 120 with the line break at 400, it takes 280
        // characters. Without a line break the length is huge and substr stops at the end of the
        // log.
        const std::string classPath = log.substr(mainLine, log.find('\n', mainLine) - mainLine);
        for (const std::string& jar : step.jars) {
            // The leading slash ties the match to the start of a file name, so a jar whose longer
            // name merely ends the same way doesn't count.
            EXPECT_NE(classPath.find("/" + jar), std::string::npos) << jar << " in " << classPath;
        }
        EXPECT_NE(log.find(ModernGameMirror::kChecksLine), std::string::npos) << log;
    }
    // Also catches a message that appeared without stopping an install or a launch.
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
}

}  // namespace

/*
 * Opens the settings dialog on a temporary launcher folder, works its controls and compares what
 * they show, what is warned about and what the settings file holds afterwards. SetUp stores a
 * known form, Run shows the dialog modally and hands it to the test once it is filled, and Read
 * loads the file again. The action given to Run has to end the dialog by a button or Close, since
 * Run returns only then. Message boxes are answered by an observer that keeps their texts, so they
 * never wait for a user. Choosers, observer and trusted certificates are shared state that
 * TearDown resets.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <filesystem>

#include "common/CurlHandle.h"
#include "launcher/account/AccountStore.h"
#include "launcher/account/Authentication.h"
#include "launcher/java/JavaSelection.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "ui/CCheckBoxUI.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CSetWnd.h"

namespace {

// A launcher folder with two runtimes in its Java folder, stored settings, and the account
// service on a loopback server.
class CSetWndTest : public ::testing::Test {
protected:
    // The order matters: Stored() resolves the path of jdk-b, which throws unless that file was
    // written before, and saving needs the program folder.
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        // The two java files are stubs that print no version; for these runtimes it can come only
        // from the release file beside them.
        folder_.Write("jvm/jdk-a/bin/java", "#!");
        folder_.Write("jvm/jdk-a/release", "JAVA_VERSION=\"17.0.1\"\n");
        folder_.Write("jvm/jdk-b/bin/java", "#!");
        folder_.Write("jvm/jdk-b/release", "JAVA_VERSION=\"21\"\n");
        ASSERT_TRUE(platform::CreateFolder(programFolder_));
        // An empty optional means the save had nothing to report, the password included.
        ASSERT_EQ(SaveSettingsForm(Stored(), programFolder_), std::nullopt);
        SetMessageDialogObserver([this](CMessageDialog& box) {
            warnings_.push_back(box.m_PaintManager.FindControl("text")->GetText());
            // Without this the box would stay modal above the dialog and the test would not go on.
            box.Close(1);
        });
    }
    // The callbacks capture this fixture or locals of a test, so they must be gone before the
    // fixture is destroyed.
    void TearDown() override {
        SetMessageDialogObserver(nullptr);
        CSetWnd::SetChoosers(nullptr, nullptr);
        SetTrustedCertificates("");
    }

    // The dialog lists resolved paths, so the expected ones are resolved too, in case the
    // temporary folder lies behind a link. The file must exist.
    std::string Java(const char* name) const {
        return std::filesystem::canonical(folder_.Path() + "jvm/" + name + "/bin/java").string();
    }
    SettingsForm Stored() const {
        SettingsForm form;
        form.userName = "玩家";
        form.password = "secret";
        form.isGenuine = false;
        form.javaPath = Java("jdk-b");
        // Differs on purpose from the "21" in the release file, so a test can tell whether the
        // label shows the stored text or a version read again.
        form.javaVersion = "21 (stored)";
        form.gamePath = folder_.Path() + "games/.minecraft/";
        form.jvmMemoryMin = "512";
        form.jvmMemoryMax = "2048";
        // Together with the offline account above, this makes the dialog open with the memory and
        // password fields disabled.
        form.isAutoMallocMemory = true;
        form.launchParameters = "-XX:+UseG1GC";
        form.isShowCmd = true;
        form.downloadSource = DownloadSource::kBmclapi;
        return form;
    }
    // Reads from disk on each call, so it shows what was really written. The notice is dropped
    // here; tests on notices look at warnings_.
    SettingsForm Read() const {
        std::string notice;
        return ReadSettingsForm(programFolder_, notice);
    }
    std::string SettingsFile() const { return SettingsFilePath(programFolder_); }

    // Runs the dialog and acts on it once it shows the stored settings.
    int Run(const std::function<void(CSetWnd&)>& act) {
        CSetWnd dialog(programFolder_, server_.MakeEndpoints(), javaRoots_);
        // -1 is none of the results the tests expect, so a dialog that could not be made is not
        // taken for a cancelled one.
        if (!dialog.Create(nullptr, "设置")) {
            return -1;
        }
        // Queued twice: the first hop runs before "windowinit", the second after it.
        QMetaObject::invokeMethod(
            dialog.Widget(),
            [&] {
                // Both lambdas hold references to the dialog and the action, which is sound
                // because this function stays in ShowModal until the dialog is closed.
                QMetaObject::invokeMethod(
                    dialog.Widget(), [&] { act(dialog); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        // The queued calls run inside this event loop, so they had to be posted before it starts.
        return dialog.ShowModal();
    }

    // Gives null for a control that is missing or of another type. A function returning a value
    // cannot use ASSERT, so the failure is only recorded here.
    template <typename T>
    static T* Control(CSetWnd& dialog, const char* name) {
        auto* control = dynamic_cast<T*>(dialog.m_PaintManager.FindControl(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static void Click(CSetWnd& dialog, const char* name) {
        QTest::mouseClick(dialog.m_PaintManager.FindControl(name), Qt::LeftButton);
    }
    static std::string Text(CSetWnd& dialog, const char* name) {
        return dialog.m_PaintManager.FindControl(name)->GetText();
    }

    LoopbackServer server_;
    TempFolder folder_;
    // Members are initialised in the order they are declared: the temporary folder has to stand
    // above the two that use its path.
    const std::string programFolder_ = folder_.Path() + "launcher/";
    // Handed to each dialog that Run makes, so a test changes the places searched by assigning
    // this before it calls Run.
    std::vector<std::string> javaRoots_ = {folder_.Path() + "jvm/"};
    // The texts of the message boxes in the order they appeared. They add up over several runs, so
    // a test clears them in between.
    std::vector<std::string> warnings_;
};

TEST_F(CSetWndTest, OpensWithTheStoredSettings) {
    const int result = Run([this](CSetWnd& dialog) {
        EXPECT_EQ(Text(dialog, "Ed_UserName"), "玩家");
        EXPECT_EQ(Text(dialog, "Ed_Pwd"), "secret");
        EXPECT_FALSE(Control<CCheckBoxUI>(dialog, "CB_IsGenuine")->IsSelected());
        // An offline account needs no password check, so the field shows the stored password but
        // cannot be edited.
        EXPECT_FALSE(Control<CEditUI>(dialog, "Ed_Pwd")->isEnabled());
        // The automatic choice first, then each runtime with its version before its path.
        auto* combo = Control<CComboUI>(dialog, "CBox_JavaPath");
        // One automatic entry, then jdk-a and jdk-b: the stored runtime is therefore at index 2.
        EXPECT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_EQ(combo->GetText(), "Java 21  " + Java("jdk-b"));
        EXPECT_EQ(combo->toolTip().toStdString(), "Java 21  " + Java("jdk-b"));
        EXPECT_EQ(dialog.JavaList().front().path, kAutomaticJava);
        EXPECT_EQ(Text(dialog, "LB_JavaVer"), "21 (stored)") << "the stored text wins";
        EXPECT_EQ(Text(dialog, "Ed_GamePath"), folder_.Path() + "games/.minecraft/");
        EXPECT_EQ(Text(dialog, "Ed_JVMMemoryMin"), "512");
        EXPECT_EQ(Text(dialog, "Ed_JVMMemoryMax"), "2048");
        EXPECT_TRUE(Control<CCheckBoxUI>(dialog, "CB_IsAutoMallocMemory")->IsSelected());
        // Automatic memory is switched on in the stored form, which locks both limits while still
        // showing them.
        EXPECT_FALSE(Control<CEditUI>(dialog, "Ed_JVMMemoryMin")->isEnabled());
        EXPECT_FALSE(Control<CEditUI>(dialog, "Ed_JVMMemoryMax")->isEnabled());
        EXPECT_EQ(Text(dialog, "Ed_LaunchParameters"), "-XX:+UseG1GC");
        EXPECT_TRUE(Control<CCheckBoxUI>(dialog, "CB_IsShowCmd")->IsSelected());
        auto* sources = Control<CComboUI>(dialog, "CBox_DownloadSource");
        std::vector<std::string> labels;
        // Collects the labels in list order, since the keyboard test below relies on the official
        // source standing just above BMCLAPI.
        for (int i = 0; i < sources->GetCount(); ++i) {
            labels.push_back(sources->GetItemText(i));
        }
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"自动 (官方优先, 失败时用 BMCLAPI)", "官方 (Mojang)",
                                            "BMCLAPI 镜像", "本启动器的镜像"}));
        EXPECT_EQ(sources->GetText(), "BMCLAPI 镜像");

        // Choosing a runtime shows its version; the boxes enable their edits.
        combo->SelectItem(1);
        // Index 1 is jdk-a. Its version comes from the release file, without the quotes written
        // there.
        EXPECT_EQ(Text(dialog, "LB_JavaVer"), "17.0.1");
        // The box was ticked in the stored form, so this click clears it and opens the memory
        // fields.
        Click(dialog, "CB_IsAutoMallocMemory");
        EXPECT_TRUE(Control<CEditUI>(dialog, "Ed_JVMMemoryMin")->isEnabled());
        // Here the click goes the other way: the box was clear, and ticking it makes the password
        // editable.
        Click(dialog, "CB_IsGenuine");
        EXPECT_TRUE(Control<CEditUI>(dialog, "Ed_Pwd")->isEnabled());
        Click(dialog, "Btn_Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(CSetWndTest, AStoredJavaThatIsNotFoundIsListedAndSelected) {
    SettingsForm stored = Stored();
    // Lies outside the folders that are searched, so the dialog can know this path from the
    // settings alone.
    stored.javaPath = "/opt/custom-java/bin/java";
    ASSERT_EQ(SaveSettingsForm(stored, programFolder_), std::nullopt);
    Run([](CSetWnd& dialog) {
        auto* combo = Control<CComboUI>(dialog, "CBox_JavaPath");
        // The three usual entries plus the stored path, appended last at index 3. It is listed
        // without a version rather than replaced by another runtime.
        EXPECT_EQ(combo->GetCount(), 4);
        EXPECT_EQ(combo->GetCurSel(), 3);
        EXPECT_EQ(dialog.JavaList().back().path, "/opt/custom-java/bin/java");
        EXPECT_EQ(dialog.JavaList().back().version, "");
        dialog.Close(2);
    });
}

// A runtime without a release file is asked for its version once the dialog is up (its
// java here prints what Java 17 prints); the automatic choice is stored as such.
TEST_F(CSetWndTest, EveryRuntimeShowsItsVersionAndAutomaticIsAChoice) {
    // There is no release file in this folder, so running the script is the only way to learn the
    // version. It prints to standard error, as java does with its settings.
    const std::string java = folder_.Write(
        "jvm/plain/bin/java",
        "#!/bin/sh\ncat >&2 <<'LISTING'\nProperty settings:\n    java.version = 17.0.21.1\n"
        "    os.arch = amd64\nLISTING\n");
    // The dialog has to start the file, which needs the executable bit.
    ASSERT_EQ(::chmod(java.c_str(), 0755), 0);
    const int result = Run([&](CSetWnd& dialog) {
        auto* combo = Control<CComboUI>(dialog, "CBox_JavaPath");
        // The answer of a started process comes some time after the dialog is up, so the fourth
        // entry has to be waited for.
        ASSERT_TRUE(WaitFor([&] { return combo->GetCount() == 4; }));
        // Adding an entry must not move the selection away from jdk-b at index 2.
        EXPECT_EQ(combo->GetCurSel(), 2) << "the stored choice stays chosen";
        EXPECT_EQ(dialog.JavaList()[3].path, std::filesystem::canonical(java).string());
        combo->SelectItem(3);
        // The listing also names the architecture, so amd64 appears as "64 位"; entries known from
        // a release file show the version alone.
        EXPECT_EQ(combo->GetText(),
                  "Java 17.0.21.1, 64 位  " + std::filesystem::canonical(java).string());
        EXPECT_EQ(Text(dialog, "LB_JavaVer"), "17.0.21.1");
        combo->SelectItem(0);
        EXPECT_EQ(combo->GetText(), kAutomaticJavaLabel);
        Click(dialog, "Btn_Ok");
    });
    EXPECT_EQ(result, 1);
    // The marker for the automatic choice is stored, not the path of the runtime it would lead to
    // today.
    EXPECT_EQ(Read().javaPath, kAutomaticJava);
}

TEST_F(CSetWndTest, CancelAndCloseWriteNothing) {
    // The whole file is kept as text, so a change to any setting would show in the comparison.
    const std::string before = platform::ReadFile(SettingsFile()).value();
    // "window manager" is no control: the loop below takes it as the sign to close the window
    // itself.
    const std::vector<std::pair<const char*, int>> cases = {
        {"Btn_Cancel", 2}, {"Btn_Close", 8}, {"window manager", 8}};
    for (const auto& [how, expected] : cases) {
        const int result = Run([how = how](CSetWnd& dialog) {
            // Two fields are changed first, so that a dialog which saved on leaving would alter
            // the file.
            Control<CEditUI>(dialog, "Ed_UserName")->SetText("changed");
            Click(dialog, "Btn_DefaultGamePath");
            if (std::string(how) == "window manager") {
                dialog.Widget()->close();
            } else {
                Click(dialog, how);
            }
        });
        EXPECT_EQ(result, expected) << how;
        EXPECT_EQ(platform::ReadFile(SettingsFile()).value(), before) << how;
    }
}

// Offline: "确定" writes what the controls show, without asking the account service.
TEST_F(CSetWndTest, SavesTheControlsAsShown) {
    // Replaces both choosers by fixed answers, so the clicks on the browse buttons open no file
    // dialog.
    CSetWnd::SetChoosers(
        [](CWindowWnd&) { return std::optional<std::string>("/opt/jre/bin/java"); },
        [this](CWindowWnd&) { return std::optional<std::string>(folder_.Path() + "Games"); });
    const int result = Run([](CSetWnd& dialog) {
        Control<CEditUI>(dialog, "Ed_UserName")->SetText("Steve");
        // Clears the automatic memory choice first: the limits are disabled until then, and a
        // disabled field takes no keys.
        Click(dialog, "CB_IsAutoMallocMemory");
        Control<CEditUI>(dialog, "Ed_JVMMemoryMax")->Editor()->setText("");
        // Sent as key presses so that the field's own input rules apply: the "x" is refused and
        // "4096" remains.
        QTest::keyClicks(Control<CEditUI>(dialog, "Ed_JVMMemoryMax")->Editor(), "40x96");
        Click(dialog, "CB_IsShowCmd");
        Click(dialog, "Btn_JavaPathReset");
        // The browsed runtime joins the automatic entry and the two that were found.
        EXPECT_EQ(Control<CComboUI>(dialog, "CBox_JavaPath")->GetCount(), 4);
        // Nothing is known about the version of this path, so the label of the runtime chosen
        // before must not stay.
        EXPECT_EQ(Text(dialog, "LB_JavaVer"), "");
        Click(dialog, "Btn_SelectGamePath");
        // The source is chosen from the keyboard: from BMCLAPI up to Mojang's servers.
        auto* sources = Control<CComboUI>(dialog, "CBox_DownloadSource")->findChild<QComboBox*>();
        sources->setFocus();
        // One step up from index 2, BMCLAPI, lands on index 1, the official source.
        QTest::keyClick(sources, Qt::Key_Up);
        Click(dialog, "Btn_Ok");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(warnings_.empty());
    // The account is offline, so saving must not send the name or password anywhere.
    EXPECT_TRUE(server_.AuthRequestBodies().empty());
    const SettingsForm saved = Read();
    EXPECT_EQ(saved.userName, "Steve");
    // The password survives although the offline account does not use it, so going online later
    // does not ask for it again.
    EXPECT_EQ(saved.password, "secret");
    EXPECT_FALSE(saved.isGenuine);
    EXPECT_EQ(saved.javaPath, "/opt/jre/bin/java");
    EXPECT_EQ(saved.javaVersion, "");
    // The chooser gave the folder "Games"; the dialog adds ".minecraft/" below it.
    EXPECT_EQ(saved.gamePath, folder_.Path() + "Games/.minecraft/");
    EXPECT_TRUE(platform::IsFolder(saved.gamePath));
    EXPECT_EQ(saved.jvmMemoryMin, "512");
    EXPECT_EQ(saved.jvmMemoryMax, "4096") << "digits only, at most four";
    EXPECT_FALSE(saved.isAutoMallocMemory);
    EXPECT_EQ(saved.launchParameters, "-XX:+UseG1GC");
    EXPECT_FALSE(saved.isShowCmd);
    EXPECT_EQ(saved.downloadSource, DownloadSource::kOfficial);
}

TEST_F(CSetWndTest, GameFolderAndJavaButtons) {
    // Empty stands for a cancelled chooser. The callback reads this variable by reference, so each
    // assignment below decides what the next click gets.
    std::optional<std::string> folderChosen;
    CSetWnd::SetChoosers([](CWindowWnd&) { return std::optional<std::string>(); },
                         [&folderChosen](CWindowWnd&) { return folderChosen; });
    Run([&](CSetWnd& dialog) {
        // Cancelled choosers change nothing.
        Click(dialog, "Btn_JavaPathReset");
        Click(dialog, "Btn_SelectGamePath");
        // Still the three entries of the opened dialog, so a cancelled chooser added no empty
        // path.
        EXPECT_EQ(Control<CComboUI>(dialog, "CBox_JavaPath")->GetCount(), 3);
        EXPECT_EQ(Text(dialog, "Ed_GamePath"), folder_.Path() + "games/.minecraft/");
        // One slash must separate the parts however the chosen folder ends: with and without a
        // final slash the result is the same, and "/" gives "/.minecraft/" rather than two
        // slashes.
        for (const auto& [chosen, expected] : std::vector<std::pair<std::string, std::string>>{
                 {"/home/a/Games", "/home/a/Games/.minecraft/"},
                 {"/home/a/Games/", "/home/a/Games/.minecraft/"},
                 {"/", "/.minecraft/"}}) {
            folderChosen = chosen;
            Click(dialog, "Btn_SelectGamePath");
            EXPECT_EQ(Text(dialog, "Ed_GamePath"), expected) << chosen;
        }
        Click(dialog, "Btn_DefaultGamePath");
        EXPECT_EQ(Text(dialog, "Ed_GamePath"), programFolder_ + ".minecraft/");
        dialog.Close(2);
    });
}

// "测试" looks for runtimes again and tests the one chosen (listed, or browsed for outside
// the list), keeping it selected; one that is gone or has no version is told.
TEST_F(CSetWndTest, TestingJavaTestsTheChosenOne) {
    // Both folders lie outside the places searched, so these runtimes can be reached only by
    // browsing.
    folder_.Write("other/jdk-c/bin/java", "#!");
    folder_.Write("other/jdk-c/release", "JAVA_VERSION=\"11.0.2\"\n");
    folder_.Write("bare/bin/java", "#!");
    // With neither a list index nor a browsed path, the case keeps the runtime stored in the
    // settings.
    struct Case {
        const char* what;
        std::optional<int> listed;  // chosen from the list
        std::string browsed;        // else browsed for
        std::string version;
        bool warned;
    };
    // The first case expects "21" and not "21 (stored)": testing reads the version again and
    // replaces the stored text.
    const std::vector<Case> cases = {
        {"stored", std::nullopt, "", "21", false},
        {"first in the list", 1, "", "17.0.1", false},
        {"browsed", std::nullopt, folder_.Path() + "other/jdk-c/bin/java", "11.0.2", false},
        {"browsed, no release file", std::nullopt, folder_.Path() + "bare/bin/java", "", true},
        {"browsed, gone", std::nullopt, folder_.Path() + "gone/bin/java", "", true},
    };
    for (const Case& c : cases) {
        warnings_.clear();
        CSetWnd::SetChoosers([&c](CWindowWnd&) { return std::optional<std::string>(c.browsed); },
                             nullptr);
        Run([&](CSetWnd& dialog) {
            auto* combo = Control<CComboUI>(dialog, "CBox_JavaPath");
            if (c.listed) {
                combo->SelectItem(*c.listed);
            } else if (!c.browsed.empty()) {
                Click(dialog, "Btn_JavaPathReset");
            }
            // Taken before the test button is pressed, because the list is built anew and the same
            // entry has to be selected afterwards.
            const std::string chosen = combo->GetText();
            Click(dialog, "Btn_JavaTest");
            EXPECT_EQ(combo->GetText(), chosen) << c.what;
            EXPECT_EQ(Text(dialog, "LB_JavaVer"), c.version) << c.what;
            // Selecting another entry and coming back shows that the version is kept with the list
            // entry and not just written into the label.
            combo->SelectItem(0);
            combo->SelectItem(combo->GetCount() - 1);
            // The last entry is the browsed runtime if there was one, otherwise jdk-b with version
            // 21.
            EXPECT_EQ(Text(dialog, "LB_JavaVer"), c.browsed.empty() ? "21" : c.version)
                << c.what << ": the version found stays with its runtime";
            dialog.Close(2);
        });
        EXPECT_EQ(warnings_.size(), c.warned ? 1u : 0u) << c.what;
    }
}

// Qt's own file dialog, showing only executables named "java".
TEST_F(CSetWndTest, TheJavaChooserOffersExecutablesNamedJava) {
    const std::string java = Java("jdk-a");
    // The chooser shows executables only, so without this bit the file could not be picked.
    ASSERT_EQ(::chmod(java.c_str(), 0755), 0);
    QStringList nameFilters;
    QDir::Filters filters;
    Run([&](CSetWnd& dialog) {
        // Queued before the click, because the chooser is modal: the click returns only when the
        // chooser has closed, and this runs inside its event loop.
        QMetaObject::invokeMethod(
            dialog.Widget(),
            [&] {
                // A chooser of the desktop would not be a QFileDialog on top of the modal windows,
                // and the cast would give null.
                auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(chooser, nullptr);
                nameFilters = chooser->nameFilters();
                filters = chooser->filter();
                chooser->selectFile(QString::fromStdString(java));
                // QFileDialog declares accept() as protected, but as a slot it can be called by
                // name.
                QMetaObject::invokeMethod(chooser, "accept");
            },
            Qt::QueuedConnection);
        Click(dialog, "Btn_JavaPathReset");
        // A browsed runtime is shown by its path alone, without a version in front.
        EXPECT_EQ(Text(dialog, "CBox_JavaPath"), java);
        dialog.Close(2);
    });
    EXPECT_EQ(nameFilters, QStringList{"java (java)"});
    EXPECT_TRUE(filters.testFlag(QDir::Executable));
}

// With no runtime found, "测试" keeps the runtime the player chose and "确定" stores it with
// the version read from its own folder.
TEST_F(CSetWndTest, NoRuntimeFoundKeepsTheChosenJava) {
    // Must come before Run, which passes the folders on when it makes the dialog.
    javaRoots_ = {folder_.Path() + "no-jvm/"};
    const int result = Run([this](CSetWnd& dialog) {
        Click(dialog, "Btn_JavaTest");
        EXPECT_EQ(Text(dialog, "CBox_JavaPath"), Java("jdk-b"));
        // The stored "21 (stored)" has given way to the version read from the release file next to
        // the chosen runtime.
        EXPECT_EQ(Text(dialog, "LB_JavaVer"), "21");
        Click(dialog, "Btn_Ok");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(Read().javaPath, Java("jdk-b"));
    EXPECT_EQ(Read().javaVersion, "21");
}

// Online login: the account is checked before anything is written; a refusal is shown
// and keeps the dialog open with the user's input.
TEST_F(CSetWndTest, OnlineLoginChecksTheAccountFirst) {
    server_.SetAuthAnswer(
        403, R"({"error":"ForbiddenOperationException","errorMessage":"Invalid credentials."})");
    const std::string before = platform::ReadFile(SettingsFile()).value();
    bool stillOpen = false;
    int result = Run([&](CSetWnd& dialog) {
        Click(dialog, "CB_IsGenuine");
        Control<CEditUI>(dialog, "Ed_Pwd")->SetText("wrong");
        Click(dialog, "Btn_Ok");
        // By now the refusal has been shown and answered by the observer, so a dialog that is
        // visible here really stayed open.
        stillOpen = dialog.Widget()->isVisible();
        EXPECT_EQ(Text(dialog, "Ed_Pwd"), "wrong");
        Click(dialog, "Btn_Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(stillOpen);
    // The answer's error code and message make the first line; the second tells the player what to
    // do.
    EXPECT_EQ(warnings_, std::vector<std::string>{
                             "错误:ForbiddenOperationException 错误信息:Invalid credentials.\n"
                             "请在设置中检查账号和密码是否正确，然后再试一次。"});
    EXPECT_EQ(platform::ReadFile(SettingsFile()).value(), before);
    // Checked before the first element is read, and it also shows that one click sends one
    // request.
    ASSERT_EQ(server_.AuthRequestBodies().size(), 1u);
    // The password just typed was sent, not the one stored by SetUp.
    EXPECT_EQ(server_.AuthRequestBodies()[0], AuthRequestBody("玩家", "wrong"));

    // The refusal from the first run would otherwise count against the successful one.
    warnings_.clear();
    server_.SetAuthAnswer(200, R"({"accessToken":"tok-1","clientToken":"cli-1",
        "selectedProfile":{"id":"0123abcd","name":"Steve"}})");
    result = Run([&](CSetWnd& dialog) {
        Click(dialog, "CB_IsGenuine");
        Control<CEditUI>(dialog, "Ed_Pwd")->SetText("right");
        Click(dialog, "Btn_Ok");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(Read().isGenuine);
    EXPECT_EQ(Read().password, "right");
    // Reads the token from the same settings file, which shows that the answer was stored along
    // with the form.
    AccountStore account(SettingsFile());
    account.Load();
    EXPECT_EQ(account.accessToken, "tok-1");
}

// What could not be stored or read back is told, never dropped in silence.
TEST_F(CSetWndTest, TellsWhatCouldNotBeStoredOrReadBack) {
    // The stored password can be opened only with this key, so removing the file makes it
    // unreadable while the settings stay intact.
    const std::string key = platform::DataProtectionKeyFile();
    ASSERT_TRUE(platform::RemoveAll(key));
    // The stored password cannot be read back: told when the dialog opens.
    Run([](CSetWnd& dialog) {
        EXPECT_EQ(Text(dialog, "Ed_Pwd"), "");
        // Closing is queued once more, so that the notice about the password can come before the
        // dialog ends.
        QMetaObject::invokeMethod(
            dialog.Widget(), [&dialog] { dialog.Close(2); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(warnings_, std::vector<std::string>{kPasswordUnreadable});

    // The key cannot be made: the settings are saved but the password is not. The user
    // types after the notice about the unreadable password.
    warnings_.clear();
    // A folder in the place of the key file keeps a new key from being written there.
    ASSERT_TRUE(platform::CreateFolder(key));
    int result = Run([](CSetWnd& dialog) {
        // Typing directly would come too early: the user's changes have to follow the notice that
        // opens with the dialog.
        QMetaObject::invokeMethod(
            dialog.Widget(),
            [&dialog] {
                Control<CEditUI>(dialog, "Ed_Pwd")->SetText("new secret");
                Control<CEditUI>(dialog, "Ed_UserName")->SetText("Alex");
                Click(dialog, "Btn_Ok");
            },
            Qt::QueuedConnection);
    });
    EXPECT_EQ(result, 1);
    // Two boxes in order: the first from opening, the second from saving without a key.
    EXPECT_EQ(warnings_, (std::vector<std::string>{kPasswordUnreadable, kSecretsNotStored}));
    EXPECT_EQ(Read().userName, "Alex");
    // A password that could not be protected must not end up in the file as plain text.
    EXPECT_EQ(platform::ReadFile(SettingsFile()).value().find("new secret"), std::string::npos);
    // Clears the way, so that a key can be made again in the part below.
    ASSERT_TRUE(platform::RemoveAll(key));

    // The settings file cannot be written: told, and the dialog stays open.
    warnings_.clear();
    // Makes the file read-only, so that saving fails while reading it still works.
    ASSERT_EQ(::chmod(SettingsFile().c_str(), 0444), 0);
    bool stillOpen = false;
    result = Run([&](CSetWnd& dialog) {
        Click(dialog, "Btn_Ok");
        // A failed save must not close the dialog, or the player's input would be lost.
        stillOpen = dialog.Widget()->isVisible();
        Click(dialog, "Btn_Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(stillOpen);
    // The save without a key kept the password stored before, which the key made since
    // cannot open: that is told as well (its notice comes after the click made here).
    EXPECT_EQ(warnings_, (std::vector<std::string>{kSettingsNotWritten, kPasswordUnreadable}));
}

}  // namespace

/*
 * Works the add, version picker and rename dialogs and the instance menu on a temporary program
 * folder, with a loopback server as the mirror. The dialogs are modal, so an action is registered
 * with its condition before the dialog is shown, and it runs from the dialog's event loop once the
 * condition holds. The picker opens from inside such an action and is handled the same way, one
 * level deeper. Controls are found by window title and name. Results are checked on the dialog's
 * return value, on the entries read back and on the files left behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>

#include "launcher/store/CInstanceList.h"
#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/InstanceFolders.h"
#include "launcher/store/InstanceNameCheck.h"
#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "ui/CComboUI.h"
#include "ui/CEditUI.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CRenameInsWnd.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

// Large enough that a picker which listed only a first part of the versions would be noticed.
constexpr int kVersionCount = 650;

// Counts down, as the list is newest first: index 0 is "1.650" and index 649 is "1.1".
std::string VersionId(int index) {
    return "1." + std::to_string(kVersionCount - index);
}

// Every third version, from the second on, is a snapshot, which the picker hides at first.
bool IsSnapshot(int index) {
    // Indexes 1, 4, 7 and so on, so the first entry is a release and can be the version proposed.
    return index % 3 == 1;
}
// 651 / 3 gives 217 snapshots, which leaves 433 releases. Both this and ReleaseId depend on the
// rule in IsSnapshot.
constexpr int kReleaseCount = kVersionCount - (kVersionCount + 1) / 3;

// The version in row of the picker as it opens, showing releases only.
std::string ReleaseId(int row) {
    // One index is skipped after every two releases: rows 0, 1, 2, 3 are indexes 0, 2, 3, 5. Row 2
    // is therefore "1.647".
    return VersionId(row + (row + 1) / 2);
}

// A version list like the mirror's: newest first, releases and snapshots mixed.
std::string VersionListJson() {
    std::string json = R"({"latest":{"release":"1.650","snapshot":"1.649"},"versions":[)";
    // The comma stands before each entry but the first, which keeps the array valid JSON.
    for (int i = 0; i < kVersionCount; ++i) {
        json +=
            std::string(i > 0 ? "," : "") + R"({"id":")" + VersionId(i) + R"(","type":")" +
            (IsSnapshot(i) ? "snapshot" : "release") +
            R"(","time":"2013-07-01T00:00:00+00:00","releaseTime":"2013-07-01T00:00:00+00:00"})";
    }
    return json + "]}";
}

// Runs the dialog modally and acts on it once the condition holds.
int RunModal(const std::function<int()>& run, const std::function<bool()>& ready,
             const std::function<void()>& act) {
    // Registered first, because run() does not return before the dialog is closed.
    WhenReady(ready, act);
    return run();
}

// The helpers look windows up by these titles, so they have to match what the dialogs set.
const QString kAddTitle = "添加游戏实例";
const QString kPickerTitle = "选择版本";
const QString kRenameTitle = "实例名称";

// The owner window of the dialogs, a mirror serving the version list and a program folder
// whose game folder is the default ".minecraft/".
class InstanceDialogsTest : public ::testing::Test {
protected:
    // The list has to be on the server and the source set to the mirror before a dialog opens,
    // because the add dialog fetches its list when shown.
    void SetUp() override {
        server_->Mirror().Write("versions/versions.json", VersionListJson());
        platform::CreateFolder(program_);
        UseSource(DownloadSource::kMirror);
        ASSERT_TRUE(owner_.Create(nullptr, "owner"));
        owner_.ShowWindow(true);
    }

    // Loads the settings before changing them, so that saving keeps whatever else the file holds.
    void UseSource(DownloadSource source) const {
        CLauncherConfig settings(program_);
        settings.Load();
        settings.SetDownloadSource(source);
        ASSERT_TRUE(settings.Save());
    }

    // Builds a new list object on each call, so the tests do not look at entries read before a
    // dialog changed them.
    std::vector<InstanceInfo> Entries() const { return CInstanceList(false, program_).Entries(); }
    bool Exists(const std::string& relative) const {
        return platform::PathExists(program_ + relative);
    }

    // Opens the add dialog, waits until the version list is loaded, then acts on it.
    int RunAddDialog(const std::function<void()>& act) {
        CAddInstanceWnd dialog(endpoints_, program_);
        // Both conditions are needed: the window can be up before its version list has arrived.
        const int result = RunModal([&] { return dialog.ShowFor(owner_); },
                                    [&] { return IsShown(kAddTitle) && Loaded(dialog); }, act);
        // The name counts only when the dialog was confirmed; otherwise it is cleared, also from
        // an earlier run.
        addedName_ = result == 1 ? dialog.GetInstanceName() : "";
        return result;
    }
    static bool Loaded(CAddInstanceWnd& dialog) { return !dialog.Manifest().versions.empty(); }

    // Clicks "..." in the add dialog and acts on the picker once it shows rows.
    void InPicker(const std::function<void(CListUI&)>& act) {
        // Registered before the click below, which opens the picker modally. Three rows are
        // awaited because the tests use rows up to index 2.
        WhenReady(
            [] {
                auto* list = Find<CListUI>(kPickerTitle, "List_Version");
                return list != nullptr && list->GetCount() >= 3;
            },
            [act] { act(*Find<CListUI>(kPickerTitle, "List_Version")); });
        // Returns only when the picker has closed, so code after InPicker already sees what the
        // add dialog took from it.
        Click(kAddTitle, "Btn_SelectVersion");
    }

    // Records the menu items clicked, as the main window receives them.
    class Owner : public WindowImplBase {
    public:
        QString GetWindowClassName() const override { return "VlOwner"; }
        // Borrows the skin of the message box; as an owner the window needs no controls of its
        // own.
        QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
        std::vector<std::string> menuItems;

    protected:
        // Takes the menu's message and leaves everything else to the base class, which the window
        // needs to work normally.
        std::intptr_t HandleMessage(UiMessage& message, bool& handled) override {
            if (message.id != WM_MENU_CLICK) {
                return WindowImplBase::HandleMessage(message, handled);
            }
            handled = true;
            // Copies the item's name out of the message, since the tests look at it after the
            // message has been handled.
            menuItems.push_back(*message.PayloadAs<std::string>());
            return 0;
        }
    };

    // Held by pointer so that a test can destroy the server at a chosen moment and leave the
    // mirror unreachable.
    std::unique_ptr<LoopbackServer> server_ = std::make_unique<LoopbackServer>();
    // Made once from the running server. The addresses stay as they are after a reset, so later
    // requests find nobody there.
    const Endpoints endpoints_ = server_->MakeEndpoints();
    TempFolder root_;
    // Stands below root_, whose path it uses while the members are being initialised.
    const std::string program_ = root_.Path() + "program/";
    Owner owner_;
    std::string addedName_;
};

TEST_F(InstanceDialogsTest, AddProposesTheFirstListedVersionAndRegistersTheInstance) {
    const int result = RunAddDialog([&] {
        // Index 0 is the newest release, "1.650", so no choice is needed before the first instance
        // can be added.
        EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), VersionId(0));
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), "");
        // A slash inside the name is allowed and makes a folder below a folder, as the check on
        // the Instance folder shows.
        Type(kAddTitle, "Ed_InstanceName", "packs/Survival");
        Click(kAddTitle, "Btn_OK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(addedName_, "packs/Survival");
    // Stops the test before the first entry of an empty list would be read.
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].Version, VersionId(0));
    EXPECT_TRUE(platform::IsFolder(program_ + "Instance/packs/Survival"));
    // The fetched list is kept in the game folder, where it can serve when the mirror cannot be
    // reached.
    EXPECT_TRUE(Exists(".minecraft/versions/versions.json"));
    // Downloaded once on opening; registering the instance does not fetch it again.
    EXPECT_EQ(server_->GetCount("/versions/versions.json"), 1);
}

// A name the dialog cannot use keeps it open and says why under the field.
TEST_F(InstanceDialogsTest, AddStaysOpenForAnEmptyTakenOrRefusedNameAndSaysWhy) {
    ASSERT_TRUE(AddInstance("Taken", "1.1", program_));
    // The refused names would leave the Instance folder, name an absolute path or start with a
    // space. In "a/../../x" the first ".." undoes "a" and the second goes above the start.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", kInstanceNameEmpty},        {"Taken", kInstanceNameTaken},
        {"..", kInstanceNameUnsafe},     {"../outside", kInstanceNameUnsafe},
        {"/tmp/x", kInstanceNameUnsafe}, {"a/../../x", kInstanceNameUnsafe},
        {"C:\\x", kInstanceNameUnsafe},  {" padded", kInstanceNameUnsafe}};
    const int result = RunAddDialog([&] {
        EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), "");
        // The same dialog goes through all the cases, so a refusal must leave it usable for the
        // next name.
        for (const auto& [name, hint] : cases) {
            Type(kAddTitle, "Ed_InstanceName", name);
            Click(kAddTitle, "Btn_OK");
            EXPECT_TRUE(IsShown(kAddTitle)) << name;
            EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), hint) << name;
        }
        // Typed without pressing the button, so it is the typing itself that has to clear the
        // message.
        Type(kAddTitle, "Ed_InstanceName", "Free");
        EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), "") << "typing clears the reason";
        // The name field holds at most 50 characters.
        Type(kAddTitle, "Ed_InstanceName", std::string(60, 'n'));
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), std::string(50, 'n'));
        Click(kAddTitle, "Btn_Cancel");
    });
    EXPECT_EQ(result, 2);
    // Just the entry made at the start, so none of the refused names was registered.
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_FALSE(platform::PathExists(root_.Path() + "outside"));
    EXPECT_FALSE(platform::PathExists(program_ + "Instance/n"));
}

// Without a version list there is no version to give the instance: the dialog says the
// list could not be loaded and adds nothing, until a refresh in the picker brings it.
TEST_F(InstanceDialogsTest, AddWithoutAVersionListSaysSoAndAddsNothing) {
    // Gone before the dialog opens, and no local copy exists either, so there is no list at all.
    server_.reset();
    const std::string noList = "无法加载版本列表，请检查网络连接，然后点 “...” 再点 “刷新” 重试。";
    // RunAddDialog cannot be used here: it waits for a loaded version list, which never comes in
    // this test.
    CAddInstanceWnd dialog(endpoints_, program_);
    // The message itself is the condition, as it appears only after the fetch has failed.
    const int result =
        RunModal([&] { return dialog.ShowFor(owner_); },
                 [&] { return IsShown(kAddTitle) && TextOf(kAddTitle, "LB_Hint") == noList; },
                 [&] {
                     EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), "");
                     Type(kAddTitle, "Ed_InstanceName", "NoVersion");
                     // Unlike a complaint about the name, this one concerns the version, and a new
                     // name does not settle it.
                     EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), noList) << "typing a name leaves it";
                     Click(kAddTitle, "Btn_OK");
                     EXPECT_TRUE(IsShown(kAddTitle));
                     EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), noList);
                     Click(kAddTitle, "Btn_Cancel");
                 });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(Exists("Instance/NoVersion"));
}

// Choosing a loader lists its versions for the game version, or says there are none; a
// loader that cannot be installed keeps the dialog open with the reason and adds nothing.
TEST_F(InstanceDialogsTest, AddWithALoaderListsItsVersionsAndSaysWhyItCannotInstall) {
    // Filed under the version the dialog proposes, so the loader's list is found without choosing
    // another version.
    server_->Mirror().Write("official/fabric-meta/v2/versions/loader/" + VersionId(0),
                            ReadFixture("loader/fabric-loader-versions-1.21.11.json"));
    // The Forge list names real game versions, and "1.650" is not among them.
    server_->Mirror().Write("official/forge-maven/net/minecraftforge/forge/maven-metadata.json",
                            ReadFixture("loader/forge-maven-metadata.json"));
    // The build's own mirror has the game version the loader would inherit from.
    server_->Mirror().Write("versions/" + VersionId(0) + "/" + VersionId(0) + ".json",
                            "{\"id\": \"" + VersionId(0) + "\"}");
    const int result = RunAddDialog([&] {
        auto* loader = Find<CComboUI>(kAddTitle, "CBox_Loader");
        auto* versions = Find<CComboUI>(kAddTitle, "CBox_LoaderVersion");
        // Without a loader there is nothing to choose a version of.
        EXPECT_FALSE(versions->isEnabled());
        loader->SelectItem(3);  // Forge has no build for this game version
        EXPECT_EQ(loader->GetText(), "Forge");
        EXPECT_EQ(versions->GetCount(), 0);
        // The message names both the game version and the loader, since changing either one can
        // help.
        EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"),
                  "没有适用于 " + VersionId(0) + " 的 Forge，请选择其他游戏版本或加载器。");
        loader->SelectItem(1);
        EXPECT_EQ(loader->GetText(), "Fabric");
        // Stops here if the list did not arrive, because entry 1 is read below.
        ASSERT_EQ(versions->GetCount(), 4);
        // The first entry is selected without a click, so the player can confirm straight away.
        EXPECT_EQ(versions->GetText(), "0.19.3");
        // The note behind the number marks loader versions that are not stable.
        EXPECT_EQ(versions->GetItemText(1), "0.19.2 (测试版)");
        // Picking a loader that does have versions removes the complaint about Forge.
        EXPECT_EQ(TextOf(kAddTitle, "LB_Hint"), "");
        // The mirror serves no profile.
        Type(kAddTitle, "Ed_InstanceName", "Modded");
        Click(kAddTitle, "Btn_OK");
        EXPECT_TRUE(IsShown(kAddTitle));
        // Looks for the fixed beginning only, as more details can follow it in the message.
        EXPECT_NE(TextOf(kAddTitle, "LB_Hint").find("Fabric 的版本文件无法下载"), std::string::npos)
            << TextOf(kAddTitle, "LB_Hint");
        Click(kAddTitle, "Btn_Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Entries().empty());
    // The profile was asked for once, for the loader version selected in the box.
    EXPECT_EQ(server_->GetCount("/official/fabric-meta/v2/versions/loader/" + VersionId(0) +
                                "/0.19.3/profile/json"),
              1);
    // The game version's own file did arrive, and it stays although the instance was not added.
    EXPECT_TRUE(Exists(".minecraft/versions/" + VersionId(0) + "/" + VersionId(0) + ".json"));
}

TEST_F(InstanceDialogsTest, CancelAndCloseAddNothing) {
    for (const auto& [button, expected] :
         std::vector<std::pair<const char*, int>>{{"Btn_Cancel", 2}, {"Btn_Close", 8}}) {
        EXPECT_EQ(RunAddDialog([&, button = button] {
                      // A valid name is typed first, so that a dialog which added on leaving would
                      // be found out by the checks below.
                      Type(kAddTitle, "Ed_InstanceName", "A");
                      Click(kAddTitle, button);
                  }),
                  expected)
            << button;
    }
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(Exists("Instance/A"));
}

TEST_F(InstanceDialogsTest, TheMirrorUnreachableLeavesTheLocalListInUse) {
    // Written where the dialog keeps its copy of the mirror's list, and with an id that the mirror
    // does not have.
    root_.Write("program/.minecraft/versions/versions.json",
                R"({"versions":[{"id":"local-1","type":"release"}]})");
    // Removed before the dialog opens, so the version shown can come from the local file only.
    server_.reset();
    EXPECT_EQ(RunAddDialog([&] {
                  EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), "local-1");
                  Click(kAddTitle, "Btn_Close");
              }),
              8);
}

// The whole list shows at once; a click on a row and "确定", or a double click, pick that
// row's version; the add dialog takes it as version and as proposed name.
TEST_F(InstanceDialogsTest, PickerReturnsTheChosenRow) {
    const std::vector<std::pair<const char*, bool>> ways = {{"click and OK", false},
                                                            {"double click", true}};
    for (const auto& [way, doubleClick] : ways) {
        // Starts as false, so a picker action that never ran fails the check at the end of the
        // loop.
        bool whole = false;
        RunAddDialog([&, doubleClick = doubleClick] {
            InPicker([&](CListUI& list) {
                // All 433 releases have to be there at once, not just the rows that fit the
                // window.
                whole = list.GetCount() == kReleaseCount;
                EXPECT_EQ(list.Columns().size(), 3u);
                // "确定" before any row was clicked does nothing.
                Click(kPickerTitle, "Btn_OK");
                // Nothing is selected when the picker opens, so there is no version to return yet.
                EXPECT_TRUE(IsShown(kPickerTitle));
                if (doubleClick) {
                    // A double click both selects and confirms, so no button follows it.
                    QTest::mouseDClick(list.GetRow(2), Qt::LeftButton);
                } else {
                    QTest::mouseClick(list.GetRow(2), Qt::LeftButton);
                    Click(kPickerTitle, "Btn_OK");
                }
            });
            EXPECT_FALSE(IsShown(kPickerTitle));
            // Row 2 of the releases is "1.647": the snapshot at index 1 is hidden and must not be
            // counted.
            EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), ReleaseId(2));
            EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), ReleaseId(2));
            Click(kAddTitle, "Btn_Cancel");
        });
        EXPECT_TRUE(whole) << way;
    }
}

// Only an empty name field, or one still holding the version it was given, takes the
// picked version: a name the player typed stays.
TEST_F(InstanceDialogsTest, PickingAVersionKeepsATypedName) {
    // Chooses the version in the given row and returns when the picker is closed again.
    const auto pick = [this](int row) {
        InPicker([row](CListUI& list) { QTest::mouseDClick(list.GetRow(row), Qt::LeftButton); });
    };
    RunAddDialog([&] {
        pick(1);
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), ReleaseId(1));
        // The field still holds the version from the first pick, which counts as not typed, so the
        // second pick may replace it.
        pick(2);
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), ReleaseId(2)) << "untouched";
        Type(kAddTitle, "Ed_InstanceName", "My survival");
        pick(0);
        EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), ReleaseId(0));
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), "My survival") << "typed";
        // Emptying the field gives it up again, so the next pick fills it as at the beginning.
        Type(kAddTitle, "Ed_InstanceName", "");
        pick(1);
        EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), ReleaseId(1)) << "emptied";
        Click(kAddTitle, "Btn_Cancel");
    });
}

// The picker works from the keyboard: it opens with the list focused, the arrow keys
// choose a row, and Enter on it or "确定" takes it.
TEST_F(InstanceDialogsTest, PickerWorksByKeyboard) {
    for (const bool enter : {true, false}) {
        RunAddDialog([&] {
            auto* name = Find<CEditUI>(kAddTitle, "Ed_InstanceName");
            // Asks the window for its focus widget and not the application, so the check does not
            // depend on the window being active.
            EXPECT_EQ(name->window()->focusWidget(), name->Editor()) << "it starts at the name";
            InPicker([&](CListUI& list) {
                EXPECT_EQ(list.window()->focusWidget(), &list);
                // No row is chosen at first, so three steps down reach rows 0, 1 and 2, and one
                // step up returns to row 1.
                for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
                    QTest::keyClick(&list, key);
                }
                if (enter) {
                    QTest::keyClick(&list, Qt::Key_Return);
                } else {
                    Click(kPickerTitle, "Btn_OK");
                }
                // A picker the keys left open is closed, so the failure shows and the test ends.
                QTimer::singleShot(0, qApp, [] {
                    if (IsShown(kPickerTitle)) {
                        Click(kPickerTitle, "Btn_Cancel");
                    }
                });
            });
            EXPECT_FALSE(IsShown(kPickerTitle)) << enter;
            // Row 1 is "1.648", the same for both ways of confirming.
            EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), ReleaseId(1)) << enter;
            Click(kAddTitle, "Btn_Cancel");
        });
    }
}

TEST_F(InstanceDialogsTest, PickerShowsIdTypeAndDateAndEndsItsFillWhateverEndsIt) {
    // Three ways out that take no version. The last closes the window itself, as the desktop
    // would.
    const std::vector<std::pair<std::string, std::function<void()>>> endings = {
        {"Btn_Cancel", [] { Click(kPickerTitle, "Btn_Cancel"); }},
        {"Btn_Close", [] { Click(kPickerTitle, "Btn_Close"); }},
        {"window manager",
         [] { Find<CControlUI>(kPickerTitle, "List_Version")->window()->close(); }},
    };
    for (const auto& [ending, end] : endings) {
        RunAddDialog([&, &end = end] {
            InPicker([&](CListUI& list) {
                IListCallbackUI* cells = list.GetTextCallback();
                ASSERT_NE(cells, nullptr);
                // The list asks for its cell texts by row and column through this callback, so the
                // test can read them without looking at pixels.
                EXPECT_EQ(cells->GetItemText(list.GetRow(1), 1, 0), ReleaseId(1));
                EXPECT_EQ(cells->GetItemText(list.GetRow(1), 1, 1), "正式版");
                EXPECT_EQ(cells->GetItemText(list.GetRow(1), 1, 2), "2013-07-01");
                // One row past the last: the callback has to give an answer without reading beyond
                // the versions.
                EXPECT_EQ(cells->GetItemText(list.GetRow(1), kReleaseCount, 0), "");
                // Selects a row first, so that leaving really has a choice to discard.
                QTest::mouseClick(list.GetRow(1), Qt::LeftButton);
                end();
            });
            EXPECT_FALSE(IsShown(kPickerTitle)) << ending;
            // The proposal from before the picker stands, and the name field has not been filled
            // in.
            EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), VersionId(0)) << ending;
            EXPECT_EQ(TextOf(kAddTitle, "Ed_InstanceName"), "") << ending;
            Click(kAddTitle, "Btn_Cancel");
        });
    }
}

TEST_F(InstanceDialogsTest, RefreshWithTheMirrorGoneRefillsTheLocalList) {
    RunAddDialog([&] {
        InPicker([&](CListUI& list) {
            // Cut off only now, so the list on screen and its local copy both come from a fetch
            // that worked.
            server_.reset();
            // Chosen before the refresh, to show below that the refresh forgets it.
            QTest::mouseClick(list.GetRow(0), Qt::LeftButton);
            Click(kPickerTitle, "Btn_Refresh");
            EXPECT_TRUE(IsShown(kPickerTitle));
            // The local list shows again, with nothing chosen.
            EXPECT_EQ(list.GetCount(), kReleaseCount);
            // A choice that had survived the refresh would be accepted here and close the picker.
            Click(kPickerTitle, "Btn_OK");
            EXPECT_TRUE(IsShown(kPickerTitle));
            // Comes back to the list through the event loop and picks row 1, which shows that the
            // refilled list still works.
            WhenReady([&list] { return list.GetCount() >= 2; },
                      [&list] { QTest::mouseDClick(list.GetRow(1), Qt::LeftButton); });
        });
        EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), ReleaseId(1));
        Click(kAddTitle, "Btn_Cancel");
    });
}

// The picker shows releases at first; its choice of kinds and its search field narrow or
// widen the rows at once, as the player types, keeping the chosen version chosen while it
// is shown and forgetting it once it is not.
TEST_F(InstanceDialogsTest, PickerFiltersByKindAndByWhatIsTyped) {
    // Holds each of the four kinds, newest first, and ids that share parts of their text, so that
    // kind and search can be told apart.
    VersionManifest manifest;
    manifest.versions = {
        {"24w46a", "", "2024-11-13T13:15:43+00:00", "snapshot", "", ""},
        {"1.21.3", "", "2024-10-23T12:28:15+00:00", "release", "", ""},
        {"1.7.10", "", "2014-05-14T17:29:23+00:00", "release", "", ""},
        {"14w02a", "", "2014-01-09T15:24:49+00:00", "snapshot", "", ""},
        {"b1.7.3", "", "2011-07-07T22:00:00+00:00", "old_beta", "", ""},
        {"a1.2.6", "", "2010-12-02T22:00:00+00:00", "old_alpha", "", ""},
    };
    // The versions are handed in directly. The source would be used for a refresh, which this test
    // does not ask for.
    CVersionWnd picker(manifest, VersionListSource{endpoints_, program_ + "none.json"});
    // Turns the visible rows into lines of id, kind and date, so that one comparison checks the
    // content and the order.
    const auto rows = [] {
        auto* list = Find<CListUI>(kPickerTitle, "List_Version");
        std::vector<std::string> shown;
        for (int row = 0; row < list->GetCount(); ++row) {
            const auto cell = [&](int column) {
                return list->GetTextCallback()->GetItemText(nullptr, row, column);
            };
            shown.push_back(cell(0) + " " + cell(1) + " " + cell(2));
        }
        return shown;
    };
    // Choice 0 shows releases, 1 adds the snapshots and 2 adds the old beta and alpha versions.
    const auto kinds = [](int choice) {
        Find<CComboUI>(kPickerTitle, "CBox_VersionKinds")->SelectItem(choice);
    };
    const int result =
        RunModal([&] { return picker.ShowFor(owner_); },
                 [] {
                     auto* list = Find<CListUI>(kPickerTitle, "List_Version");
                     return list != nullptr && list->GetCount() == 2;
                 },
                 [&] {
                     auto* list = Find<CListUI>(kPickerTitle, "List_Version");
                     EXPECT_EQ(rows(), (std::vector<std::string>{"1.21.3 正式版 2024-10-23",
                                                                 "1.7.10 正式版 2014-05-14"}));
                     EXPECT_EQ(TextOf(kPickerTitle, "CBox_VersionKinds"), "仅正式版");
                     // Chooses 1.7.10 in row 1; the checks that follow trace this version through
                     // the filters.
                     QTest::mouseClick(list->GetRow(1), Qt::LeftButton);

                     Type(kPickerTitle, "Ed_Search", "1.7");
                     EXPECT_EQ(rows(), std::vector<std::string>{"1.7.10 正式版 2014-05-14"});
                     // The chosen version has moved from row 1 to row 0, so the selection follows
                     // the version and not the row number.
                     EXPECT_EQ(list->GetCurSel(), 0) << "still chosen";
                     kinds(2);
                     // The search matches inside an id, so "1.7" also finds "b1.7.3" once old
                     // versions are shown.
                     EXPECT_EQ(rows(), (std::vector<std::string>{"1.7.10 正式版 2014-05-14",
                                                                 "b1.7.3 远古 Beta 2011-07-07"}));
                     EXPECT_EQ(list->GetCurSel(), 0);

                     Type(kPickerTitle, "Ed_Search", "W0");
                     // Upper or lower case makes no difference: "W0" finds "14w02a", while
                     // "24w46a" has a 4 after the letter.
                     EXPECT_EQ(rows(), std::vector<std::string>{"14w02a 快照 2014-01-09"});
                     // The chosen 1.7.10 is filtered out, and with it goes the selection.
                     EXPECT_EQ(list->GetCurSel(), -1);
                     Click(kPickerTitle, "Btn_OK");
                     EXPECT_TRUE(IsShown(kPickerTitle)) << "the hidden version is not taken";

                     kinds(1);
                     Type(kPickerTitle, "Ed_Search", "");
                     // Two releases and two snapshots; the beta and the alpha stay hidden with
                     // this choice.
                     EXPECT_EQ(rows().size(), 4u);
                     Type(kPickerTitle, "Ed_Search", "a1.");
                     // The only id with this text is an old alpha, so kind and search both have to
                     // allow a row.
                     EXPECT_EQ(rows(), std::vector<std::string>());
                     kinds(2);
                     EXPECT_EQ(rows(), std::vector<std::string>{"a1.2.6 远古 Alpha 2010-12-02"});
                     // With nothing chosen, one step down lands on the single row, and Enter takes
                     // it.
                     QTest::keyClick(list, Qt::Key_Down);
                     QTest::keyClick(list, Qt::Key_Return);
                 });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(picker.GetSelectedVersion(), "a1.2.6");
}

// The add dialog fetches the list of the source its settings name, keeps it where that
// source's copy lives and proposes the newest release, though Mojang's list starts with a
// snapshot. Automatic takes BMCLAPI's list when Mojang's is missing.
TEST_F(InstanceDialogsTest, AddFetchesTheListOfTheChosenSource) {
    // The snapshot comes first, so a dialog that simply took the first entry would propose the
    // wrong version.
    const std::string list = R"({"versions":[
        {"id":"24w46a","type":"snapshot","releaseTime":"2024-11-13T13:15:43+00:00"},
        {"id":"1.21.3","type":"release","releaseTime":"2024-10-23T12:28:15+00:00"}]})";
    const std::string game = program_ + ".minecraft/versions/";
    struct Case {
        const char* what;
        DownloadSource source;
        // Whether the list is served at the place of Mojang's or of BMCLAPI's; at the other place
        // there is none.
        bool onOfficial;
    };
    for (const Case& c : {Case{"official", DownloadSource::kOfficial, true},
                          Case{"automatic, BMCLAPI", DownloadSource::kAutomatic, false}}) {
        // A new server for each case, so the list of the case before cannot answer.
        LoopbackServer server;
        server.Mirror().Write(std::string(c.onOfficial ? "official/meta" : "bmclapi") +
                                  "/mc/game/version_manifest_v2.json",
                              list);
        // Removes the copy from the previous case, which would otherwise be found locally and
        // listed below.
        platform::RemoveAll(game);
        UseSource(c.source);
        CAddInstanceWnd dialog(server.MakeEndpoints(), program_);
        RunModal([&] { return dialog.ShowFor(owner_); },
                 [&] { return IsShown(kAddTitle) && Loaded(dialog); },
                 [&] {
                     EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), "1.21.3") << c.what;
                     Click(kAddTitle, "Btn_Cancel");
                 });
        // The list is kept under the name it has at these sources, and no "versions.json" of the
        // mirror appears beside it.
        EXPECT_EQ(platform::ListFolder(game), std::vector<std::string>{"version_manifest_v2.json"})
            << c.what;
    }
}

// The refresh waits for the mirror on a worker: with a mirror that never answers, a close
// request ends the refresh and the picker, and the list in use stays.
TEST_F(InstanceDialogsTest, ClosingThePickerEndsARefreshTheMirrorNeverAnswers) {
    std::thread closer;
    bool pickerClosed = false;
    const int result = RunAddDialog([&] {
        // Set after the add dialog has loaded its list, so that only the refresh is left waiting.
        server_->NeverAnswer("/versions/versions.json");
        InPicker([&](CListUI& list) {
            // The list was fetched with two requests; the refresh's first is the third.
            closer = std::thread([this, picker = QPointer<QWidget>(list.window())] {
                // Waits until the refresh is really under way; closing earlier would test an idle
                // picker.
                EXPECT_TRUE(server_->WaitForRequests("/versions/versions.json", 3));
                // Widgets may not be touched from this thread, so the call is queued to the
                // picker's own thread. Its event loop must still run during the refresh for the
                // close to arrive.
                QMetaObject::invokeMethod(picker, [picker] { picker->close(); });
            });
            // The thread had to be started before this click, which keeps this function busy until
            // the refresh ends.
            Click(kPickerTitle, "Btn_Refresh");
        });
        pickerClosed = !IsShown(kPickerTitle);
        EXPECT_EQ(TextOf(kAddTitle, "Ed_Version"), VersionId(0));
        Click(kAddTitle, "Btn_Cancel");
    });
    // A thread that is still joinable when destroyed ends the program, so it is joined before any
    // check could leave the test.
    closer.join();
    EXPECT_TRUE(pickerClosed);
    EXPECT_EQ(result, 2);
}

// The rename dialog shows the old name and keeps the version; it stays open for a name it
// cannot use and says why under the field.
TEST_F(InstanceDialogsTest, RenameRenamesFolderAndEntryOrSaysWhyNot) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    ASSERT_TRUE(AddInstance("B", "1.6.4", program_));
    // A file inside the folder shows later that the folder was moved with its content and not made
    // anew.
    root_.Write("program/Instance/A/options.txt", "kept");
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", kInstanceNameEmpty},
        {"A", kInstanceNameUnchanged},
        {"B", kInstanceNameTaken},
        {"../x", kInstanceNameUnsafe},
        {"/tmp/x", kInstanceNameUnsafe}};

    CRenameInsWnd dialog(program_);
    // Set before the dialog is shown, as the old name has to be in the field when it opens.
    dialog.SetInstanceName("A");
    const int result =
        RunModal([&] { return dialog.ShowFor(owner_); },
                 [] { return TextOf(kRenameTitle, "Ed_InstanceName") == "A"; },
                 [&] {
                     EXPECT_EQ(TextOf(kRenameTitle, "LB_WndText"), "实例名称");
                     EXPECT_EQ(TextOf(kRenameTitle, "LB_Hint"), "");
                     // "A" is the instance's own name, and the reason given for it differs from
                     // that for "B", which another instance uses.
                     for (const auto& [name, hint] : cases) {
                         Type(kRenameTitle, "Ed_InstanceName", name);
                         Click(kRenameTitle, "Btn_Ok");
                         EXPECT_TRUE(IsShown(kRenameTitle)) << name;
                         EXPECT_EQ(TextOf(kRenameTitle, "LB_Hint"), hint) << name;
                     }
                     Type(kRenameTitle, "Ed_InstanceName", std::string(40, 'n'));
                     // This field stops at 30 characters, while the one in the add dialog takes
                     // 50.
                     EXPECT_EQ(TextOf(kRenameTitle, "Ed_InstanceName"), std::string(30, 'n'));
                     EXPECT_EQ(TextOf(kRenameTitle, "LB_Hint"), "") << "typing clears it";
                     Type(kRenameTitle, "Ed_InstanceName", "D");
                     Click(kRenameTitle, "Btn_Ok");
                 });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.GetNewName(), "D");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The entry keeps its place and its version, and only the name changes.
    EXPECT_EQ(entries[0].Name, "D");
    EXPECT_EQ(entries[0].Version, "1.7.10");
    EXPECT_TRUE(Exists("Instance/D/options.txt"));
    EXPECT_FALSE(Exists("Instance/A"));
}

// A folder that cannot be renamed (it is gone, here) is told as well.
TEST_F(InstanceDialogsTest, RenameSaysWhenTheFolderCannotBeRenamed) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    // The entry stays in the list while its folder is gone, so the name passes the checks and the
    // renaming itself fails.
    ASSERT_TRUE(platform::RemoveAll(program_ + "Instance/A"));
    CRenameInsWnd dialog(program_);
    dialog.SetInstanceName("A");
    const int result = RunModal([&] { return dialog.ShowFor(owner_); },
                                [] { return TextOf(kRenameTitle, "Ed_InstanceName") == "A"; },
                                [&] {
                                    Type(kRenameTitle, "Ed_InstanceName", "B");
                                    Click(kRenameTitle, "Btn_Ok");
                                    EXPECT_EQ(TextOf(kRenameTitle, "LB_Hint"), kInstanceNotRenamed);
                                    // The failed attempt leaves the dialog open, so it has to be
                                    // closed here for the modal call to return.
                                    Click(kRenameTitle, "Btn_Cancel");
                                });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(Entries().size(), 1u);
    // An entry renamed without its folder would point to nothing, so the old name has to remain.
    EXPECT_EQ(Entries()[0].Name, "A");
}

TEST_F(InstanceDialogsTest, RenameCancelAndCloseChangeNothing) {
    ASSERT_TRUE(AddInstance("A", "1.7.10", program_));
    for (const auto& [button, expected] :
         std::vector<std::pair<const char*, int>>{{"Btn_Cancel", 2}, {"Btn_Close", 8}}) {
        CRenameInsWnd dialog(program_);
        dialog.SetInstanceName("A");
        EXPECT_EQ(
            RunModal([&] { return dialog.ShowFor(owner_); }, [] { return IsShown(kRenameTitle); },
                     [&, button = button] {
                         // Without a changed name in the field, leaving the dialog would prove
                         // nothing.
                         Type(kRenameTitle, "Ed_InstanceName", "B");
                         Click(kRenameTitle, button);
                     }),
            expected)
            << button;
    }
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].Name, "A");
    EXPECT_TRUE(Exists("Instance/A"));
}

TEST_F(InstanceDialogsTest, TheInstanceMenuPostsItsItemsToTheOwner) {
    const std::vector<std::pair<const char*, const char*>> items = {
        {"Menu_Instance_Add", "添加"},
        {"Menu_Instance_Del", "删除"},
        {"Menu_Instance_Rename", "重命名"}};
    for (const auto& [item, text] : items) {
        auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
        ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
        CControlUI* control = menu->m_PaintManager.FindControl(item);
        ASSERT_NE(control, nullptr) << item;
        EXPECT_EQ(control->GetText(), text);
        EXPECT_EQ(control->width(), 150);
        QTest::mouseClick(control, Qt::LeftButton);
        // The click only posts the message; it reaches the owner when events are handled, so the
        // test has to wait.
        ASSERT_TRUE(WaitFor([&] { return owner_.menuItems.size() == 1; }));
        EXPECT_EQ(owner_.menuItems.front(), item);
        // Emptied for the next item, as the wait above looks for exactly one entry.
        owner_.menuItems.clear();
    }
}

// The menu works like any menu from the keyboard: the arrows go round its items, Home and
// End jump, Enter chooses the focused item.
TEST_F(InstanceDialogsTest, TheInstanceMenuWorksFromTheKeyboard) {
    auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
    ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
    // The keys are sent to the focused widget, which is null until the menu has become active.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }));
    std::vector<std::string> walk;
    // Starting on the first of four items, the keys cover both ends: Down on the last item goes to
    // the first, and Up on the first goes to the last.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Down, Qt::Key_Up,
                              Qt::Key_Up, Qt::Key_Home, Qt::Key_Up}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        walk.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(walk, (std::vector<std::string>{
                        "Menu_Instance_Del", "Menu_Instance_Rename", "Menu_Instance_Shortcut",
                        "Menu_Instance_Add", "Menu_Instance_Shortcut", "Menu_Instance_Rename",
                        "Menu_Instance_Add", "Menu_Instance_Shortcut"}));
    // The walk ended on the last item, so this step reaches "Menu_Instance_Rename", and Enter has
    // to choose that one and not the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return owner_.menuItems.size() == 1; }));
    EXPECT_EQ(owner_.menuItems.front(), "Menu_Instance_Rename");
}

}  // namespace

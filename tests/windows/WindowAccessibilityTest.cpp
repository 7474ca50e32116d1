// What a screen reader finds in each window, read through Qt's accessibility interface:
// the window's role and title, and for every control a user can reach a role, a name,
// the value where it holds one, and the press action where it can be clicked.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <functional>
#include <memory>

#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"
#include "ui/CProgressUI.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CCrashWnd.h"
#include "windows/dialogs/CDownLoadWnd.h"
#include "windows/dialogs/CLogWnd.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CRenameInsWnd.h"
#include "windows/dialogs/CSetWnd.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

class Owner : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlTestOwner"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
};

bool Reachable(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::RadioButton:
        case QAccessible::CheckBox:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::ProgressBar:
        case QAccessible::MenuItem:
            return true;
        default:
            return false;
    }
}

bool Pressable(QAccessible::Role role) {
    return role == QAccessible::PushButton || role == QAccessible::RadioButton ||
           role == QAccessible::CheckBox || role == QAccessible::ListItem ||
           role == QAccessible::MenuItem;
}

// Walks the shown part of the tree and lists every reachable control a screen reader could
// not tell the user about: no name, or no way to press it.
void FindSilentControls(QAccessibleInterface* node, const std::string& window,
                        std::vector<std::string>& silent) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        const QAccessible::Role role = child->role();
        const QString objectName = child->object() != nullptr ? child->object()->objectName() : "";
        const std::string where = window + "/" + objectName.toStdString();
        if (Reachable(role) && child->text(QAccessible::Name).trimmed().isEmpty()) {
            silent.push_back(where + " has no name");
        }
        if (Pressable(role)) {
            QAccessibleActionInterface* actions = child->actionInterface();
            if (actions == nullptr ||
                !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
                silent.push_back(where + " cannot be pressed");
            }
        }
        FindSilentControls(child, window, silent);
    }
}

class WindowAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInstanceList registry(true, program_.Path());
        registry.Load();
        registry.Add({"生存模式", "1.7.10"});
        registry.Add({"创造", "1.7.10"});
        ASSERT_TRUE(owner_.Create(nullptr, "owner"));
    }

    void Check(CWindowWnd& window, QAccessible::Role role, const std::string& title,
               std::vector<std::string>& silent) {
        window.ShowWindow();
        QApplication::processEvents();
        QAccessibleInterface* about = QAccessible::queryAccessibleInterface(window.Widget());
        ASSERT_NE(about, nullptr) << title;
        EXPECT_EQ(about->role(), role) << title;
        EXPECT_EQ(about->text(QAccessible::Name).toStdString(), title);
        FindSilentControls(about, title, silent);
    }

    const LoopbackServer server_;
    const TempFolder program_;
    Owner owner_;
};

TEST_F(WindowAccessibilityTest, EveryWindowHasARoleATitleAndNamedControls) {
    std::vector<std::string> silent;
    {
        CFrameWnd frame(FrameEnvironment{program_.Path(), server_.MakeEndpoints(), {},
                                         HostOs::Linux(64)});
        ASSERT_TRUE(frame.Create(nullptr, "Vorlane"));
        Check(frame, QAccessible::Window, "Vorlane", silent);
    }
    {
        CSetWnd settings(program_.Path(), server_.MakeEndpoints(), {});
        ASSERT_TRUE(settings.Create(&owner_, "设置"));
        Check(settings, QAccessible::Dialog, "设置", silent);
    }
    {
        CAddInstanceWnd add(server_.MakeEndpoints(), program_.Path());
        ASSERT_TRUE(add.Create(&owner_, "添加游戏实例"));
        Check(add, QAccessible::Dialog, "添加游戏实例", silent);
    }
    {
        CRenameInsWnd rename(program_.Path());
        rename.SetInstanceName("创造");
        ASSERT_TRUE(rename.Create(&owner_, "游戏实例"));
        Check(rename, QAccessible::Dialog, "游戏实例", silent);
    }
    {
        VersionManifest manifest;
        manifest.versions = {{"1.7.10", "", "", "release"}, {"14w02a", "", "", "snapshot"}};
        CVersionWnd picker(manifest, VersionListSource{server_.MakeEndpoints(),
                                                       program_.Path() + "none.json"});
        WhenReady(
            [&picker] {
                auto* list = picker.Widget() != nullptr
                                 ? picker.FindControl<CListUI>("List_Version")
                                 : nullptr;
                return list != nullptr && list->GetCount() == 2;
            },
            [&] {
                Check(picker, QAccessible::Dialog, "选择版本", silent);
                picker.Close(2);
            });
        EXPECT_EQ(picker.ShowFor(owner_), 2);
    }
    {
        CLogWnd log;
        ASSERT_TRUE(log.Create(&owner_, "日志"));
        Check(log, QAccessible::Dialog, "日志", silent);
    }
    {
        CrashDiagnosis diagnosis;
        diagnosis.exitCode = 1;
        diagnosis.instanceFolder = program_.Path();
        CCrashWnd crash(std::move(diagnosis));
        ASSERT_TRUE(crash.Create(&owner_, "游戏崩溃了"));
        Check(crash, QAccessible::Dialog, "游戏崩溃了", silent);
    }
    {
        auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
        ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
        Check(*menu, QAccessible::PopupMenu, "", silent);
        menu->Close(0);
    }
    EXPECT_EQ(silent, std::vector<std::string>());
}

TEST_F(WindowAccessibilityTest, TheProgressBarTellsItsValue) {
    CDownLoadWnd download([] {});
    ASSERT_TRUE(download.Create(&owner_, "下载文件"));
    std::vector<std::string> silent;
    Check(download, QAccessible::Dialog, "下载文件", silent);
    EXPECT_EQ(silent, std::vector<std::string>());
    auto* progress = download.FindControl<CProgressUI>("DownLoad_process");
    ASSERT_NE(progress, nullptr);
    progress->SetValue(25);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 25);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(bar->text(QAccessible::Value).toStdString(), "25%");
}

// The box is an alert named by its caption whose text is read when it opens, and its
// buttons (the close cross too) are named by what they do.
TEST_F(WindowAccessibilityTest, TheMessageBoxIsAnAlertThatReadsItsText) {
    std::vector<std::string> silent;
    std::vector<std::string> read;
    SetMessageDialogObserver([&](CMessageDialog& box) {
        QAccessibleInterface* about = QAccessible::queryAccessibleInterface(box.Widget());
        read = {std::to_string(int(about->role())), about->text(QAccessible::Name).toStdString(),
                about->text(QAccessible::Description).toStdString(),
                QAccessible::queryAccessibleInterface(box.FindControl<CControlUI>("closebtn"))
                    ->text(QAccessible::Name)
                    .toStdString()};
        FindSilentControls(about, "box", silent);
        box.Close(1);
    });
    ShowMessageDialog(&owner_, "找不到 Java", MB_ICONHAND, "错误", false);
    SetMessageDialogObserver(nullptr);
    EXPECT_EQ(read, (std::vector<std::string>{std::to_string(int(QAccessible::AlertMessage)),
                                              "错误", "找不到 Java", "关闭"}));
    EXPECT_EQ(silent, std::vector<std::string>());
}

// A press through the screen reader does what a click does.
TEST_F(WindowAccessibilityTest, ThePressActionClicks) {
    auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
    ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
    QAccessibleInterface* item =
        QAccessible::queryAccessibleInterface(menu->FindControl<CControlUI>("Menu_Instance_Rename"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name).toStdString(), "重命名");
    bool closed = false;
    QObject::connect(menu->Widget(), &QObject::destroyed, [&closed] { closed = true; });
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([&] { return closed; })) << "the menu closes after the item was chosen";
}

}  // namespace

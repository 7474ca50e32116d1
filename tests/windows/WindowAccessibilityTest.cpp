// What a screen reader finds in each window, read through Qt's accessibility interface:
// the window's role and title, and for every control a user can reach a role, a name,
// the value where it holds one, and the press action where it can be clicked.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QFontInfo>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CContainerUI.h"
#include "ui/CEditUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"
#include "ui/CProgressUI.h"
#include "windows/LauncherMessages.h"
#include "windows/app/CFrameWnd.h"
#include "windows/dialogs/CAccountWnd.h"
#include "windows/dialogs/CAddInstanceWnd.h"
#include "windows/dialogs/CCrashWnd.h"
#include "windows/dialogs/CDownLoadWnd.h"
#include "windows/dialogs/CLogWnd.h"
#include "windows/dialogs/CMicrosoftLoginWnd.h"
#include "windows/dialogs/CMessageDialog.h"
#include "windows/dialogs/CRenameInsWnd.h"
#include "windows/dialogs/CSetWnd.h"
#include "windows/dialogs/CVersionWnd.h"

namespace {

// A plain window for the dialogs under test to belong to. It borrows the message box's skin and
// adds no behaviour of its own.
class Owner : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlTestOwner"; }
    QString GetSkinFile() const override { return "xmls\\MessageBoxDialog.xml"; }
};

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
    // Undoes the sRGB curve for a channel between 0 and 1, because luminance adds up linear light.
    // A channel of 0.5 becomes about 0.214. The weights below add up to 1, so black gives 0 and
    // white gives 1.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The order of the arguments does not matter. White against black gives 1.05 / 0.05 = 21, and two
// equal colours give 1, the lowest possible ratio.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The colour most of the picture has: the background a text or frame is drawn on.
QColor MostCommonColour(const QImage& picture) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is forced to opaque, so pixels that differ in nothing but alpha count
            // as one colour.
            ++counts[picture.pixel(x, y) | 0xFF000000u];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
        return a.second < b.second;
    });
    // An empty picture leaves no counts to choose from and is taken as white. On a tie the
    // smallest colour value wins, because the map is ordered and max_element keeps the first
    // maximum.
    return most == counts.end() ? QColor(Qt::white) : QColor(most->first);
}

// Roles that must carry a name. Any other role is passed over without complaint, but the walk
// still goes on to its children.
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

// A subset of the reachable roles: text fields, combo boxes, lists and progress bars need a name
// but are not asked for a press action.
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
        // Skipping an invisible child skips everything below it as well, so a hidden page
        // contributes no complaints.
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        const QAccessible::Role role = child->role();
        // An accessible interface need not stand for a QObject. Without one the complaint carries
        // the window's name and an empty control name.
        const QString objectName = child->object() != nullptr ? child->object()->objectName() : "";
        const std::string where = window + "/" + objectName.toStdString();
        if (Reachable(role) && child->text(QAccessible::Name).trimmed().isEmpty()) {
            silent.push_back(where + " has no name");
        }
        // Checked apart from the name, so a control lacking both is listed twice.
        if (Pressable(role)) {
            QAccessibleActionInterface* actions = child->actionInterface();
            if (actions == nullptr ||
                !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
                silent.push_back(where + " cannot be pressed");
            }
        }
        // Runs for unreachable roles too, since a plain container can hold buttons. The window's
        // name is passed on unchanged, so a complaint reads "window/control" however deep the
        // control lies.
        FindSilentControls(child, window, silent);
    }
}

// Gives each test its own program folder with two instances, a loopback server and an owner
// window. The windows under test are opened against these, so no real installation or download
// server is needed.
class WindowAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInstanceList registry(true, program_.Path());
        registry.Load();
        registry.Add({"生存模式", "1.7.10"});
        // ForEachWindow opens the rename window for this name, so the two must be changed
        // together.
        registry.Add({"创造", "1.7.10"});
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // owner existing.
        ASSERT_TRUE(owner_.Create(nullptr, "owner"));
    }

    // Shows the window and lets its pending events run before reading the accessible tree. A wrong
    // role or title is recorded and the walk still happens; without an accessible interface the
    // check returns early, which ends this call but not the calling test. Complaints are appended
    // to silent, so one list can serve many windows.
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

    using Visit = std::function<void(CWindowWnd&, QAccessible::Role, const std::string&)>;
    // The window passed to visit lives no longer than its block in ForEachWindow, so a visitor
    // must not keep the reference. The function returns void because the ASSERT macros inside it
    // need that; when one fails, the windows after it are not visited.
    void ForEachWindow(const Visit& visit);

    const LoopbackServer server_;
    const TempFolder program_;
    Owner owner_;
};

// Opens each window of the launcher in turn, shown as the program shows it, and hands it
// to visit with the role and title it should have.
void WindowAccessibilityTest::ForEachWindow(const Visit& visit) {
    {
        // Every window has a block of its own, so it is gone before the next one opens and cannot
        // mix with it.
        CFrameWnd frame(FrameEnvironment{program_.Path(), server_.MakeEndpoints(), {},
                                         HostOs::Linux(64)});
        ASSERT_TRUE(frame.Create(nullptr, "Vorlane"));
        visit(frame, QAccessible::Window, "Vorlane");
    }
    {
        CSetWnd settings(program_.Path(), server_.MakeEndpoints(), {});
        ASSERT_TRUE(settings.Create(&owner_, "设置"));
        visit(settings, QAccessible::Dialog, "设置");
    }
    {
        CAddInstanceWnd add(server_.MakeEndpoints(), program_.Path());
        ASSERT_TRUE(add.Create(&owner_, "添加游戏实例"));
        visit(add, QAccessible::Dialog, "添加游戏实例");
    }
    {
        CRenameInsWnd rename(program_.Path());
        rename.SetInstanceName("创造");
        ASSERT_TRUE(rename.Create(&owner_, "实例名称"));
        visit(rename, QAccessible::Dialog, "实例名称");
    }
    {
        VersionManifest manifest;
        manifest.versions = {{"1.7.10", "", "", "release", "", ""},
                             {"1.7.9", "", "", "release", "", ""}};
        CVersionWnd picker(manifest, VersionListSource{server_.MakeEndpoints(),
                                                       program_.Path() + "none.json"});
        // The visit is arranged before ShowFor, because ShowFor returns only once the picker has
        // been closed. Called the other way round, nothing would be there to close it.
        WhenReady(
            [&picker] {
                // The condition may be asked before the window exists, so Widget() is tested
                // before a control is looked up. Two rows match the two versions in the manifest,
                // which means the list has been filled.
                auto* list = picker.Widget() != nullptr
                                 ? picker.FindControl<CListUI>("List_Version")
                                 : nullptr;
                return list != nullptr && list->GetCount() == 2;
            },
            [&] {
                visit(picker, QAccessible::Dialog, "选择版本");
                picker.Close(2);
            });
        // The result is the number given to Close, so 2 shows that the visit ran to its end and
        // closed the picker itself.
        EXPECT_EQ(picker.ShowFor(owner_), 2);
    }
    {
        CAccountWnd accounts(program_.Path(), server_.MakeEndpoints());
        ASSERT_TRUE(accounts.Create(&owner_, "账号"));
        visit(accounts, QAccessible::Dialog, "账号");
    }
    {
        // Microsoft's sign-in is out of reach here: the window shows why.
        AccountServices services;
        services.microsoftLogin = "http://127.0.0.1:1";
        services.microsoftClientId = "accessibility";
        CMicrosoftLoginWnd signIn(program_.Path(), services);
        ASSERT_TRUE(signIn.Create(&owner_, "登录微软账号"));
        visit(signIn, QAccessible::Dialog, "登录微软账号");
    }
    {
        CDownLoadWnd download([] {});
        ASSERT_TRUE(download.Create(&owner_, "下载文件"));
        visit(download, QAccessible::Dialog, "下载文件");
    }
    {
        CLogWnd log;
        ASSERT_TRUE(log.Create(&owner_, "日志"));
        visit(log, QAccessible::Dialog, "日志");
    }
    {
        CrashDiagnosis diagnosis;
        diagnosis.exitCode = 1;
        diagnosis.instanceFolder = program_.Path();
        CCrashWnd crash(std::move(diagnosis));
        ASSERT_TRUE(crash.Create(&owner_, "游戏崩溃了"));
        visit(crash, QAccessible::Dialog, "游戏崩溃了");
    }
    {
        // Allocated with new because the menu deletes itself; a local variable would be destroyed
        // a second time at the end of the block.
        auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
        ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
        // A popup menu has no caption, so the expected name is empty.
        visit(*menu, QAccessible::PopupMenu, "");
        // A menu frees itself once closed from outside.
        bool freed = false;
        // Connected before the close, so the signal cannot be missed. The wait below also keeps
        // the flag alive until the lambda that refers to it has run.
        QObject::connect(menu->Widget(), &QObject::destroyed, [&freed] { freed = true; });
        menu->Widget()->close();
        ASSERT_TRUE(WaitFor([&freed] { return freed; }));
    }
}


TEST_F(WindowAccessibilityTest, EveryWindowHasARoleATitleAndNamedControls) {
    // Gathered over all windows and compared once at the end, so a failing run lists every silent
    // control instead of stopping at the first window.
    std::vector<std::string> silent;
    ForEachWindow([&](CWindowWnd& window, QAccessible::Role role, const std::string& title) {
        Check(window, role, title, silent);
    });
    EXPECT_EQ(silent, std::vector<std::string>());
}

// Texts reach 4.5:1 against what is behind them (3:1 when large), and the focus frame
// 3:1 against the button it surrounds, measured on the rendered controls.
TEST_F(WindowAccessibilityTest, TextsAndTheFocusFrameStandOutFromTheirBackground) {
    std::vector<std::string> faint;
    ForEachWindow([&](CWindowWnd& window, QAccessible::Role, const std::string& title) {
        window.ShowWindow();
        QApplication::processEvents();
        // Rendered from the widget together with its children, so the colours measured are those
        // really painted, including a parent's background showing through a control.
        const QImage shown = window.Widget()->grab().toImage();
        for (QWidget* widget : window.Widget()->findChildren<QWidget*>()) {
            auto* label = dynamic_cast<CLabelUI*>(widget);
            // Null whenever label is. The test for a null label must stay first in the condition
            // below, because the later parts call through this pointer.
            CControlUI* control = label;
            // Fields are painted by Qt's own editors in the system's colours.
            if (label == nullptr || dynamic_cast<CContainerUI*>(control) != nullptr ||
                dynamic_cast<CEditUI*>(control) != nullptr ||
                dynamic_cast<CComboUI*>(control) != nullptr ||
                !control->isVisible() || control->width() == 0 || control->height() == 0) {
                continue;
            }
            const QString text = QString::fromStdString(control->GetText());
            // A button without text stays in: it has no text to measure, but its focus frame must
            // still stand out.
            if (text.trimmed().isEmpty() && dynamic_cast<CButtonUI*>(control) == nullptr) {
                continue;
            }
            // A control's position is relative to its parent. Mapping its origin to the window
            // gives the place where it lies in the window's picture.
            const QRect area(control->mapTo(window.Widget(), QPoint()), control->size());
            const QColor behind = MostCommonColour(shown.copy(area));
            const std::string where = title + "/" + control->GetName();
            // Translucent text blends with what is behind it, so its nominal colour is not the one
            // on screen and comparing it would mislead.
            if (!text.trimmed().isEmpty() && control->TextColour().alpha() == 255) {
                // QFontInfo describes the font actually in use, which can differ from the one
                // requested. Text is large from 24 pixels, or from 19 when bold: at 20 pixels bold
                // text needs 3:1 and regular text 4.5:1.
                const QFontInfo font(label->TextFont());
                const bool large =
                    font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
                const double ratio = ContrastRatio(control->TextColour(), behind);
                if (ratio < (large ? 3.0 : 4.5)) {
                    faint.push_back(where + " text " + std::to_string(ratio));
                }
            }
            // The frame has a light and a dark colour, and it is enough for one of them to reach
            // 3:1. On a white button the dark one has to do it, on a black button the light one.
            const auto [light, dark] = CButtonUI::FocusFrameColours();
            if (dynamic_cast<CButtonUI*>(control) != nullptr &&
                std::max(ContrastRatio(light, behind), ContrastRatio(dark, behind)) < 3.0) {
                faint.push_back(where + " focus frame");
            }
        }
    });
    EXPECT_EQ(faint, std::vector<std::string>());
}

TEST_F(WindowAccessibilityTest, TheProgressBarTellsItsValue) {
    CDownLoadWnd download([] {});
    ASSERT_TRUE(download.Create(&owner_, "下载文件"));
    std::vector<std::string> silent;
    // Check also creates the shown state the rest of the test works on, and confirms that the bar
    // has a name before its value is read.
    Check(download, QAccessible::Dialog, "下载文件", silent);
    EXPECT_EQ(silent, std::vector<std::string>());
    auto* progress = download.FindControl<CProgressUI>("DownLoad_process");
    ASSERT_NE(progress, nullptr);
    progress->SetValue(25);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    // The number and the spoken text are separate answers: 25 out of a maximum of 100 must also
    // read as "25%".
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 25);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(bar->text(QAccessible::Value).toStdString(), "25%");
}

// The box is an alert named by its caption whose text is read when it opens, and its
// buttons (the close cross too) are named by what they do.
TEST_F(WindowAccessibilityTest, TheMessageBoxIsAnAlertThatReadsItsText) {
    std::vector<std::string> silent;
    std::vector<std::string> read;
    // Set before the box is opened, because the box is inspected and closed from inside this
    // callback. The strings are collected here and compared after the box is gone.
    SetMessageDialogObserver([&](CMessageDialog& box) {
        QAccessibleInterface* about = QAccessible::queryAccessibleInterface(box.Widget());
        // The order is role, name, description, then the close cross's name, and must match the
        // expected list below. The role is turned into its number so that all four fit in one list
        // of strings.
        read = {std::to_string(int(about->role())), about->text(QAccessible::Name).toStdString(),
                about->text(QAccessible::Description).toStdString(),
                QAccessible::queryAccessibleInterface(box.FindControl<CControlUI>("closebtn"))
                    ->text(QAccessible::Name)
                    .toStdString()};
        FindSilentControls(about, "box", silent);
        box.Close(1);
    });
    ShowMessageDialog(&owner_, "找不到 Java", MB_ICONHAND, "错误", false);
    // The observer refers to local variables of this test, so it must not stay registered after
    // they are gone.
    SetMessageDialogObserver(nullptr);
    // If the observer never ran, read would be empty and fail here. The check of silent alone
    // would pass in that case.
    EXPECT_EQ(read, (std::vector<std::string>{std::to_string(int(QAccessible::AlertMessage)),
                                              "错误", "找不到 Java", "关闭"}));
    EXPECT_EQ(silent, std::vector<std::string>());
}

// The selected row stands out at 3:1 from the rows around it, whatever the skin's row
// colours are.
TEST_F(WindowAccessibilityTest, TheSelectedRowIsClearlyMarked) {
    VersionManifest manifest;
    manifest.versions = {{"1.7.10", "", "", "release", "", ""},
                         {"1.7.9", "", "", "release", "", ""}};
    CVersionWnd picker(manifest, VersionListSource{server_.MakeEndpoints(),
                                                   program_.Path() + "none.json"});
    // Starts below any possible ratio, so the test fails if the measuring code never runs.
    double strongest = 0;
    WhenReady(
        [&picker] {
            auto* list =
                picker.Widget() != nullptr ? picker.FindControl<CListUI>("List_Version") : nullptr;
            return list != nullptr && list->GetCount() == 2;
        },
        [&] {
            auto* list = picker.FindControl<CListUI>("List_Version");
            list->SelectItem(0);
            // Lets the change of selection take effect before the rows are painted into pictures.
            QApplication::processEvents();
            const QImage selected = list->GetRow(0)->grab().toImage();
            // Row 1 is not selected and stands for the surroundings. Its most common colour is its
            // background, not its text.
            const QColor around = MostCommonColour(list->GetRow(1)->grab().toImage());
            for (int y = 0; y < selected.height(); ++y) {
                // Looks down the leftmost column of pixels alone, so the mark has to touch the
                // row's left edge. The best pixel counts: a narrow bar at 3:1 is enough even if
                // the rest of the row hardly changes.
                strongest = std::max(strongest, ContrastRatio(selected.pixelColor(0, y), around));
            }
            picker.Close(2);
        });
    EXPECT_EQ(picker.ShowFor(owner_), 2);
    EXPECT_GE(strongest, 3.0);
}

// A press through the screen reader does what a click does.
TEST_F(WindowAccessibilityTest, ThePressActionClicks) {
    // On the heap because the menu deletes itself once an item has been chosen.
    auto* menu = new CMenuWnd("xmls\\Instance_Menu.xml", WM_MENU_CLICK);
    ASSERT_TRUE(menu->Init(owner_, QPoint(20, 20)));
    QAccessibleInterface* item =
        QAccessible::queryAccessibleInterface(menu->FindControl<CControlUI>("Menu_Instance_Rename"));
    // Role and name are read before the press, since the item goes away with its menu afterwards.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name).toStdString(), "重命名");
    bool closed = false;
    // Connected before the press, because the menu may already be destroyed while the action runs.
    QObject::connect(menu->Widget(), &QObject::destroyed, [&closed] { closed = true; });
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([&] { return closed; })) << "the menu closes after the item was chosen";
}

}  // namespace

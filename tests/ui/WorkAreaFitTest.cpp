#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <cstdlib>

#include "ui/WindowImplBase.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CMessageDialog.h"

// Runs on a 1920x1080 screen at a scale of 2: a work area of 960x540 logical pixels,
// smaller than the main window's skin.
namespace {

// Chosen before main starts the application; a display given by the caller is kept.
const bool kScreenChosen = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" FULL_HD_SCREEN, 0);
    ::setenv("QT_SCALE_FACTOR", "2", 1);
    return true;
}();

// A window of any skin of the launcher (134) or the updater (131).
class SkinWindow : public WindowImplBase {
public:
    SkinWindow(QString skin, int resource) : skin_(std::move(skin)), resource_(resource) {}
    QString GetWindowClassName() const override { return "VlFitTest"; }
    QString GetSkinFile() const override { return skin_; }
    int GetSkinResource() const override { return resource_; }

private:
    QString skin_;
    int resource_;
};

QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(WorkAreaFitTest, TheScreenIsFullHdAtTwiceTheScale) {
    EXPECT_EQ(WorkArea().size(), QSize(960, 540));
}

TEST(WorkAreaFitTest, EveryWindowFitsTheWorkArea) {
    const std::pair<const char*, int> skins[] = {
        {"xmls\\Main_dlg.xml", 134},         {"xmls\\SetWnd_dlg.xml", 134},
        {"xmls\\Log_dlg.xml", 134},          {"xmls\\Crash_dlg.xml", 134},
        {"xmls\\AddInstance_dlg.xml", 134},  {"xmls\\Version_dlg.xml", 134},
        {"xmls\\RenameIns_dlg.xml", 134},    {"xmls\\DownLoad_dlg.xml", 134},
        {"xmls\\MessageBoxDialog.xml", 134}, {"xmls\\LoadingWnd.xml", 134},
        {"xmls\\Update_dlg.xml", 131},
    };
    for (const auto& [skin, resource] : skins) {
        SCOPED_TRACE(skin);
        SkinWindow window(skin, resource);
        ASSERT_TRUE(window.Create(nullptr, "fit"));
        window.CenterWindow();
        window.ShowWindow(true);
        QApplication::processEvents();
        EXPECT_TRUE(WorkArea().contains(window.Widget()->frameGeometry()))
            << window.Widget()->frameGeometry().width() << "x"
            << window.Widget()->frameGeometry().height();
        // Resizing past the screen, as a long message does, fits again.
        window.ResizeClient(2000, 1500);
        EXPECT_TRUE(WorkArea().contains(window.Widget()->frameGeometry()));
    }
}

// A dialog centred over an owner that sits at the screen's corner stays on the screen.
TEST(WorkAreaFitTest, ADialogOverAnOwnerAtTheEdgeStaysOnTheScreen) {
    SkinWindow owner("xmls\\RenameIns_dlg.xml", 134);
    ASSERT_TRUE(owner.Create(nullptr, "owner"));
    owner.ShowWindow(true);
    owner.Widget()->move(WorkArea().bottomRight() - QPoint(100, 80));
    QApplication::processEvents();
    SkinWindow dialog("xmls\\SetWnd_dlg.xml", 134);
    ASSERT_TRUE(dialog.Create(&owner, "dialog"));
    dialog.CenterWindow();
    dialog.ShowWindow(true);
    QApplication::processEvents();
    EXPECT_TRUE(WorkArea().contains(dialog.Widget()->frameGeometry()));
}

// The screen has twice the density: artwork drawn at twice the detail is taken, at the
// skin's size.
TEST(WorkAreaFitTest, ArtworkAtTwiceTheDetailIsTaken) {
    SkinWindow window("xmls\\Main_dlg.xml", 134);
    ASSERT_TRUE(window.Create(nullptr, "main"));
    for (const char* file : {"image\\Game_Bk.png", "image\\MessageDialog\\BK.png"}) {
        SCOPED_TRACE(file);
        const QImage* image = window.m_PaintManager.GetImage(file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->devicePixelRatio(), 2.0);
    }
    EXPECT_EQ(window.m_PaintManager.GetImage("image\\Game_Bk.png")->deviceIndependentSize(),
              QSizeF(670, 510));
}

TEST(WorkAreaFitTest, ALongMessageStaysOnTheScreen) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "第" + std::to_string(i) + "行: 无法连接到服务器, 请检查网络设置后再试一次\n";
    }
    QRect shown;
    SetMessageDialogObserver([&](CMessageDialog& dialog) {
        shown = dialog.Widget()->frameGeometry();
        dialog.Close(1);
    });
    ShowMessageDialog(nullptr, text, MB_ICONHAND, "提示", false);
    SetMessageDialogObserver(nullptr);
    EXPECT_TRUE(WorkArea().contains(shown)) << shown.width() << "x" << shown.height();
}

}  // namespace

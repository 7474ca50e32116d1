/*
 * Shows the message box through ShowMessageDialog and checks its results, layout, painting,
 * keyboard handling, accessible names and use from a worker thread. The call blocks until the box
 * is closed, so the tests act through an observer set beforehand, which receives the dialog while
 * it is up. The observer has to end the box by a click, a key or Close, because the call returns
 * only then. What it sees is copied into locals of the test, and most checks on those follow after
 * the call has returned. The observer is shared state, so it is reset after use.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <thread>

#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "windows/LauncherMessages.h"
#include "windows/dialogs/CMessageDialog.h"

namespace {

// The ASSERT needs a function returning void; it leaves the helper before a null control is
// clicked and puts the missing name in the failure.
void Click(CMessageDialog& dialog, const char* name) {
    CControlUI* control = dialog.m_PaintManager.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control, Qt::LeftButton);
}

// Shows a message box and acts on it with `act` once it is up.
int ShowAndAct(const std::string& text, bool withCancel,
               const std::function<void(CMessageDialog&)>& act) {
    // Has to be set before the show, since ShowMessageDialog comes back only when the box is
    // already closed.
    SetMessageDialogObserver(act);
    const int result = ShowMessageDialog(nullptr, text, MB_ICONQUESTION, "提示", withCancel);
    // The callbacks capture locals of the calling test by reference, so none may stay registered
    // after this call.
    SetMessageDialogObserver(nullptr);
    return result;
}

TEST(CMessageDialogTest, ButtonsGiveTheirResults) {
    // Three different numbers let a caller tell "cancel" (2) from closing the box by its title bar
    // button (8).
    const std::vector<std::pair<const char*, int>> cases = {
        {"okbtn", 1}, {"cancelbtn", 2}, {"closebtn", 8}};
    for (const auto& [button, result] : cases) {
        // The init capture copies the name out of the structured binding, which a lambda cannot
        // capture directly before C++20.
        EXPECT_EQ(ShowAndAct("继续吗?", true,
                             [button = button](CMessageDialog& dialog) { Click(dialog, button); }),
                  result)
            << button;
    }
}

TEST(CMessageDialogTest, CancelIsHiddenWhenNotAsked) {
    // Both flags start at the opposite of what is expected, so the test also fails if the observer
    // never runs.
    bool cancelShown = true;
    bool okShown = false;
    std::string caption;
    ShowAndAct("失败", false, [&](CMessageDialog& dialog) {
        // Visibility has to be read while the box is up: the children of a closed window report
        // themselves as not visible.
        cancelShown = dialog.m_PaintManager.FindControl("cancelbtn")->isVisible();
        okShown = dialog.m_PaintManager.FindControl("okbtn")->isVisible();
        caption = dialog.m_PaintManager.FindControl("caption")->GetText();
        Click(dialog, "okbtn");
    });
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(caption, "提示");
}

TEST(CMessageDialogTest, WidensToFitALongText) {
    // Forty wide letters without a space or line break, so the box can show them on one line only
    // by growing wider.
    const std::string longText(40, 'W');
    int shortWidth = 0;
    int longWidth = 0;
    int expectedLong = 0;
    ShowAndAct("短", false, [&](CMessageDialog& dialog) {
        shortWidth = dialog.Widget()->width();
        dialog.Close(1);
    });
    ShowAndAct(longText, false, [&](CMessageDialog& dialog) {
        longWidth = dialog.Widget()->width();
        // The text area starts right of the icon band (96 pixels) of the question icon.
        expectedLong = QFontMetrics(dialog.m_PaintManager.GetDefaultFont())
                           .horizontalAdvance(QString::fromStdString(longText)) +
                       15 + 96;
        // Growing in width is enough for one line, so the height stays at its basic 166 pixels.
        EXPECT_EQ(dialog.Widget()->height(), 166);
        dialog.Close(1);
    });
    EXPECT_EQ(shortWidth, 355);
    // Guards the test itself. The text must need more than 355 - 96 - 15 = 244 pixels, or the box
    // would keep its least width and the next check would prove nothing. At 10 pixels a letter the
    // expected width is 400 + 15 + 96 = 511.
    EXPECT_GT(expectedLong, 355);
    EXPECT_EQ(longWidth, expectedLong);
}

// A login error can carry a whole proxy page: the box stays on the screen with its
// buttons, wraps the text and keeps its line breaks.
TEST(CMessageDialogTest, LongAndMultiLineTextsStayOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    std::string page;
    // Gives 400 pieces of 13 characters, 5200 in all, with spaces but no line breaks: the box has
    // to wrap this text by itself.
    for (int i = 0; i < 400; ++i) {
        page += "<p>proxy</p> ";
    }
    struct Case {
        std::string text;
        // Whether the box must grow beyond its basic height of 166 pixels.
        bool taller;
    };
    const std::vector<Case> cases = {
        {"短", false}, {"第一行\n第二行\n第三行\n第四行", true}, {page, true}};
    for (const Case& c : cases) {
        QRect window;
        QRect ok;
        ShowAndAct(c.text, true, [&](CMessageDialog& dialog) {
            window = dialog.Widget()->rect();
            CControlUI* button = dialog.m_PaintManager.FindControl("okbtn");
            // Maps the button into the window's coordinates, in which rect() starts at (0, 0), so
            // that contains() compares like with like.
            ok = QRect(button->mapTo(dialog.Widget(), QPoint(0, 0)), button->size());
            dialog.Close(1);
        });
        // The basic size of 355 by 166 is allowed even on a smaller screen. The message prints the
        // length of the text, not 5200 characters of it.
        EXPECT_LE(window.width(), std::max(355, area.width())) << c.text.size();
        EXPECT_LE(window.height(), std::max(166, area.height())) << c.text.size();
        // Comparing two booleans checks both directions: the short text must not make the box
        // taller, the others must.
        EXPECT_EQ(window.height() > 166, c.taller) << c.text.size();
        EXPECT_TRUE(window.contains(ok)) << c.text.size();
    }
}

// Renders the text area with the warning icon; the icon's band must look the same with
// and without a long text.
TEST(CMessageDialogTest, TheTextNeverCoversTheIcon) {
    std::vector<QImage> bands;
    for (const std::string text : {"", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
        SetMessageDialogObserver([&](CMessageDialog& dialog) {
            QWidget* area = dialog.m_PaintManager.FindControl("TextLayout");
            // Keeps the left 96 pixels over the full height, which is the band reserved for the
            // icon.
            bands.push_back(area->grab().toImage().copy(0, 0, 96, area->height()));
            dialog.Close(1);
        });
        ShowMessageDialog(nullptr, text, MB_ICONEXCLAMATION, "提示", false);
        SetMessageDialogObserver(nullptr);
    }
    // Stops here if the observer did not run twice, as the next line would read beyond the vector.
    ASSERT_EQ(bands.size(), 2u);
    // QImage compares size as well as pixels, so the long text must not change the height of the
    // area either.
    EXPECT_EQ(bands[0], bands[1]);
}

// Each kind of message has its own icon, drawn round whatever the box's height: the icon
// band of a one-line and of a ten-line box, its disc found by its colour.
TEST(CMessageDialogTest, EachIconTypeHasItsOwnRoundIcon) {
    struct Case {
        int iconType;
        QColor disc;
    };
    const Case cases[] = {{MB_ICONEXCLAMATION, QColor(232, 150, 40)},
                          {MB_ICONQUESTION, QColor(70, 130, 200)},
                          {MB_ICONASTERISK, QColor(80, 160, 90)},
                          {MB_ICONHAND, QColor(200, 50, 45)}};
    std::string tall = "第1行";
    for (int i = 2; i <= 10; ++i) {
        tall += "\n第" + std::to_string(i) + "行";
    }
    // Adds up the differences of the three channels. (232, 150, 40) and (228, 153, 44) differ by 4
    // + 3 + 4 = 11 and count as near; a sum of 13 does not.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               12;
    };
    for (const Case& c : cases) {
        for (const std::string& text : {std::string("出错了"), tall}) {
            SCOPED_TRACE(std::to_string(c.iconType) + " " + text);
            QImage band;
            SetMessageDialogObserver([&](CMessageDialog& dialog) {
                QWidget* area = dialog.m_PaintManager.FindControl("TextLayout");
                band = area->grab().toImage().copy(0, 0, 96, area->height());
                dialog.Close(1);
            });
            ShowMessageDialog(nullptr, text, c.iconType, "提示", false);
            SetMessageDialogObserver(nullptr);
            // A null image means the observer never ran; the pixel loop would then find nothing to
            // measure.
            ASSERT_FALSE(band.isNull());
            // Everything that is not the box's ground belongs to the icon.
            QRect disc;
            for (int y = 0; y < band.height(); ++y) {
                for (int x = 0; x < band.width(); ++x) {
                    if (!near(band.pixelColor(x, y), QColor(0xF3, 0xF3, 0xE1))) {
                        // Grows the bounding box pixel by pixel from an empty rectangle. Pixels at
                        // (30, 20) and (77, 67) alone would give a box of 48 by 48.
                        disc |= QRect(x, y, 1, 1);
                    }
                }
            }
            ASSERT_FALSE(disc.isEmpty());
            // An icon stretched along with the ten-line box would become an oval and fail here;
            // two pixels are left for its soft edge.
            EXPECT_LE(std::abs(disc.width() - disc.height()), 2)
                << disc.width() << "x" << disc.height();
            // Above the glyph, the disc shows the kind's colour.
            const QColor above = band.pixelColor(disc.center().x(), disc.center().y() - 24);
            // The sample lies 24 pixels above the centre, so it meets the disc only while the
            // radius is larger than that.
            EXPECT_TRUE(near(above, c.disc)) << above.name().toStdString();
        }
    }
}

TEST(CMessageDialogTest, TheBorderIsDrawnAboveTheTitleBar) {
    QImage shot;
    ShowAndAct("边框", false, [&](CMessageDialog& dialog) {
        // grab() paints the window and its children into an image, so other windows on the screen
        // cannot disturb the colours.
        shot = dialog.Widget()->grab().toImage();
        dialog.Close(1);
    });
    ASSERT_FALSE(shot.isNull());
    // Row 15 crosses the title bar. Column 0 must have the border colour and column 1 already the
    // title colour, so the border is one pixel wide and not painted over.
    EXPECT_EQ(shot.pixelColor(0, 15), QColor(0xB8, 0xAE, 0x6A)) << "left edge beside the title";
    EXPECT_EQ(shot.pixelColor(1, 15), QColor(0xE3, 0xDB, 0x9A)) << "the title bar inside it";
}

TEST(CMessageDialogTest, EnterConfirmsEscapeCancelsAndTabWalksTheButtons) {
    struct Case {
        Qt::Key key;
        bool withCancel;
        int result;
    };
    // Escape acts as "cancel" (2) when that button is offered, and like the close button (8) when
    // it is not.
    for (const Case& c : {Case{Qt::Key_Return, true, 1}, Case{Qt::Key_Escape, true, 2},
                          Case{Qt::Key_Escape, false, 8}}) {
        EXPECT_EQ(
            ShowAndAct("继续吗?", c.withCancel,
                       [&](CMessageDialog& dialog) { QTest::keyClick(dialog.Widget(), c.key); }),
            c.result)
            << c.key << " " << c.withCancel;
    }

    std::vector<std::string> walk;
    const int result = ShowAndAct("继续吗?", true, [&](CMessageDialog& dialog) {
        QWidget* window = dialog.Widget();
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // walk cannot start earlier.
        if (!QTest::qWaitForWindowActive(window)) {
            ADD_FAILURE() << "the box never became active";
            // Returning without closing would leave the modal call, and with it the test, waiting.
            dialog.Close(0);
            return;
        }
        // The first pass records where the focus starts, the other three press Tab first: four
        // entries from three key presses.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                QTest::keyClick(
                    QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window,
                    Qt::Key_Tab);
            }
            walk.push_back(QApplication::focusWidget() != nullptr
                               ? QApplication::focusWidget()->objectName().toStdString()
                               : "");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // on "okbtn" again
    });
    // The default button holds the focus at first; Tab goes round in skin order.
    EXPECT_EQ(walk, (std::vector<std::string>{"okbtn", "cancelbtn", "closebtn", "okbtn"}));
    EXPECT_EQ(result, 1) << "space pressed the focused button";
}

TEST(CMessageDialogTest, ControlsHaveARoleAndANameForScreenReaders) {
    std::vector<std::tuple<std::string, QAccessible::Role, std::string>> seen;
    ShowAndAct("失败", true, [&](CMessageDialog& dialog) {
        for (const char* name : {"okbtn", "text", "caption", "closebtn"}) {
            QAccessibleInterface* about =
                QAccessible::queryAccessibleInterface(dialog.m_PaintManager.FindControl(name));
            // Role and name are copied at once, because the interface belongs to a control that
            // goes away with the box.
            seen.emplace_back(name, about->role(), about->text(QAccessible::Name).toStdString());
        }
        dialog.Close(1);
    });
    // The labels are named by the text they show; the title bar button needs a name of its own.
    const std::vector<std::tuple<std::string, QAccessible::Role, std::string>> expected = {
        {"okbtn", QAccessible::PushButton, "确定"},
        {"text", QAccessible::StaticText, "失败"},
        {"caption", QAccessible::StaticText, "提示"},
        {"closebtn", QAccessible::PushButton, "关闭"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(CMessageDialogTest, AWorkerThreadGetsTheAnswerGivenOnTheGuiThread) {
    SetMessageDialogObserver([](CMessageDialog& dialog) {
        // Widgets may be used on the GUI thread only, so the box must live there although the
        // worker asked for it.
        EXPECT_EQ(dialog.Widget()->thread(), qApp->thread());
        Click(dialog, "cancelbtn");
    });
    int answer = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = ShowMessageDialog(nullptr, "未找到JAVA运行环境是否立即下载安装?", MB_ICONQUESTION,
                                   "提示", true);
        done = true;
    });
    // This is the GUI thread. It has to keep handling events, or the box could not appear and the
    // worker would wait without end; joining at once would block both.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Joining makes the worker's write to the answer visible here and ensures that it is finished
    // before the observer is removed.
    worker.join();
    SetMessageDialogObserver(nullptr);
    EXPECT_EQ(answer, 2);
}

}  // namespace

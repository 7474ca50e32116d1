/*
 * Drives single controls without a skin or a window and checks their state, their painting and the
 * notifications they send. The fixture creates a control, ties it to a shared manager and sets its
 * attributes as a skin would; the manager passes notifications on to a recorder. Tests then click,
 * type or call setters, and compare the recorded notes or grabbed pixels. The notes include what a
 * control sent while its attributes were being set, so their order starts with the setup.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/TempFolder.h"

#include "ui/CButtonUI.h"
#include "ui/CCheckBoxUI.h"
#include "ui/CEditUI.h"
#include "ui/COptionUI.h"
#include "ui/CPaintManagerUI.h"
#include "ui/CProgressUI.h"
#include "ui/CRichEditUI.h"

namespace {

// Records the notifications the controls send.
class Recorder : public INotifyUI {
public:
    // The sender's name is part of the note, so a control has to be named before it first
    // notifies.
    void Notify(TNotifyUI& msg) override {
        notes.push_back(msg.pSender->GetName() + " " + msg.sType.toStdString());
    }
    std::vector<std::string> notes;
};

class ControlsTest : public ::testing::Test {
protected:
    // Creates a control under the hidden parent, which owns it from then on. The manager and the
    // name are set before the attributes because an attribute may already notify: selected="true"
    // sends "selectchanged", and the recorder needs both to see it and name its sender. A refused
    // attribute fails the test but does not stop it.
    template <typename T>
    T* Make(const char* name,
            std::initializer_list<std::pair<const char*, const char*>> attributes) {
        auto* control = new T;
        control->setParent(&parent_);
        control->SetManager(&manager_);
        control->SetName(name);
        for (const auto& [key, value] : attributes) {
            EXPECT_TRUE(control->SetAttribute(key, value)) << key;
        }
        // All controls get the same 100 x 24 rectangle, which the pixel positions in the painting
        // tests rely on.
        control->SetPos(QRect(0, 0, 100, 24));
        control->show();
        return control;
    }
    // The recorder joins before any control exists, so notifications from attributes are caught as
    // well.
    void SetUp() override { manager_.AddNotifier(&recorder_); }

    QWidget parent_;
    CPaintManagerUI manager_;
    Recorder recorder_;
};

TEST_F(ControlsTest, OptionsOfAGroupSelectOneAnother) {
    auto* root = Make<CControlUI>("root", {});
    manager_.AttachDialog(root);
    auto* first = Make<COptionUI>("first", {{"group", "g"}, {"selected", "true"}});
    auto* second = Make<COptionUI>("second", {{"group", "g"}});
    // Qt hides a widget when its parent changes, so the show() calls further down are needed even
    // though Make has already shown the controls.
    first->setParent(root);
    second->setParent(root);
    auto* check = Make<CCheckBoxUI>("check", {});
    check->setParent(root);
    first->show();
    second->show();
    check->show();

    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    // Two clicks turn the box on and off again, and both report. An option losing its selection to
    // another is silent: "first" appears in the notes once, from its attribute in Make.
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->IsSelected());
    EXPECT_EQ(recorder_.notes,
              (std::vector<std::string>{"first selectchanged", "second selectchanged",
                                        "second click", "check selectchanged", "check click",
                                        "check selectchanged", "check click"}));
}

TEST_F(ControlsTest, SelectingByAttributeActsLikeAClick) {
    auto* root = Make<CControlUI>("root", {});
    manager_.AttachDialog(root);
    auto* first = Make<COptionUI>("first", {{"group", "g"}, {"selected", "true"}});
    auto* second = Make<COptionUI>("second", {{"group", "g"}});
    auto* check = Make<CCheckBoxUI>("check", {{"selected", "true"}});
    for (CControlUI* control : std::initializer_list<CControlUI*>{first, second, check}) {
        control->setParent(root);
    }
    // Drops what the attributes in Make recorded, so that the notes below come from the calls that
    // follow.
    recorder_.notes.clear();
    EXPECT_TRUE(second->SetAttribute("selected", "true"));
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected()) << "the group follows";
    // Clearing an option is accepted but leaves no note, unlike clearing the check box on the next
    // line.
    EXPECT_TRUE(second->SetAttribute("selected", "false"));
    EXPECT_TRUE(check->SetAttribute("selected", "false"));
    // A value that is neither true nor false is refused and adds no note.
    EXPECT_FALSE(check->SetAttribute("selected", "yes"));
    // Only the chosen option of a group reports; a check box reports both ways.
    EXPECT_EQ(recorder_.notes,
              (std::vector<std::string>{"second selectchanged", "check selectchanged"}));
}

// Mod icons come from files on disk, named by their full path.
TEST_F(ControlsTest, ImagesFromDisk) {
    TempFolder folder;
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    const QString path = QString::fromStdString(folder.Path() + "icon.png");
    ASSERT_TRUE(icon.save(path));
    const QImage* loaded = manager_.GetImage(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->pixelColor(4, 4), QColor(Qt::blue));
    // The folder itself, an absent file and a name without a full path each give null, so a caller
    // can tell a failed load from a picture.
    for (const std::string& bad :
         {folder.Path(), folder.Path() + "missing.png", std::string("relative.png")}) {
        EXPECT_EQ(manager_.GetImage(QString::fromStdString(bad)), nullptr) << bad;
    }

    auto* button = Make<CButtonUI>("MODICON", {{"width", "39"}, {"height", "39"}});
    // The target is left, top, right and bottom, so the image is stretched to 35 x 35 pixels with
    // a border of 2 inside the 39 x 39 button.
    button->SetBkImage("file='" + path.toStdString() + "' dest='2,2,37,37'");
    // Make has already given the button 100 x 24, and the width and height attributes did not
    // change that, so the square is set here before grabbing.
    button->SetPos(QRect(0, 0, 39, 39));
    EXPECT_EQ(button->grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
}

TEST_F(ControlsTest, EditLimitsAndHides) {
    auto* edit = Make<CEditUI>("Ed_Name", {{"maxchar", "5"}, {"tiptext", "玩家名"}});
    // The keys arrive one at a time, so the first five are taken and the rest refused.
    QTest::keyClicks(edit->Editor(), "Steve Jobs");
    EXPECT_EQ(edit->GetText(), "Steve");
    EXPECT_EQ(edit->Editor()->placeholderText().toStdString(), "玩家名");

    auto* password = Make<CEditUI>("Ed_PWD", {{"password", "true"}});
    EXPECT_EQ(password->Editor()->echoMode(), QLineEdit::Password);
    auto* digits = Make<CEditUI>("Ed_Mem", {{"numberonly", "true"}});
    // The letters are dropped singly and the digits around them kept, rather than the whole input
    // being refused.
    QTest::keyClicks(digits->Editor(), "1a0b24");
    EXPECT_EQ(digits->GetText(), "1024");
    // The text is set after readonly and still gets in: the flag stops typing, not the attribute.
    auto* locked = Make<CEditUI>("Ed_Path", {{"readonly", "true"}, {"text", "/usr/bin/java"}});
    QTest::keyClicks(locked->Editor(), "x");
    EXPECT_EQ(locked->GetText(), "/usr/bin/java");
}

TEST_F(ControlsTest, ProgressFollowsItsRange) {
    auto* progress =
        Make<CProgressUI>("DownLoad_process", {{"min", "0"}, {"max", "100"}, {"value", "0"}});
    // The value is set while the maximum is still 100 and must survive until the range grows to
    // 1000. A control that cut it to the range at once would end at 100 here.
    progress->SetValue(300);
    progress->SetMinValue(0);
    progress->SetMaxValue(1000);
    EXPECT_EQ(progress->GetValue(), 300);
    EXPECT_EQ(progress->GetMaxValue(), 1000);
    const QImage image = progress->grab().toImage();
    // At 300 of 1000 the filled part of the 100 pixels ends near x = 30, so x = 10 lies in it and
    // x = 90 beyond it; y = 12 is half the height.
    EXPECT_NE(image.pixelColor(10, 12), image.pixelColor(90, 12)) << "30 % painted";
}

}  // namespace

namespace {

// The log view draws in the skin's colours whatever the desktop theme.
TEST_F(ControlsTest, RichEditUsesTheSkinsColours) {
    // Colours are written with the alpha first, so #FF102030 is an opaque 10 20 30.
    auto* edit = Make<CRichEditUI>("log", {{"bkcolor", "#FFF3F3E1"}, {"textcolor", "#FF102030"}});
    const QPalette palette = edit->Editor()->palette();
    EXPECT_EQ(palette.color(QPalette::Text), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(palette.color(QPalette::Base).alpha(), 0) << "the control's own background shows";
    const QImage picture = edit->grab().toImage();
    // The log is empty, so the middle pixel shows the background alone and no text.
    EXPECT_EQ(picture.pixelColor(50, 12), QColor(0xF3, 0xF3, 0xE1));
}

}  // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"
#include "ui/SkinArchive.h"
#include "ui/WindowImplBase.h"

namespace {

constexpr int kTestSkin = 991;

// A window showing one skin as it is, so each dialog's skin is tried without its logic.
class SkinWindow : public WindowImplBase {
public:
    SkinWindow(QString skin, int resource) : skin_(std::move(skin)), resource_(resource) {}
    QString GetWindowClassName() const override { return "VlFocusTest"; }
    QString GetSkinFile() const override { return skin_; }
    int GetSkinResource() const override { return resource_; }
    void Notify(TNotifyUI& msg) override { initialised = initialised || msg.sType == "windowinit"; }
    bool initialised = false;

private:
    const QString skin_;
    const int resource_;
};

// Shows the skin and returns the control that holds the focus once "windowinit" came
// (its name; the focus may sit in a part of it, such as an edit's editor).
std::string FirstFocus(const QString& skin, int resource) {
    SkinWindow window(skin, resource);
    EXPECT_TRUE(window.Create(nullptr, "focus")) << skin.toStdString();
    window.ShowWindow(true);
    EXPECT_TRUE(WaitFor([&] { return window.initialised; })) << skin.toStdString();
    for (QWidget* focus = window.Widget()->focusWidget(); focus != nullptr;
         focus = focus->parentWidget()) {
        if (auto* control = dynamic_cast<CControlUI*>(focus)) {
            return control->GetName();
        }
    }
    return {};
}

// No dialog starts at its close button, where the next Space would close it: each starts at
// its first field or its default button.
TEST(FirstFocusTest, EveryDialogStartsAtItsFirstFieldOrDefaultButton) {
    const std::vector<std::pair<QString, std::string>> dialogs = {
        {"xmls\\AddInstance_dlg.xml", "Ed_InstanceName"},
        {"xmls\\RenameIns_dlg.xml", "Ed_InstanceName"},
        {"xmls\\Version_dlg.xml", "List_Version"},
        {"xmls\\SetWnd_dlg.xml", "Ed_UserName"},
        {"xmls\\Crash_dlg.xml", "Btn_Ok"},
        {"xmls\\DownLoad_dlg.xml", "Btn_Cancel"},
        {"xmls\\Log_dlg.xml", "RE_Log"},
        {"xmls\\MessageBoxDialog.xml", "okbtn"},
        {"xmls\\Instance_Menu.xml", "Menu_Instance_Add"},
    };
    for (const auto& [skin, expected] : dialogs) {
        EXPECT_EQ(FirstFocus(skin, 134), expected) << skin.toStdString();
    }
}

// A skin that names no first focus starts at its default button; one whose named control
// cannot take the focus (disabled) falls back to it as well.
TEST(FirstFocusTest, WithoutAUsableFirstFocusTheDefaultButtonHasIt) {
    static const bool registered = [] {
        const std::string body = R"(<Font id="0" name="微软雅黑" size="13" default="true"/>
            <VerticalLayout><Button name="Btn_Close" height="20"/>
              <Edit name="Ed_Off" height="20" enabled="false"/>
              <Button name="Btn_OK" height="20" text="确定"/></VerticalLayout></Window>)";
        TempFolder folder;
        WriteZip(folder.Path() + "skin.zip",
                 {{"xmls/Plain.xml", R"(<Window size="200,100">)" + body},
                  {"xmls/Disabled.xml", R"(<Window size="200,100" focus="Ed_Off">)" + body}});
        const std::string bytes = *platform::ReadFile(folder.Path() + "skin.zip");
        static std::vector<unsigned char> kept(bytes.begin(), bytes.end());
        RegisterSkinResource(kTestSkin, kept.data(), kept.size());
        return true;
    }();
    ASSERT_TRUE(registered);
    EXPECT_EQ(FirstFocus("xmls\\Plain.xml", kTestSkin), "Btn_OK");
    EXPECT_EQ(FirstFocus("xmls\\Disabled.xml", kTestSkin), "Btn_OK");
}

}  // namespace

/*
 * Builds dialogs from small zip archives packed on the fly and checks the control tree, the layout
 * and the error texts. An archive goes with a manager into a builder, which returns the root
 * control, or null with the reason in Error(). What the skin declares beside its controls, such as
 * window sizes, fonts and images, is then read from the manager. One test walks the archives
 * linked into the program instead, and the last one parses image attributes without a builder.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <memory>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"
#include "ui/CButtonUI.h"
#include "ui/CContainerUI.h"
#include "ui/CDialogBuilder.h"
#include "ui/CPaintManagerUI.h"
#include "ui/SkinArchive.h"

namespace {

// A skin archive made from items, the way the build packs one.
SkinArchive Skin(const std::vector<std::pair<std::string, std::string>>& items) {
    // The archive goes through a real zip on disk, so the test reads the same container format as
    // a packed skin. The folder is needed just until the bytes are in memory.
    TempFolder folder;
    WriteZip(folder.Path() + "skin.zip", items);
    const std::string bytes = *platform::ReadFile(folder.Path() + "skin.zip");
    return SkinArchive::FromMemory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size());
}

std::string Png() {
    // Four by four opaque red pixels are enough, since the tests ask whether the image loads and
    // not what it shows. QImage::save opens the closed buffer for writing by itself.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(CDialogBuilderTest, BuildsTheTreeAndLaysItOut) {
    // The archive names its items with forward slashes, while Create and normalimage below use
    // backslashes, so the test also covers the matching of the two spellings.
    const SkinArchive skin =
        Skin({{"xmls/Good.xml", R"(<Window size="200,100" caption="0,0,0,30" mininfo="200,100">
        <Font id="0" name="微软雅黑" size="13" default="true"/>
        <VerticalLayout name="root" inset="5,5,5,5">
          <Label name="title" height="30" text="标题"/>
          <HorizontalLayout childpadding="10">
            <Button name="ok" width="50" normalimage="image\ok.png"/>
            <Control name="rest"/>
          </HorizontalLayout>
        </VerticalLayout></Window>)"},
              {"image/ok.png", Png()}});
    CPaintManagerUI manager;
    CDialogBuilder builder;
    // The root is declared after the manager and so is deleted first, while the manager its
    // controls were built with still exists.
    std::unique_ptr<CControlUI> root(builder.Create("xmls\\Good.xml", skin, manager));
    ASSERT_TRUE(root) << builder.Error().toStdString();
    // The expected rectangles follow from this size: the inset of 5 leaves 190 x 90, and the title
    // takes 30 of the height, so the row below it gets 60.
    root->SetPos(QRect(0, 0, 200, 100));
    EXPECT_EQ(manager.Window().initialSize, QSize(200, 100));
    EXPECT_EQ(manager.Window().captionArea.height(), 30);
    EXPECT_EQ(manager.GetDefaultFont().pixelSize(), 13);
    EXPECT_EQ(manager.FindControl("title")->geometry(), QRect(5, 5, 190, 30));
    // Geometry is relative to the parent, so the button starts at 0,0 of its row and not at 5,35
    // of the window. It takes 50 of the 190 pixels, the padding 10, and the control without a
    // width gets the remaining 130 from x = 60.
    EXPECT_EQ(manager.FindControl("ok")->geometry(), QRect(0, 0, 50, 60));
    EXPECT_EQ(manager.FindControl("rest")->geometry(), QRect(60, 0, 130, 60));
    EXPECT_NE(manager.GetImage("image/ok.png"), nullptr);
    EXPECT_EQ(manager.FindControl("missing"), nullptr);
}

// Every window skin the programs carry builds, so a skin naming an unknown control or
// attribute or a missing image fails here rather than in front of a user.
TEST(CDialogBuilderTest, EverySkinInTheTreeBuilds) {
    for (const int id : {134, 131}) {
        const SkinArchive& skin = SkinResource(id);
        int built = 0;
        for (const QString& name : skin.Names()) {
            // An archive also holds items that are not dialogs, such as images, and these are
            // passed over.
            if (!name.startsWith("xmls/")) {
                continue;
            }
            // A fresh manager and builder for each dialog keep fonts, control names and errors of
            // one skin from reaching the next.
            CPaintManagerUI manager;
            CDialogBuilder builder;
            std::unique_ptr<CControlUI> root(builder.Create(name, skin, manager));
            EXPECT_NE(root, nullptr) << builder.Error().toStdString();
            ++built;
        }
        // Without this count an archive with no dialogs would pass, as the loop would have nothing
        // to check.
        EXPECT_GT(built, 0) << "the skin " << id << " is linked in";
    }
}

TEST(CDialogBuilderTest, FailuresNameTheSkinAndTheItem) {
    struct Case {
        const char* xml;
        const char* message;
    };
    const std::vector<Case> cases = {
        {R"(<Window><VerticalLayout><Buton name="x"/></VerticalLayout></Window>)",
         "skin xmls/Bad.xml, line 1: unknown control 'Buton'"},
        {R"(<Window><VerticalLayout><Button name="ok" normalimage="image\none.png"/></VerticalLayout></Window>)",
         "skin xmls/Bad.xml, line 1: missing image 'image\\none.png' of 'Button ok'"},
        {R"(<Window><Label name="x" colour="#FF000000"/></Window>)",
         "skin xmls/Bad.xml, line 1: attribute 'colour' of 'Label' is unknown or malformed"},
        {R"(<Window><VerticalLayout><Label height="3O"/></VerticalLayout></Window>)",
         "skin xmls/Bad.xml, line 1: attribute 'height' of 'Label' is unknown or malformed"},
        {R"(<Window><VerticalLayout childpadding="ten"/></Window>)",
         "skin xmls/Bad.xml, line 1: attribute 'childpadding' of 'VerticalLayout' is unknown or "
         "malformed"},
        {R"(<Window><Font id="x" name="A" size="12"/><Label/></Window>)",
         "skin xmls/Bad.xml, line 1: font needs id, name and size"},
        {R"(<Window size="wide"><Label/></Window>)",
         "skin xmls/Bad.xml, line 1: window attribute 'size' is unknown or malformed"},
        {R"(<Window><Label><Label/></Label></Window>)",
         "skin xmls/Bad.xml, line 1: 'Label' inside a control that holds no children"},
        {R"(<Window><Label>)", "skin xmls/Bad.xml, line 1: XML: Premature end of document."},
    };
    for (const auto& c : cases) {
        const SkinArchive skin = Skin({{"xmls/Bad.xml", c.xml}});
        CPaintManagerUI manager;
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create("xmls/Bad.xml", skin, manager), nullptr) << c.xml;
        EXPECT_EQ(builder.Error().toStdString(), c.message);
    }
    CPaintManagerUI manager;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create("xmls/Absent.xml", Skin({}), manager), nullptr);
    EXPECT_EQ(builder.Error().toStdString(),
              "skin xmls/Absent.xml, line 0: the skin file is missing");
}

TEST(CDialogBuilderTest, ParsesImageAttributes) {
    // The source is given as left, top, right and bottom, while QRect takes a width and a height:
    // 222 - 111 gives the width 111, and 120 - 0 the height 120.
    const auto image = SkinImage::Parse(
        "file='image\\MessageDialog\\BK.png' source='111,0,222,120' corner='111,0,0,0'");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->file.toStdString(), "image\\MessageDialog\\BK.png");
    EXPECT_EQ(*image->source, QRect(111, 0, 111, 120));
    EXPECT_EQ(image->corner, QMargins(111, 0, 0, 0));
    // A key that is absent leaves its optional empty, so callers can tell it from a rectangle of
    // zeros.
    EXPECT_FALSE(image->dest);
    // Text without key='value' pairs is taken whole as the file name.
    EXPECT_EQ(SkinImage::Parse("image\\plain.png")->file.toStdString(), "image\\plain.png");
    // One unknown key refuses the whole attribute, even though its file part is well formed.
    EXPECT_FALSE(SkinImage::Parse("file='a.png' fade='9'"));
    EXPECT_FALSE(SkinImage::Parse(""));
}

}  // namespace

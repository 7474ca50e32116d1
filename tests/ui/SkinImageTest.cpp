#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "ui/CControlUI.h"
#include "ui/SkinImage.h"
#include "ui/WindowImplBase.h"

namespace {

const QColor kColumns[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// An image of four coloured columns, each `detail` pixels wide, `rows` skin pixels high.
QImage Columns(int detail, int rows) {
    QImage image(4 * detail, rows * detail, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            image.setPixelColor(x, y, kColumns[x / detail]);
        }
    }
    image.setDevicePixelRatio(detail);
    return image;
}

// The colour index of each column of the middle row of what the attribute draws.
std::vector<int> DrawnColumns(const QString& attribute, const QImage& image, QSize target) {
    QImage canvas(target, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        SkinImage::Parse(attribute)->Draw(painter, image, canvas.rect());
    }
    std::vector<int> columns;
    for (int x = 0; x < canvas.width(); ++x) {
        const QColor colour = canvas.pixelColor(x, canvas.height() / 2);
        int index = -1;
        for (int i = 0; i < 4; ++i) {
            index = colour == kColumns[i] ? i : index;
        }
        columns.push_back(index);
    }
    return columns;
}

TEST(SkinImageTest, DrawsTheSkinsPixelsAtAnyDetail) {
    struct Case {
        const char* what;
        QString attribute;
        int detail;
        int rows;
        QSize target;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"stretched", "file='a.png'", 1, 2, {4, 4}, {0, 1, 2, 3}},
        // A 2:1 picture in a square place keeps its proportions: its middle half shows.
        {"cropped", "file='a.png' fit='crop'", 1, 2, {4, 4}, {1, 1, 2, 2}},
        {"cropped at twice the detail", "file='a.png' fit='crop'", 2, 2, {4, 4}, {1, 1, 2, 2}},
        {"cropped into a wider place",
         "file='a.png' fit='crop'",
         1,
         4,
         {8, 2},
         {0, 0, 1, 1, 2, 2, 3, 3}},
        // A source part names the skin's pixels, whatever the detail of the file.
        {"a part at twice the detail", "file='a.png' source='1,0,3,2'", 2, 2, {2, 2}, {1, 2}},
        {"a part", "file='a.png' source='1,0,3,2'", 1, 2, {2, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DrawnColumns(c.attribute, Columns(c.detail, c.rows), c.target), c.columns);
    }
}

TEST(SkinImageTest, TheFileAtTwiceTheDetailIsNamedWithAt2x) {
    const std::pair<QString, QString> cases[] = {
        {"image\\Game_Bk.png", "image\\Game_Bk@2x.png"},
        {"image/MessageDialog/BK.png", "image/MessageDialog/BK@2x.png"},
        {"image\\a.dir\\plain", "image\\a.dir\\plain@2x"},
    };
    for (const auto& [file, detailed] : cases) {
        EXPECT_EQ(SkinImageAtDoubleDetail(file), detailed);
    }
}

TEST(SkinImageTest, AnUnknownFitIsRefused) {
    EXPECT_FALSE(SkinImage::Parse("file='a.png' fit='stretch'").has_value());
}

class MainSkinWindow : public WindowImplBase {
public:
    QString GetWindowClassName() const override { return "VlSkinImageTest"; }
    QString GetSkinFile() const override { return "xmls\\Main_dlg.xml"; }
};

// The sun of the game page's picture stays round in a window wider than the skin,
// as when the main window is maximised on a wide screen.
TEST(SkinImageTest, TheGamePageKeepsItsPicturesProportionsInAWideWindow) {
    MainSkinWindow window;
    ASSERT_TRUE(window.Create(nullptr, "main"));
    window.ShowWindow(true);
    window.Widget()->resize(1000, 600);
    QApplication::processEvents();
    QWidget* page = window.m_PaintManager.FindControl("Page_Game");
    ASSERT_NE(page, nullptr);
    const QImage shot = page->grab().toImage();
    QRect sun;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            if (colour.red() > 250 && colour.green() > 225 && colour.blue() < 170) {
                sun |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(sun.isEmpty());
    EXPECT_LE(std::abs(sun.width() - sun.height()), 3) << sun.width() << "x" << sun.height();
}

}  // namespace

// The yardstick for the launcher's start-up figures: a plain Qt Widgets program showing the
// main window's Chinese texts and images in a frameless window of the same size, with no
// skin, no settings and no services.
//
// Usage: plain_window <image folder>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QLabel* Text(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font("微软雅黑");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString images = argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/" : QString();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle("Vorlane");
    window.resize(800, 600);

    auto* column = new QVBoxLayout(&window);
    auto* caption = new QHBoxLayout;
    caption->addWidget(Text("Vorlane", 22, true, &window));
    caption->addWidget(Text("游戏", 16, true, &window));
    caption->addWidget(Text("mod", 16, true, &window));
    caption->addStretch();
    caption->addWidget(Text("Player", 13, false, &window));
    column->addLayout(caption);

    auto* page = new QLabel(&window);
    page->setPixmap(QPixmap(images + "Game_Bk.png"));
    page->setScaledContents(true);
    column->addWidget(page, 1);

    auto* start = new QPushButton("启动游戏", &window);
    QFont startFont("微软雅黑");
    startFont.setPixelSize(18);
    startFont.setBold(true);
    start->setFont(startFont);
    start->setIcon(QPixmap(images + "Btn_Start.png").copy(0, 0, 180, 52));
    start->setFixedSize(180, 52);
    column->addWidget(start, 0, Qt::AlignRight);
    column->addWidget(Text("显示已安装  MOD名  作者  安装状态", 13, false, &window));

    window.show();
    return QApplication::exec();
}

/*
 * Tests lists, tiles, tabs, a combo box and pop-up menus inside a real window built from a skin
 * that is registered once per process. The window records the notifications and menu messages it
 * gets, and a test may hook in a handler that removes rows or deletes the window in the middle of
 * a notification. Lists are tried both with rows added one by one and with rows a builder makes on
 * demand, where one row control shows different items over time. Mouse, wheel and key events are
 * sent straight to the widgets. Posted messages, "windowinit" among them, arrive when a test runs
 * the event loop, so the tests choose when that happens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"
#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CContainerUI.h"
#include "ui/CLabelUI.h"
#include "ui/CListContainerElementUI.h"
#include "ui/CListTextElementUI.h"
#include "ui/CListUI.h"
#include "ui/CMenuWnd.h"
#include "ui/CRichEditUI.h"
#include "ui/CTabLayoutUI.h"
#include "ui/CTileLayoutUI.h"
#include "ui/SkinArchive.h"

namespace {

// Has to differ from the other test skin ids, such as the 991 in FirstFocusTest.cpp, so that
// neither registration gets in the way of the other.
constexpr int kTestSkin = 990;
// The test hands this id to CMenuWnd, and the menu posts the clicked item back to its owner under
// it.
constexpr unsigned kMenuClick = 1145;

// Registers a skin with a list window and a menu under a test resource id.
void RegisterTestSkin() {
    // The initialiser of a local static runs once, so calling this from each SetUp registers the
    // skin a single time.
    static const bool registered = [] {
        TempFolder folder;
        WriteZip(folder.Path() + "skin.zip",
                 {{"xmls/List.xml",
                   R"(<Window size="300,200"><Font id="0" name="微软雅黑" size="13" default="true"/>
                   <VerticalLayout>
                     <TabLayout name="tabs" height="20"><Label name="page0"/><Label name="page1"/></TabLayout>
                     <TileLayout name="tiles" height="40" columns="3" childpadding="0">
                       <Control name="t0"/><Control name="t1"/><Control name="t2"/><Control name="t3"/>
                     </TileLayout>
                     <Combo name="combo" height="24"/>
                     <RichEdit name="log" height="40" readonly="true" autovscroll="true"/>
                     <List name="list" itemheight="20">
                       <ListHeader height="20"><ListHeaderItem text="名称" width="100"/><ListHeaderItem text="版本"/></ListHeader>
                     </List>
                   </VerticalLayout></Window>)"},
                  {"xmls/Menu.xml", R"(<Window size="100,50"><VerticalLayout>
                     <Button name="Menu_Rename" text="重命名"/><CheckBox name="Menu_Check" text="选中"/>
                   </VerticalLayout></Window>)"}});
        const std::string bytes = *platform::ReadFile(folder.Path() + "skin.zip");
        // Static, so that the bytes live as long as the program: the registration gets just a
        // pointer and a size, and the temporary folder is gone when the lambda returns.
        static std::vector<unsigned char> kept(bytes.begin(), bytes.end());
        RegisterSkinResource(kTestSkin, kept.data(), kept.size());
        return true;
    }();
    (void)registered;
}

// The window the tests look at. It keeps notes of all it is told and also serves as the list's
// source of cell texts.
class ListWindow : public WindowImplBase, public IListCallbackUI {
public:
    QString GetWindowClassName() const override { return "VlListTest"; }
    QString GetSkinFile() const override { return "xmls\\List.xml"; }
    int GetSkinResource() const override { return kTestSkin; }
    void Notify(TNotifyUI& msg) override {
        // The number is the row index for item notifications and 0 for a plain button click, so
        // "itemselect 2" names the second row after the first.
        notes.push_back(msg.sType.toStdString() + " " + std::to_string(msg.wParam));
        if (msg.sType == "menu") {
            menuSenders.push_back(msg.pSender->GetName());
            menuPoints.push_back(msg.ptMouse);
        }
        if (onNotify) {
            // The hook runs last because it may delete this window; no member is touched after it
            // returns.
            onNotify(msg);
        }
    }
    std::function<void(TNotifyUI&)> onNotify;
    // The text is worked out from the position, so it follows a row's current index and there is
    // nothing to keep in step with the list.
    std::string GetItemText(CControlUI*, int index, int column) override {
        return "row" + std::to_string(index) + "col" + std::to_string(column);
    }
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override {
        if (message.id == kMenuClick) {
            // Other messages leave the flag as it came, so they are not claimed here.
            handled = true;
            // The payload holds the name of the clicked item and wParam its state, giving notes
            // such as "Menu_Check 1".
            menuItems.push_back(*message.PayloadAs<std::string>() + " " +
                                std::to_string(message.wParam));
        }
        return 0;
    }
    std::vector<std::string> notes;
    std::vector<std::string> menuItems;
    std::vector<std::string> menuSenders;
    std::vector<QPoint> menuPoints;
};

class ListAndMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skin has to be registered before Create, which looks it up by the id from
        // GetSkinResource.
        RegisterTestSkin();
        ASSERT_TRUE(window_.Create(nullptr, "list"));
        window_.ShowWindow(true);
        // The list belongs to the window's control tree, so the pointer is valid while window_ has
        // its Qt window.
        list_ = window_.FindControl<CListUI>("list");
        list_->SetTextCallback(&window_);
    }
    ListWindow window_;
    CListUI* list_ = nullptr;
};

TEST_F(ListAndMenuTest, ListRowsSelectAndNotify) {
    for (int i = 0; i < 3; ++i) {
        // AddRow returns the index of the new row.
        EXPECT_EQ(list_->AddRow(new CListTextElementUI), i);
    }
    auto* element = new CListContainerElementUI;
    auto* button = new CControlUI;
    element->Add(button);
    EXPECT_EQ(list_->AddRow(element), 3);
    // The columns come from the skin's header items; the first one gives its width as 100.
    EXPECT_EQ(list_->Columns().size(), 2u);
    EXPECT_EQ(list_->Columns()[0].second, 100);

    QTest::mouseClick(list_->GetRow(1), Qt::LeftButton);
    QTest::mouseClick(list_->GetRow(2), Qt::LeftButton);  // a double click starts as a click
    QTest::mouseDClick(list_->GetRow(2), Qt::LeftButton);
    QTest::mouseClick(element, Qt::LeftButton);
    EXPECT_EQ(list_->GetCurSel(), 3);
    EXPECT_EQ(window_.notes, (std::vector<std::string>{
                                 "itemselect 1", "itemclick 1", "itemselect 2", "itemclick 2",
                                 "itemdbclick 2", "itemselect 3", "itemclick 3"}));
    // Selecting the last row scrolled it fully into view.
    EXPECT_EQ(list_->GetRow(3)->geometry().top() - list_->GetRow(2)->geometry().top(), 20);
    // Rows are 20 high, so the point 20 below the row's top is its lower edge, which must meet the
    // lower edge of the list.
    EXPECT_EQ(list_->GetRow(3)->mapTo(list_, QPoint(0, 20)).y(), list_->height());
    list_->RemoveAllRows();
    EXPECT_EQ(list_->GetCount(), 0);
    // Removing the rows also drops the selection, which was 3, so no index is left pointing at a
    // row that is gone.
    EXPECT_EQ(list_->GetCurSel(), -1);
}

TEST_F(ListAndMenuTest, APressOnAButtonInARowSelectsTheRow) {
    list_->AddRow(new CListTextElementUI);
    auto* row = new CListContainerElementUI;
    auto* icon = new CButtonUI;
    icon->SetName("MODICON");
    row->Add(icon);
    list_->AddRow(row);
    window_.notes.clear();
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(list_->GetCurSel(), 1);
    // The press already selects and reports the row, and the button's own click follows on
    // release, so a handler for the click can rely on the row being current.
    EXPECT_EQ(window_.notes, (std::vector<std::string>{"itemselect 1", "itemclick 1", "click 0"}));
}

// Handlers may rebuild the list or close the window from the row's own notifications.
TEST_F(ListAndMenuTest, HandlersMayRemoveRowsAndWindowsFromTheirNotifications) {
    // What the handler reacts to, whether it deletes the window or just empties the list, and the
    // notes expected up to that point.
    struct Case {
        const char* notification;
        bool destroyWindow;
        std::vector<std::string> notes;
    };
    // The notes end with the notification that triggered the removal: when the row goes during
    // "itemselect", no "itemclick" may follow.
    const std::vector<Case> cases = {
        {"itemselect", false, {"itemselect 0"}},
        {"itemclick", false, {"itemselect 0", "itemclick 0"}},
        {"itemselect", true, {"itemselect 0"}},
        {"itemclick", true, {"itemselect 0", "itemclick 0"}},
    };
    for (const Case& c : cases) {
        // A new window for each case, since half of them destroy it.
        auto window = std::make_unique<ListWindow>();
        ASSERT_TRUE(window->Create(nullptr, "list"));
        window->ShowWindow(true);
        auto* list = window->FindControl<CListUI>("list");
        auto* row = new CListContainerElementUI;
        row->Add(new CLabelUI);
        list->AddRow(row);
        list->AddRow(new CListTextElementUI);
        // Delivered now, before the hook is set, so that it does not turn up in the notes of the
        // case.
        QCoreApplication::processEvents();  // "windowinit"
        std::vector<std::string> notes;
        window->onNotify = [&, name = std::string(c.notification),
                            destroy = c.destroyWindow](TNotifyUI& msg) {
            // Kept in the test's own vector, because the window and its notes may be gone by the
            // time they are compared.
            notes.push_back(msg.sType.toStdString() + " " + std::to_string(msg.wParam));
            if (msg.sType.toStdString() == name) {
                if (destroy) {
                    // The hook belongs to the window and is destroyed with it, so nothing it
                    // captured may be used after this statement.
                    window.reset();
                } else {
                    list->RemoveAllRows();
                }
            }
        };
        QTest::mouseClick(row, Qt::LeftButton);
        // Runs whatever the click left queued, so that a late notification or a use of the removed
        // row would show up here.
        QCoreApplication::processEvents();
        EXPECT_EQ(notes, c.notes) << c.notification << c.destroyWindow;
        EXPECT_EQ(window == nullptr, c.destroyWindow);
        if (window) {
            EXPECT_EQ(list->GetCount(), 0);
            EXPECT_EQ(list->GetCurSel(), -1);
        }
    }
}

// Sends a wheel event at the middle of the widget. Angles follow Qt's scale of 120 to a notch, and
// a negative y scrolls down; pixels are given just for touchpads. The event is handled before the
// call returns, so the scroll position can be checked at once.
void Wheel(QWidget* target, QPoint angle, QPoint pixels = {}) {
    const QPointF centre = QRectF(target->rect()).center();
    QWheelEvent wheel(centre, target->mapToGlobal(centre), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Counts rows whose controls are visible. It suits lists with rows added by AddRow; with a builder
// GetRow may return null.
int ShownRows(const CListUI* list) {
    int shown = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        shown += list->GetRow(i)->isVisible() ? 1 : 0;
    }
    return shown;
}

// A long list shows only the rows in view, scrolls by parts of a notch and by pixels, and
// keeps its indexes right when a row goes.
TEST_F(ListAndMenuTest, LongListsScrollAndShowOnlyTheRowsInView) {
    for (int i = 0; i < 500; ++i) {
        list_->AddRow(new CListTextElementUI);
    }
    const int view = list_->height() - 20;  // below the header
    // A height that is no multiple of 20 leaves one row partly in view, hence the extra one.
    EXPECT_LE(ShownRows(list_), view / 20 + 1);

    Wheel(list_, QPoint(0, -40));  // a third of a notch: one row
    // A full notch of 120 moves three rows, or 60 pixels, so 40 moves 20 pixels.
    EXPECT_EQ(list_->ScrollPosition(), 20);
    Wheel(list_, QPoint(0, -20));  // a sixth: half a row
    EXPECT_EQ(list_->ScrollPosition(), 30);
    Wheel(list_, QPoint(0, 120), QPoint(0, 7));  // touchpads give pixels
    // The pixel delta wins over the angle given with it: 30 - 7 = 23, whereas the full notch
    // upward would have ended at 0.
    EXPECT_EQ(list_->ScrollPosition(), 23);
    Wheel(list_, QPoint(0, -120 * 1000));
    // The rows take 500 x 20 = 10000 pixels, and the last position is the one where their end
    // meets the end of the view.
    EXPECT_EQ(list_->ScrollPosition(), 500 * 20 - view) << "stops at the bottom";
    EXPECT_TRUE(list_->GetRow(499)->isVisible());
    EXPECT_FALSE(list_->GetRow(0)->isVisible());

    EXPECT_TRUE(list_->SelectItem(498));
    // Row 10 lies above the selected one, so the selection has to move from 498 to 497 to stay on
    // the same row.
    EXPECT_TRUE(list_->RemoveRow(10));
    EXPECT_EQ(list_->GetCount(), 499);
    EXPECT_EQ(list_->GetCurSel(), 497);
    // The row keeps an index of its own, which has to be renumbered along with the list because
    // its notifications carry it.
    EXPECT_EQ(dynamic_cast<CListElementUI*>(list_->GetRow(497))->GetIndex(), 497);
    EXPECT_TRUE(list_->GetRow(498)->isVisible()) << "the last row moved up into view";
    // After the removal 498 is the last valid index, so 499 is refused.
    EXPECT_FALSE(list_->RemoveRow(499));
}

TEST_F(ListAndMenuTest, ListAttributes) {
    EXPECT_TRUE(list_->SetAttribute("header", "hidden"));
    EXPECT_TRUE(list_->SetAttribute("vscrollbar", "true"));
    EXPECT_TRUE(list_->SetAttribute("itemhotbkcolor", "#FFE9F5FF"));
    EXPECT_TRUE(list_->SetAttribute("itemalign", "center"));
    // An unknown alignment and a height of zero are refused, in contrast to the accepted values
    // above.
    EXPECT_FALSE(list_->SetAttribute("itemalign", "middle"));
    EXPECT_FALSE(list_->SetAttribute("itemheight", "0"));
    list_->AddRow(new CListTextElementUI);
    EXPECT_FALSE(list_->GetHeader()->isVisible());
    EXPECT_EQ(list_->GetRow(0)->mapTo(list_, QPoint(0, 0)).y(), 0) << "rows start at the top";
    auto* scrollBar = list_->findChild<QScrollBar*>();
    ASSERT_NE(scrollBar, nullptr);
    // The attribute allows a scroll bar, but one row fits the view, so it stays hidden.
    EXPECT_FALSE(scrollBar->isVisible());
    // With 21 rows of 20 pixels the content is 420 high, more than the whole 200 pixel window, so
    // the bar has to appear.
    for (int i = 0; i < 20; ++i) {
        list_->AddRow(new CListTextElementUI);
    }
    EXPECT_TRUE(scrollBar->isVisible());
    // The bar takes its width from the rows instead of covering their right end.
    EXPECT_EQ(list_->GetRow(0)->width(), list_->width() - scrollBar->width());
    scrollBar->setValue(scrollBar->maximum());
    // The bar counts in pixels like ScrollPosition, so its value needs no conversion.
    EXPECT_EQ(list_->ScrollPosition(), scrollBar->maximum());
}

// A row scrolled part way out of view is cut at the header, never drawn over it.
TEST_F(ListAndMenuTest, RowsScrolledUnderTheHeaderAreCutAtIt) {
    const QColor rowColour(0x00, 0xC0, 0x00);
    EXPECT_TRUE(list_->SetAttribute("itembkcolor", rowColour.name(QColor::HexArgb)));
    // The header is an opaque white, so any pixel of the row colour inside it must come from a row
    // drawn over it.
    EXPECT_TRUE(list_->GetHeader()->SetAttribute("bkcolor", "#FFFFFFFF"));
    for (int i = 0; i < 50; ++i) {
        list_->AddRow(new CListTextElementUI);
    }
    // What the screen shows: the window's backing store after the usual repaints, where Qt
    // may move pixels instead of painting them again.
    QCoreApplication::processEvents();
    Wheel(list_, QPoint(0, -20));  // half a row
    // A sixth of a notch is 10 pixels, which leaves the first row half under the header.
    ASSERT_EQ(list_->ScrollPosition(), 10);
    QCoreApplication::processEvents();
    // Reads the window as it stands on the screen. Grabbing the widget would paint it afresh and
    // lose the very leftovers this test looks for.
    const QImage shot = window_.Widget()->screen()->grabWindow(window_.Widget()->winId()).toImage();
    const QRect header(list_->GetHeader()->mapTo(window_.Widget(), QPoint(0, 0)),
                       list_->GetHeader()->size());
    int rowPixels = 0;
    for (int y = header.top(); y <= header.bottom(); ++y) {
        for (int x = header.left(); x <= header.right(); ++x) {
            rowPixels += shot.pixelColor(x, y) == rowColour ? 1 : 0;
        }
    }
    EXPECT_EQ(rowPixels, 0);
    // The lowest header line is at bottomLeft, so 3 more pixels down is inside the 10 that the
    // half row still shows.
    const QPoint belowHeader = header.bottomLeft() + QPoint(header.width() / 2, 3);
    EXPECT_EQ(shot.pixelColor(belowHeader), rowColour) << "the half row shows below it";
}

// A long list whose rows the list builds as they come into view, like the mod page's: an
// icon button and a label showing the item.
class BuiltRows {
public:
    // Gives the list two callbacks: one makes a bare row, the other fills a row with the item at
    // an index. The list may call the second again on the same row for another item, so whatever
    // depends on the item has to be set there and not in the first.
    explicit BuiltRows(CListUI* list) : list_(list) {
        list->SetRowBuilder(
            [this] {
                ++built;
                auto* row = new CListContainerElementUI;
                auto* icon = new CButtonUI;
                icon->SetName("MODICON");
                row->Add(icon);
                row->Add(new CLabelUI);
                return row;
            },
            [this](CControlUI& row, int index) { Label(row)->SetText(items[std::size_t(index)]); });
    }
    // Both callbacks hold this object's address and the list outlives it, so they are taken back
    // here. Copying is ruled out for the same reason: a copy's destructor would clear the
    // callbacks of the original.
    ~BuiltRows() { list_->SetRowBuilder(nullptr, nullptr); }
    BuiltRows(const BuiltRows&) = delete;
    BuiltRows& operator=(const BuiltRows&) = delete;
    void Append(int count) {
        for (int i = 0; i < count; ++i) {
            // The item is stored before the count grows, because the list may ask for it as soon
            // as the row exists. Growing by one at a time also exercises many small changes of the
            // count.
            items.push_back("mod" + std::to_string(items.size()));
            list_->SetRowCount(int(items.size()));
        }
    }
    // Returns an empty text both for an item without a row control and for one whose control is
    // hidden, so a test need not care which way the list keeps a row out of sight.
    std::string Shown(int index) const {
        CControlUI* row = list_->GetRow(index);
        return row == nullptr || !row->isVisible() ? "" : Label(*row)->GetText();
    }
    // The controls are not Qt meta-objects, so they are told apart with dynamic_cast.
    static CControlUI* Label(CControlUI& row) {
        // Relies on the order in which the builder adds the children: the icon first, then the
        // label. The cast to a reference throws if the row is no container.
        return dynamic_cast<CContainerUI&>(row).Children()[1];
    }
    static CButtonUI* Icon(CControlUI& row) {
        return dynamic_cast<CButtonUI*>(dynamic_cast<CContainerUI&>(row).Children()[0]);
    }
    // Counts the row controls that exist below the list, hidden ones included, so spare rows kept
    // for later use are part of the number.
    std::size_t LiveRows() const {
        const QList<QWidget*> widgets = list_->findChildren<QWidget*>();
        return std::size_t(std::count_if(widgets.begin(), widgets.end(), [](QWidget* widget) {
            return dynamic_cast<CListContainerElementUI*>(widget) != nullptr;
        }));
    }
    // Runs parallel to the list's rows: entry i is what row i shows, so removals have to be made
    // in both.
    std::vector<std::string> items;
    int built = 0;

private:
    CListUI* list_;
};

TEST_F(ListAndMenuTest, BuiltRowsAppearAsYouScrollAndStayFew) {
    BuiltRows rows(list_);
    rows.Append(2000);
    const int view = list_->height() - 20;  // below the header
    // Part way through a scroll a row may be cut at both ends of the view. With a view of 45 and
    // an offset of 19, pixels 19 to 63 touch rows 0 to 3, four rows, and 45 / 20 + 2 gives 4.
    const std::size_t screenful = std::size_t(view / 20 + 2);
    EXPECT_EQ(list_->GetCount(), 2000);
    EXPECT_EQ(rows.Shown(0), "mod0");
    // An item out of view counts but has no control, so callers must be ready for null.
    EXPECT_EQ(list_->GetRow(1999), nullptr);
    EXPECT_LE(rows.LiveRows(), screenful);

    Wheel(list_, QPoint(0, -120));  // three rows down
    EXPECT_EQ(rows.Shown(3), "mod3");
    EXPECT_EQ(list_->GetRow(0), nullptr);
    Wheel(list_, QPoint(0, -120 * 1000));
    EXPECT_EQ(rows.Shown(1999), "mod1999");
    EXPECT_EQ(list_->GetRow(1999)->mapTo(list_, QPoint(0, 20)).y(), list_->height());
    EXPECT_EQ(rows.Shown(0), "");
    EXPECT_TRUE(list_->SetAttribute("vscrollbar", "true"));
    auto* scrollBar = list_->findChild<QScrollBar*>();
    ASSERT_TRUE(scrollBar->isVisible());
    // Goes back by the bar this time, so both ways of scrolling have to fill the rows.
    scrollBar->setValue(0);
    EXPECT_EQ(rows.Shown(0), "mod0");
    EXPECT_LE(rows.LiveRows(), screenful) << "rows leaving the view show the ones entering it";
    // Counts the calls of the builder over the whole trip to the end and back. Rows deleted and
    // made anew would keep LiveRows low but push this number up.
    EXPECT_LE(std::size_t(rows.built), screenful);

    rows.items[1] = "renamed";
    // The list cannot see a change inside items, so the row is filled again on request.
    list_->RefreshRow(1);
    EXPECT_EQ(rows.Shown(1), "renamed");
    EXPECT_EQ(list_->AddRow(new CListTextElementUI), -1) << "rows come from the builder only";
    // items still holds 2000 entries here; the count given to the list alone decides how many rows
    // there are.
    list_->SetRowCount(1);
    EXPECT_EQ(list_->GetCount(), 1);
    EXPECT_EQ(rows.Shown(0), "mod0");
    EXPECT_EQ(rows.Shown(1), "");
}

TEST_F(ListAndMenuTest, BuiltRowsKeepTheSelectionAndNotifyForTheirItem) {
    BuiltRows rows(list_);
    rows.Append(2000);
    // Run before the notes are cleared, as "windowinit" would otherwise land among them.
    QCoreApplication::processEvents();  // "windowinit"
    window_.notes.clear();
    QTest::mouseClick(list_->GetRow(2), Qt::LeftButton);
    QTest::mouseDClick(list_->GetRow(2), Qt::LeftButton);
    QTest::mouseClick(BuiltRows::Icon(*list_->GetRow(1)), Qt::LeftButton);
    EXPECT_EQ(window_.notes,
              (std::vector<std::string>{"itemselect 2", "itemclick 2", "itemdbclick 2",
                                        "itemselect 1", "itemclick 1", "click 0"}));

    // Reads the selection from the row controls and not from the list, because a reused control
    // could still carry the mark of the item it showed before.
    auto selected = [&] {
        std::vector<int> indexes;
        for (int i = 0; i < list_->GetCount(); ++i) {
            auto* row = dynamic_cast<CListElementUI*>(list_->GetRow(i));
            if (row != nullptr && row->IsSelected()) {
                indexes.push_back(i);
            }
        }
        return indexes;
    };
    // Ten notches are 600 pixels or 30 rows, more than the view holds, so rows 1 and 2 both leave
    // it.
    Wheel(list_, QPoint(0, -120 * 10));
    EXPECT_EQ(list_->GetRow(1), nullptr);
    EXPECT_EQ(selected(), std::vector<int>{}) << "the row that showed item 1 shows another";
    Wheel(list_, QPoint(0, 120 * 10));
    // The mark returns with the item, so the selection is kept by index and put back when the row
    // is filled.
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_EQ(list_->GetCurSel(), 1);

    window_.notes.clear();
    EXPECT_TRUE(list_->SelectItem(1500));
    EXPECT_EQ(rows.Shown(1500), "mod1500") << "selecting a row brings it into view";
    EXPECT_EQ(selected(), std::vector<int>{1500});
    // Selecting from code reports the selection but no click.
    EXPECT_EQ(window_.notes, std::vector<std::string>{"itemselect 1500"});
}

// The keyboard walks a long list of built rows: every move selects a row, notifies it and
// brings it into view; Enter activates the selected row, and without one it is left to
// the window.
TEST_F(ListAndMenuTest, KeysMoveTheSelectionAndEnterActivatesIt) {
    BuiltRows rows(list_);
    rows.Append(2000);
    QCoreApplication::processEvents();  // "windowinit"
    // The number of whole rows that fit below the header, which is how far a page key moves.
    const int page = (list_->height() - 20) / 20;
    list_->setFocus();
    EXPECT_EQ(list_->focusPolicy(), Qt::StrongFocus);
    window_.notes.clear();
    QTest::keyClick(list_, Qt::Key_Return);
    EXPECT_TRUE(window_.notes.empty()) << "nothing selected yet";

    struct Step {
        Qt::Key key;
        int selected;
    };
    // The steps build on one another. With nothing selected Down goes to row 0, and moves past
    // either end stay at 0 or 1999. After End, a page up counts from the last row and gives 1999 -
    // page.
    const std::vector<Step> steps = {{Qt::Key_Down, 0},
                                     {Qt::Key_Down, 1},
                                     {Qt::Key_Up, 0},
                                     {Qt::Key_Up, 0},
                                     {Qt::Key_PageDown, page},
                                     {Qt::Key_PageDown, 2 * page},
                                     {Qt::Key_PageUp, page},
                                     {Qt::Key_End, 1999},
                                     {Qt::Key_Down, 1999},
                                     {Qt::Key_PageDown, 1999},
                                     {Qt::Key_PageUp, 1999 - page},
                                     {Qt::Key_Home, 0},
                                     {Qt::Key_PageUp, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(list_, step.key);
        EXPECT_EQ(list_->GetCurSel(), step.selected) << step.key;
        EXPECT_EQ(rows.Shown(step.selected), rows.items[std::size_t(step.selected)])
            << step.key << ": the selected row is in view";
    }
    // The steps left the selection on row 0, so End changes it and gives exactly one "itemselect".
    window_.notes.clear();
    QTest::keyClick(list_, Qt::Key_End);
    QTest::keyClick(list_, Qt::Key_Return);
    // Qt has separate key codes for the main Return key and the Enter key of the number pad, and
    // both have to activate the row.
    QTest::keyClick(list_, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window_.notes, (std::vector<std::string>{"itemselect 1999", "itemactivate 1999",
                                                       "itemactivate 1999"}));
}

// A handler may remove the pressed row, whose control then shows another item: the click
// is not reported for that item.
TEST_F(ListAndMenuTest, HandlersMayRemoveBuiltRowsFromTheirNotifications) {
    struct Case {
        const char* notification;
        bool removeAll;
        std::vector<std::string> notes;
        int count;
    };
    // Row 1 of 100 is clicked. Removing it leaves 99 rows and moves "mod2" into its place, so the
    // notes must not go on with a click meant for "mod1".
    const std::vector<Case> cases = {
        {"itemselect", false, {"itemselect 1"}, 99},
        {"itemclick", false, {"itemselect 1", "itemclick 1"}, 99},
        {"itemselect", true, {"itemselect 1"}, 0},
        {"itemclick", true, {"itemselect 1", "itemclick 1"}, 0},
    };
    QCoreApplication::processEvents();  // "windowinit"
    for (const Case& c : cases) {
        // Lives for one case; its destructor takes the callbacks off the shared list before the
        // next case sets new ones.
        BuiltRows rows(list_);
        rows.Append(100);
        window_.notes.clear();
        window_.onNotify = [&](TNotifyUI& msg) {
            if (msg.sType.toStdString() != c.notification) {
                return;
            }
            if (c.removeAll) {
                rows.items.clear();
                list_->SetRowCount(0);
            } else {
                // The item goes first, so that when the list refills row 1 it already finds "mod2"
                // at that index.
                rows.items.erase(rows.items.begin() + 1);
                list_->RemoveRow(1);
            }
        };
        QTest::mouseClick(list_->GetRow(1), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The hook refers to rows and c of this iteration and must not stay behind when they end.
        window_.onNotify = nullptr;
        EXPECT_EQ(window_.notes, c.notes) << c.notification << c.removeAll;
        EXPECT_EQ(list_->GetCount(), c.count);
        // The selection is dropped with the removed row and does not pass to the item that took
        // its index.
        EXPECT_EQ(list_->GetCurSel(), -1);
        if (c.count > 0) {
            EXPECT_EQ(rows.Shown(1), "mod2") << "the rows below moved up";
            EXPECT_EQ(rows.Shown(0), "mod0");
        }
    }
}

// The instance panel: one column of fixed 100 x 100 tiles that scrolls, and tiles that go.
TEST_F(ListAndMenuTest, TileLayoutsKeepFixedSizesAndScroll) {
    CTileLayoutUI tiles;
    EXPECT_TRUE(tiles.SetAttribute("columns", "1"));
    EXPECT_TRUE(tiles.SetAttribute("vscrollbar", "true"));
    EXPECT_FALSE(tiles.SetAttribute("columns", "0"));
    std::vector<CControlUI*> added;
    for (int i = 0; i < 4; ++i) {
        added.push_back(new CControlUI);
        added.back()->SetAttribute("width", "100");
        added.back()->SetAttribute("height", "100");
        tiles.Add(added.back());
    }
    // Four tiles of 100 need 400 pixels of height and get 250, so the layout has to scroll.
    tiles.SetPos(QRect(0, 0, 150, 250));
    auto* scrollBar = tiles.findChild<QScrollBar*>();
    ASSERT_NE(scrollBar, nullptr);
    // The layout itself is not shown, so isVisible would be false for any child; isHidden tells
    // whether the bar itself was hidden.
    EXPECT_FALSE(scrollBar->isHidden());
    const int inner = 150 - scrollBar->width();
    // The tile is centred in the width the bar leaves over. A bar of 16 pixels, for instance,
    // would leave 134 and put the tile at x = 17.
    EXPECT_EQ(added[1]->geometry(), QRect((inner - 100) / 2, 100, 100, 100));

    Wheel(&tiles, QPoint(0, -60));  // half a notch
    // Half a notch is 30 pixels, the same 60 to a notch as in the list, and the tiles move up by
    // that much.
    EXPECT_EQ(tiles.ScrollPosition(), 30);
    EXPECT_EQ(added[1]->geometry().top(), 70);
    Wheel(&tiles, QPoint(0, -1200));
    EXPECT_EQ(tiles.ScrollPosition(), 400 - 250);

    EXPECT_TRUE(tiles.Remove(added[3]));
    EXPECT_FALSE(tiles.Remove(added[3]));
    // Three tiles need 300 pixels, so the furthest position falls from 150 to 50 and the layout is
    // pulled back to it.
    EXPECT_EQ(tiles.ScrollPosition(), 300 - 250) << "the end moved up";
    tiles.RemoveAll();
    // With no tiles left there is nothing to scroll.
    EXPECT_TRUE(scrollBar->isHidden());
}

TEST_F(ListAndMenuTest, TabsTilesComboAndRichEdit) {
    auto* tabs = window_.FindControl<CTabLayoutUI>("tabs");
    EXPECT_TRUE(tabs->Children()[0]->isVisible());
    // The first page shows without being selected, and choosing another hides it.
    EXPECT_FALSE(tabs->Children()[1]->isVisible());
    EXPECT_TRUE(tabs->SelectItem(1));
    EXPECT_FALSE(tabs->Children()[0]->isVisible());
    EXPECT_TRUE(tabs->Children()[1]->isVisible());
    // There are two pages, so index 2 is out of range and refused.
    EXPECT_FALSE(tabs->SelectItem(2));

    // The window is 300 wide and has three columns, so a tile is 100 wide and the fourth wraps to
    // the next line. The tiles are 100 high although the skin gives the layout a height of 40, so
    // they are not squeezed to fit it.
    EXPECT_EQ(window_.m_PaintManager.FindControl("t1")->geometry(), QRect(100, 0, 100, 100));
    EXPECT_EQ(window_.m_PaintManager.FindControl("t3")->geometry(), QRect(0, 100, 100, 100));

    auto* combo = window_.FindControl<CComboUI>("combo");
    combo->AddItem("Java 17");
    combo->AddItem("Java 25");
    EXPECT_TRUE(combo->SelectItem(1));
    EXPECT_EQ(combo->GetText(), "Java 25");
    // Choosing an entry from code notifies, as it does for a list.
    EXPECT_EQ(window_.notes.back(), "itemselect 1");

    auto* log = window_.FindControl<CRichEditUI>("log");
    log->AppendText("第一行\n");
    log->AppendText("second");
    // AppendText adds no line break of its own; the one in the result came with the first text.
    // The skin's readonly does not stop it either.
    EXPECT_EQ(log->GetText(), "第一行\nsecond");
    EXPECT_TRUE(log->Editor()->isReadOnly());
}

TEST_F(ListAndMenuTest, MenuPostsTheClickedItemToItsOwnerAndFreesItself) {
    // Nobody here deletes the menu: once initialised it frees itself when it closes, so the
    // pointer must not be used after the events have run.
    auto* menu = new CMenuWnd("xmls\\Menu.xml", kMenuClick, kTestSkin);
    ASSERT_TRUE(menu->Init(window_, QPoint(10, 10)));
    // A QPointer turns null when Qt deletes the widget, which makes the release visible without
    // touching the menu.
    const QPointer<QWidget> widget = menu->Widget();
    QTest::mouseClick(menu->m_PaintManager.FindControl("Menu_Check"), Qt::LeftButton);
    // The click has just posted its message; this delivers it to the owner and lets the closed
    // menu go.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.isNull()) << "closed and freed";
    // The box starts unchecked, and the 1 is its state after the click.
    EXPECT_EQ(window_.menuItems, std::vector<std::string>{"Menu_Check 1"});

    // Near the screen's corner the menu moves to lie wholly on it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    menu = new CMenuWnd("xmls\\Menu.xml", kMenuClick, kTestSkin);
    // A menu opened with its corner at this point would lie almost wholly off the screen.
    ASSERT_TRUE(menu->Init(window_, area.bottomRight()));
    EXPECT_TRUE(area.contains(menu->Widget()->frameGeometry()));
    menu->Widget()->close();  // as a click outside the pop-up does
    QCoreApplication::processEvents();
    // Closing without a choice posts nothing, so the single entry from the first menu remains.
    EXPECT_TRUE(window_.menuItems.size() == 1);

    // A menu still open when its owner goes is freed with it (the sanitizer sees a leak).
    auto owner = std::make_unique<ListWindow>();
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    ASSERT_TRUE(
        (new CMenuWnd("xmls\\Menu.xml", kMenuClick, kTestSkin))->Init(*owner, QPoint(0, 0)));
    owner.reset();
    QCoreApplication::processEvents();
}

TEST_F(ListAndMenuTest, RightClicksRaiseMenuWhereTheAttributeAsks) {
    auto* tiles = window_.FindControl<CTileLayoutUI>("tiles");
    // The layout and t1 ask for the menu and t2 does not, which gives one click handled at the
    // tile and one that has to travel up.
    EXPECT_TRUE(tiles->SetAttribute("menu", "true"));
    EXPECT_TRUE(window_.m_PaintManager.FindControl("t1")->SetAttribute("menu", "true"));
    window_.notes.clear();
    for (const char* name : {"t1", "t2"}) {
        CControlUI* tile = window_.m_PaintManager.FindControl(name);
        // The event carries the same spot twice, in the tile's own coordinates and in those of the
        // screen, as a real right click does.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4),
                                tile->mapToGlobal(QPoint(3, 4)));
        QApplication::sendEvent(tile, &event);
        // The notification gives the point in window coordinates. It is the clicked spot even when
        // the layout reports for t2, so a menu can open there whoever the sender is.
        const QPoint expected = tile->mapTo(window_.Widget(), QPoint(3, 4));
        EXPECT_EQ(window_.menuPoints.back(), expected) << name;
    }
    EXPECT_EQ(window_.menuSenders, (std::vector<std::string>{"t1", "tiles"}))
        << "t2 passes it to its parent";
}

}  // namespace

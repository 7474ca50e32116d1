/*
 * Places child tiles in rows, scrolls them by an offset and moves the focus among them by key. The
 * scroll bar, the wheel and a newly focused tile each change scroll_ and call SetPos with the
 * unchanged geometry, which lays the tiles out again; LayoutChildren brings scroll_ back into
 * range, so callers need not. It also records area_ and columnsShown_, on which key moves and
 * scrolling into view rely, so these follow the last layout.
 */
#include "ui/CTileLayoutUI.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/COptionUI.h"

CTileLayoutUI::CTileLayoutUI() {
    // Whatever gives a tile the focus (Tab, the arrow keys, a click), the tile is shown.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal comes for the whole application, with null when no widget has the focus; only
        // direct children count here.
        if (now != nullptr && now->parentWidget() == this) {
            ScrollIntoView(*now);
        }
    });
}

bool CTileLayoutUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "columns") {
        return AssignParsed(ParseIntIn(value, 1, 1000), columns_);
    }
    if (name == "vscrollbar") {
        if (value != "true" && value != "false") {
            return false;
        }
        if (value == "false") {
            delete scrollBar_;
            scrollBar_ = nullptr;
        } else if (scrollBar_ == nullptr) {
            scrollBar_ = new QScrollBar(Qt::Vertical, this);
            scrollBar_->hide();
            QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
                scroll_ = position;
                SetPos(geometry());
            });
        }
        return true;
    }
    if (name == "itemsize") {
        const auto size = ParseSize(value);
        if (!size || size->isEmpty()) {
            return false;
        }
        itemSize_ = *size;
        return true;
    }
    return CContainerUI::SetAttribute(name, value);
}

void CTileLayoutUI::LayoutChildren(const QRect& area) {
    const auto children = VisibleChildren();
    // Lays the tiles out within width and returns the height they need.
    const auto place = [&](int width, bool apply) {
        int columns = columns_;
        if (columns <= 0) {
            const int cell = itemSize_.isValid() ? itemSize_.width() + childPadding_ : width;
            // One gap is added to the width because the last cell needs none after it: cells of
            // 100 with gaps of 10 in 320 give 330 / 110 = 3, where 320 / 110 would give 2.
            columns = std::max(1, (width + childPadding_) / std::max(1, cell));
        }
        columnsShown_ = columns;
        const int cellWidth = itemSize_.isValid()
                                  ? itemSize_.width()
                                  : (width - childPadding_ * (columns - 1)) / columns;
        int top = 0;
        for (std::size_t first = 0; first < children.size(); first += std::size_t(columns)) {
            const std::size_t end = std::min(children.size(), first + std::size_t(columns));
            int rowHeight = 0;
            for (std::size_t i = first; i < end; ++i) {
                const QSize fixed = children[i]->FixedSize();
                // Without an item size or a fixed height, a child counts as high as its cell is
                // wide.
                rowHeight = std::max(rowHeight, itemSize_.isValid()  ? itemSize_.height()
                                                : fixed.height() > 0 ? fixed.height()
                                                                     : cellWidth);
            }
            for (std::size_t i = first; apply && i < end; ++i) {
                const QSize fixed = children[i]->FixedSize();
                const int tileWidth =
                    fixed.width() > 0 ? std::min(fixed.width(), cellWidth) : cellWidth;
                const int tileHeight =
                    fixed.height() > 0 ? std::min(fixed.height(), rowHeight) : rowHeight;
                const int left = area.left() + int(i - first) * (cellWidth + childPadding_) +
                                 (cellWidth - tileWidth) / 2;
                children[i]->SetPos(QRect(left, area.top() + top - scroll_, tileWidth, tileHeight));
            }
            top += rowHeight + childPadding_;
        }
        // Takes off the gap after the last row; without children the max keeps the height at 0.
        return std::max(0, top - childPadding_);
    };
    int width = area.width();
    // Measured at full width first; a visible bar narrows the tiles' width, which can change
    // columns and heights, so the height is measured again below before the limit is set.
    const bool scrolls = place(width, false) > area.height();
    if (scrollBar_ != nullptr) {
        scrollBar_->setVisible(scrolls);
        if (scrolls) {
            width -= scrollBar_->sizeHint().width();
            scrollBar_->setGeometry(area.left() + width, area.top(), area.width() - width,
                                    area.height());
        }
    }
    const int limit = std::max(0, place(width, false) - area.height());
    scroll_ = std::clamp(scroll_, 0, limit);
    if (scrollBar_ != nullptr) {
        // setRange and setValue would otherwise emit valueChanged, whose handler calls SetPos and
        // so re-enters this layout.
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, limit);
        scrollBar_->setPageStep(std::max(1, area.height()));
        scrollBar_->setSingleStep(20);
        scrollBar_->setValue(scroll_);
    }
    // The tiles move only now, since their positions use the clamped scroll_.
    place(width, true);
    area_ = area;
}

void CTileLayoutUI::wheelEvent(QWheelEvent* event) {
    int delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = event->pixelDelta().y();
    } else {
        // A notch (120) scrolls 60 pixels; touchpads send parts of a notch.
        wheelRemainder_ += event->angleDelta().y() * 60;
        // Two steps of 15 show the carry: 900 / 120 gives 7 and leaves 60, then 960 / 120 gives 8
        // and leaves 0.
        delta = wheelRemainder_ / 120;
        wheelRemainder_ %= 120;
    }
    scroll_ -= delta;
    SetPos(geometry());
    event->accept();
}

void CTileLayoutUI::keyPressEvent(QKeyEvent* event) {
    const auto tiles = VisibleChildren();
    const auto focused = std::find(tiles.begin(), tiles.end(), QApplication::focusWidget());
    const int target = focused == tiles.end() ? -1
                                              : TargetOf(event->key(), int(focused - tiles.begin()),
                                                         int(tiles.size()), (*focused)->height());
    if (target < 0) {
        CContainerUI::keyPressEvent(event);
        return;
    }
    CControlUI* tile = tiles[std::size_t(target)];
    tile->setFocus(Qt::TabFocusReason);
    // An option without a group gets the focus but keeps its state.
    if (auto* option = dynamic_cast<COptionUI*>(tile);
        option != nullptr && !option->Group().isEmpty()) {
        option->Selected(true);
    }
    event->accept();
}

int CTileLayoutUI::TargetOf(int key, int index, int count, int tileHeight) const {
    const int columns = std::max(1, columnsShown_);
    // Counts rows by the focused tile's height: an area of 300 with tiles of 90 and gaps of 10
    // holds 3, so with 4 columns Page Down goes from 2 to 14, or to 11 when there are 12 tiles.
    const int rowsPerPage = std::max(1, area_.height() / std::max(1, tileHeight + childPadding_));
    int target = index;
    switch (key) {
        case Qt::Key_Left:
            target = index - 1;
            break;
        case Qt::Key_Right:
            target = index + 1;
            break;
        case Qt::Key_Up:
            target = index - columns;
            break;
        case Qt::Key_Down:
            target = index + columns;
            break;
        case Qt::Key_PageUp:
            target = index - rowsPerPage * columns;
            break;
        case Qt::Key_PageDown:
            target = index + rowsPerPage * columns;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        default:
            return -1;
    }
    // A page or a row past either end stops at the first or the last tile.
    return std::clamp(target, 0, count - 1);
}

void CTileLayoutUI::ScrollIntoView(const QWidget& tile) {
    const QRect place = tile.geometry();
    if (place.top() < area_.top()) {
        scroll_ -= area_.top() - place.top();
    } else if (place.bottom() > area_.bottom()) {
        // A tile higher than the area moves up no further than its top: with an area of 0..299,
        // one at 280..379 scrolls by 80, but one at 50..449 by 50, not 150.
        scroll_ += std::min(place.bottom() - area_.bottom(), place.top() - area_.top());
    } else {
        return;
    }
    SetPos(geometry());
}

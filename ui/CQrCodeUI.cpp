/*
 * Encodes the control's text into a square of dark and light modules when the text is set, and
 * paints from that stored square, so a repaint does not encode again.
 */
#include "ui/CQrCodeUI.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

namespace {

// The blank border around the code that readers need to find it.
constexpr int kQuietZone = 4;

}  // namespace

void CQrCodeUI::SetText(const std::string& text) {
    CControlUI::SetText(text);
    modules_.clear();
    side_ = 0;
    if (!text.empty()) {
        // Version 0 lets the library pick the smallest code that fits; on failure it returns null
        // and the cleared state above stays.
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
        if (code != nullptr) {
            side_ = code->width;
            modules_.resize(std::size_t(side_) * std::size_t(side_));
            for (std::size_t i = 0; i < modules_.size(); ++i) {
                // In a libqrencode byte the lowest bit tells dark from light.
                modules_[i] = (code->data[i] & 1) != 0;
            }
        }
    }
    update();
}

void CQrCodeUI::PaintStatusImage(QPainter& painter) {
    if (side_ == 0) {
        return;
    }
    const int total = side_ + 2 * kQuietZone;
    // A side of 21 makes total 29; on 100 by 120 pixels a module is 3, size 87, and the first
    // module starts at 18, 28. Under 29 pixels module is 0 and nothing is painted.
    const int module = std::min(width(), height()) / total;
    if (module == 0) {
        return;
    }
    const int size = module * total;
    const QPoint origin((width() - size) / 2 + module * kQuietZone,
                        (height() - size) / 2 + module * kQuietZone);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect((width() - size) / 2, (height() - size) / 2, size, size), Qt::white);
    for (int row = 0; row < side_; ++row) {
        for (int column = 0; column < side_; ++column) {
            if (modules_[std::size_t(row * side_ + column)]) {
                painter.fillRect(origin.x() + column * module, origin.y() + row * module, module,
                                 module, Qt::black);
            }
        }
    }
}

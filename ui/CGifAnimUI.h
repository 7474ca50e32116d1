#pragma once

#include <QBuffer>
#include <QMovie>
#include <memory>

#include "ui/CControlUI.h"

// An animated picture from the skin ("bkimage" names a GIF), playing only while shown, so a
// hidden indicator costs no timer wake-ups.
class CGifAnimUI : public CControlUI {
public:
    QString GetClass() const override { return "GifAnimUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;
    QStringList ImageFiles() const override;

    // Starts the animation; the builder calls it once the skin's images are at hand.
    void Load();
    bool IsPlaying() const;

protected:
    void PaintStatusImage(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString file_;
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QMovie> movie_;
};

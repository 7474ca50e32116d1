/*
 * Plays a GIF from the skin, centred, and only while shown. SetAttribute just keeps the file name;
 * Load, which needs the manager, reads the bytes and makes the movie. Each new frame asks for a
 * repaint, which draws the movie's current picture.
 */
#include "ui/CGifAnimUI.h"

#include <QPainter>

#include "ui/CPaintManagerUI.h"

bool CGifAnimUI::SetAttribute(const QString& name, const QString& value) {
    if (name == "bkimage") {
        file_ = value;
        return !file_.isEmpty();
    }
    return CControlUI::SetAttribute(name, value);
}

QStringList CGifAnimUI::ImageFiles() const {
    return {file_};
}

void CGifAnimUI::Load() {
    if (GetManager() == nullptr) {
        return;
    }
    const auto bytes = GetManager()->GetResource(file_);
    if (!bytes) {
        return;
    }
    bytes_ = *bytes;
    buffer_.setData(bytes_);
    buffer_.open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(&buffer_, "gif");
    QObject::connect(movie_.get(), &QMovie::frameChanged, this, [this] {
        if (!isVisible()) {
            movie_->stop();  // hidden along a path that sent no hide event
            return;
        }
        update();
    });
    // A control already on screen gets no further show event, so the movie starts here.
    if (isVisible()) {
        movie_->start();
    }
}

void CGifAnimUI::showEvent(QShowEvent*) {
    if (movie_) {
        movie_->start();
    }
}

void CGifAnimUI::hideEvent(QHideEvent*) {
    if (movie_) {
        movie_->stop();
    }
}

bool CGifAnimUI::IsPlaying() const {
    return movie_ && movie_->state() == QMovie::Running;
}

void CGifAnimUI::PaintStatusImage(QPainter& painter) {
    if (movie_) {
        const QPixmap frame = movie_->currentPixmap();
        // Drawn at its own size: a 20 by 20 frame in a 100 by 50 control lands at (40,15).
        painter.drawPixmap(
            QRect(QPoint(), frame.size())
                .translated((width() - frame.width()) / 2, (height() - frame.height()) / 2),
            frame);
    }
}

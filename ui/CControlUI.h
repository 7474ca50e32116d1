#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "ui/SkinImage.h"

class CPaintManagerUI;
class FrameOverlay;

// The base of every skin control: a widget that paints itself from its skin attributes
// (background colour and image, border, round corners) and knows its name, its fixed
// size and its outer padding. Lives on the GUI thread.
class CControlUI : public QWidget {
public:
    // The control type as skins and the caption test name it ("ControlUI", "ButtonUI").
    virtual QString GetClass() const { return "ControlUI"; }

    // Applies one skin attribute; false when this control type does not know it or the
    // value is malformed.
    virtual bool SetAttribute(const QString& name, const QString& value);

    // Images this control's attributes name, for the builder to check.
    virtual QStringList ImageFiles() const;

    // The window's paint manager, for this control and the ones it holds; nullptr detaches
    // them, so a removed control raises no more notifications.
    virtual void SetManager(CPaintManagerUI* manager) { manager_ = manager; }
    CPaintManagerUI* GetManager() const { return manager_; }

    std::string GetName() const { return objectName().toStdString(); }
    void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

    virtual std::string GetText() const { return text_.toStdString(); }
    virtual void SetText(const std::string& text);

    const QColor& TextColour() const { return textColour_; }

    void SetVisible(bool visible);
    bool IsVisible() const { return visibleInSkin_; }

    void SetBkImage(const std::string& image);

    QSize FixedSize() const { return fixedSize_; }  // 0: takes what the layout gives
    void SetFixedWidth(int width);
    void SetFixedHeight(int height);
    const QMargins& Padding() const { return padding_; }

    // Places the control (and its children) in its parent's coordinates.
    virtual void SetPos(const QRect& rect);

    // Sends a notification of this control to its window.
    void Notify(const QString& type, std::intptr_t wParam = 0, QPoint mouse = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    // With the "menu" attribute a right click raises "menu"; otherwise it goes to the parent.
    void contextMenuEvent(QContextMenuEvent* event) override;
    virtual void PaintBackground(QPainter& painter);
    virtual void PaintStatusImage(QPainter&) {}
    virtual void PaintText(QPainter&) {}
    // Draws a named skin image into rect; false when the image is missing.
    bool DrawImage(QPainter& painter, const std::optional<SkinImage>& image, const QRect& rect);
    void RelayoutParent();
    // The border is drawn above the children; containers keep it there as they change.
    void KeepFrameOnTop();

    QString text_;
    QColor textColour_ = Qt::black;

private:
    void UpdateFrame();

    CPaintManagerUI* manager_ = nullptr;
    QSize fixedSize_{0, 0};
    QMargins padding_;
    QColor bkColour_;
    std::optional<SkinImage> bkImage_;
    QColor borderColour_;
    int borderSize_ = 0;
    QSize borderRound_;
    bool visibleInSkin_ = true;
    QPointer<FrameOverlay> frame_;  // the border, above the children
    bool raisesMenu_ = false;
};

#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CControlUI;
class COptionUI;
class SkinArchive;

// A notification of a control to its window ("windowinit", "click", "selectchanged", ...).
struct TNotifyUI {
    QString sType;
    CControlUI* pSender = nullptr;
    std::intptr_t wParam = 0;
    QPoint ptMouse;  // "menu": where the right click was, in the window's coordinates
};

// What a window implements to receive its controls' notifications.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// The window attributes of a skin.
struct WindowSkin {
    QSize initialSize;
    QSize minimumSize;
    QRect captionArea;  // the band that drags the window, from the top-left
    QSize roundCorner;
    QMargins sizeBox;  // the band along each edge that resizes the window
    int opacity = 255;
    bool shadow = false;     // a frame along the window's edge stands for it
    std::string firstFocus;  // the control that has the focus when the window first shows
};

// One window's skin at run time: its control tree with the names, the fonts and images of
// its skin, the window attributes the skin sets (size, caption band, round corners,
// minimum size) and the notification receivers. GUI thread only.
class CPaintManagerUI {
public:
    void SetSkin(const SkinArchive* skin);

    void AttachDialog(CControlUI* root);
    CControlUI* FindControl(const std::string& name) const;
    // Every control of the tree, the root first. The controls carry no Qt meta-object,
    // so the tree is walked with dynamic_cast rather than Qt's findChildren.
    std::vector<CControlUI*> AllControls() const;
    std::vector<COptionUI*> OptionGroup(const QString& group) const;

    void AddNotifier(INotifyUI* notifier);
    void SendNotify(CControlUI* sender, const QString& type, std::intptr_t wParam = 0,
                    QPoint mouse = {});

    void AddFont(int id, const QFont& font, bool isDefault);
    QFont GetFont(int id) const;  // -1 or unknown: the default font
    QFont GetDefaultFont() const { return defaultFont_; }

    // A picture of the skin, or, for a full path, of a file on disk; nullptr when missing.
    const QImage* GetImage(const QString& file);
    std::optional<QByteArray> GetResource(const QString& file) const;

    // What the skin's <Window> element sets; the builder fills it in.
    const WindowSkin& Window() const { return window_; }
    WindowSkin& EditWindow() { return window_; }

private:
    WindowSkin window_;
    const SkinArchive* skin_ = nullptr;
    QPointer<CControlUI> root_;  // deleted with the Qt window, which may go first
    std::vector<INotifyUI*> notifiers_;
    std::map<int, QFont> fonts_;
    QFont defaultFont_;
    std::map<QString, QImage> images_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

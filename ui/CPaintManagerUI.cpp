#include "ui/CPaintManagerUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "ui/CControlUI.h"
#include "ui/COptionUI.h"
#include "ui/SafeDelete.h"
#include "ui/SkinArchive.h"

namespace {

// The skins name Windows' Chinese UI font; the CJK font installed here stands in for it,
// so Latin and Chinese text come from one font.
void SubstituteChineseUiFont() {
    static const bool done = [] {
        for (const char* family : {"微软雅黑", "Microsoft YaHei"}) {
            QFont::insertSubstitutions(family, {"WenQuanYi Micro Hei", "Noto Sans CJK SC"});
        }
        return true;
    }();
    (void)done;
}

// Pictures named by a full path (a mod's icon) come from the disk; they are small, and a
// file that is not, or is no regular file, is not one of them.
std::optional<QByteArray> ReadImageFile(const QString& path) {
    constexpr qint64 kMaxImageFile = 8 << 20;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxImageFile || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.read(kMaxImageFile);
}

}  // namespace

void CPaintManagerUI::SetSkin(const SkinArchive* skin) {
    skin_ = skin;
}

void CPaintManagerUI::AttachDialog(CControlUI* root) {
    root_ = root;
}

std::vector<CControlUI*> CPaintManagerUI::AllControls() const {
    std::vector<CControlUI*> controls;
    if (root_ != nullptr) {
        controls.push_back(root_);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (QObject* child : controls[i]->children()) {
            if (auto* control = dynamic_cast<CControlUI*>(child)) {
                controls.push_back(control);
            }
        }
    }
    return controls;
}

CControlUI* CPaintManagerUI::FindControl(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (CControlUI* control : AllControls()) {
        if (!wanted.isEmpty() && control->objectName() == wanted) {
            return control;
        }
    }
    return nullptr;
}

std::vector<COptionUI*> CPaintManagerUI::OptionGroup(const QString& group) const {
    std::vector<COptionUI*> options;
    for (CControlUI* control : AllControls()) {
        auto* option = dynamic_cast<COptionUI*>(control);
        if (option != nullptr && option->Group() == group) {
            options.push_back(option);
        }
    }
    return options;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    notifiers_.push_back(notifier);
}

void CPaintManagerUI::SendNotify(CControlUI* sender, const QString& type, std::intptr_t wParam,
                                 QPoint mouse) {
    const NotificationScope scope;
    // A handler may close and destroy the window, and this manager with it.
    const std::weak_ptr<bool> alive = alive_;
    const std::vector<INotifyUI*> notifiers = notifiers_;
    TNotifyUI msg{type, sender, wParam, mouse};
    for (INotifyUI* notifier : notifiers) {
        notifier->Notify(msg);
        if (alive.expired()) {
            return;
        }
    }
}

void CPaintManagerUI::AddFont(int id, const QFont& font, bool isDefault) {
    SubstituteChineseUiFont();
    fonts_[id] = font;
    if (isDefault) {
        defaultFont_ = font;
    }
}

QFont CPaintManagerUI::GetFont(int id) const {
    const auto found = fonts_.find(id);
    return found == fonts_.end() ? defaultFont_ : found->second;
}

const QImage* CPaintManagerUI::GetImage(const QString& file) {
    const auto cached = images_.find(file);
    if (cached != images_.end()) {
        return &cached->second;
    }
    QImage image;
    // On a screen of twice the density, artwork drawn at twice the detail stays sharp;
    // painting takes its size from the device pixel ratio.
    if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0) {
        const auto detailed = GetResource(SkinImageAtDoubleDetail(file));
        if (detailed && image.loadFromData(*detailed)) {
            image.setDevicePixelRatio(2.0);
            return &images_.emplace(file, std::move(image)).first->second;
        }
    }
    auto bytes = GetResource(file);
    if (!bytes && QDir::isAbsolutePath(file)) {
        bytes = ReadImageFile(file);
    }
    if (!bytes || !image.loadFromData(*bytes)) {
        return nullptr;
    }
    return &images_.emplace(file, std::move(image)).first->second;
}

std::optional<QByteArray> CPaintManagerUI::GetResource(const QString& file) const {
    return skin_ != nullptr ? skin_->Read(file) : std::nullopt;
}

#include "ui/WindowImplBase.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QtGlobal>

#include "ui/CButtonUI.h"
#include "ui/CControlUI.h"
#include "ui/CDialogBuilder.h"
#include "ui/SafeDelete.h"
#include "ui/SkinArchive.h"
#include "ui/WindowHost.h"

namespace {

const std::vector<const char*> kConfirmButtons = {"okbtn", "Btn_OK", "Btn_Ok"};
const std::vector<const char*> kCancelButtons = {"cancelbtn", "Btn_Cancel", "closebtn",
                                                 "Btn_Close"};

// The widget that takes the focus for control: the control itself, or the first part of
// it that takes focus (the editor of an edit).
QWidget* FocusTarget(CControlUI* control) {
    if (control == nullptr || control->focusPolicy() != Qt::NoFocus) {
        return control;
    }
    for (QWidget* part : control->findChildren<QWidget*>()) {
        if ((part->focusPolicy() & Qt::TabFocus) != 0) {
            return part;
        }
    }
    return nullptr;
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

// The controls go before the window that holds them; a control still running a
// notification handler outlives this object, and must find no manager.
WindowImplBase::~WindowImplBase() {
    for (CControlUI* control : m_PaintManager.AllControls()) {
        control->SetManager(nullptr);
    }
    DeleteWhenSafe(root_.data());
}

bool WindowImplBase::OnCreate() {
    CDialogBuilder builder;
    root_ = builder.Create(GetSkinFile(), SkinResource(GetSkinResource()), m_PaintManager);
    if (root_ == nullptr) {
        qWarning("%s", qPrintable(builder.Error()));
        return false;
    }
    root_->setParent(host_.data());
    host_->SetRoot(root_.data());
    host_->SetCaptionArea(m_PaintManager.Window().captionArea);
    host_->SetRoundCorner(m_PaintManager.Window().roundCorner);
    host_->SetSizeBox(m_PaintManager.Window().sizeBox);
    if (m_PaintManager.Window().shadow) {
        host_->SetShadowFrame(m_PaintManager.Window().roundCorner);
    }
    if (m_PaintManager.Window().minimumSize.isValid()) {
        host_->setMinimumSize(m_PaintManager.Window().minimumSize);
    }
    if (m_PaintManager.Window().opacity < 255) {
        host_->setWindowOpacity(m_PaintManager.Window().opacity / 255.0);
    }
    host_->resize(m_PaintManager.Window().initialSize.isValid()
                      ? m_PaintManager.Window().initialSize
                      : QSize(400, 300));
    root_->SetPos(host_->rect());
    root_->show();
    m_PaintManager.AddNotifier(this);
    InitWindow();
    return true;
}

void WindowImplBase::OnFirstShown() {
    if (root_) {
        FocusFirstControl();
        m_PaintManager.SendNotify(root_.data(), "windowinit");
    }
}

// Qt would give the focus to the first control that takes it, in most skins the close
// button of the title bar, where the next Space closes the window. The skin names the
// control to start at instead ("focus"); without one it is the default button.
void WindowImplBase::FocusFirstControl() {
    std::vector<std::string> candidates;
    if (!m_PaintManager.Window().firstFocus.empty()) {
        candidates.push_back(m_PaintManager.Window().firstFocus);
    }
    candidates.insert(candidates.end(), kConfirmButtons.begin(), kConfirmButtons.end());
    for (const std::string& name : candidates) {
        QWidget* target = FocusTarget(m_PaintManager.FindControl(name));
        if (target != nullptr && target->isEnabled() && target->isVisibleTo(host_.data())) {
            target->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool WindowImplBase::OnKey(int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) {
        return false;
    }
    for (const char* name : enter ? kConfirmButtons : kCancelButtons) {
        auto* button = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(name));
        if (button != nullptr && button->isVisible() && button->isEnabled()) {
            button->Click();
            return true;
        }
    }
    return false;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.sType != "click") {
        return;
    }
    const std::string name = msg.pSender->GetName();
    if (name == "okbtn" || name == "Btn_OK" || name == "Btn_Ok") {
        Close(1);
    } else if (name == "cancelbtn" || name == "Btn_Cancel") {
        Close(2);
    } else if (name == "closebtn" || name == "Btn_Close") {
        Close(8);
    }
}

void WindowImplBase::MissingControl(const char* name) const {
    qFatal("skin %s has no control '%s' of the expected type", qPrintable(GetSkinFile()), name);
}

void WindowImplBase::SetIcon(const QString& skinImage) {
    const QImage* image = m_PaintManager.GetImage(skinImage);
    if (image == nullptr || !host_) {
        return;
    }
    const QIcon icon(QPixmap::fromImage(*image));
    host_->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
}

#include "ui/ControlAccessibility.h"

#include <QAccessibleWidget>
#include <map>
#include <mutex>

#include "ui/CControlUI.h"
#include "ui/COptionUI.h"

namespace {

QAccessible::Role RoleOf(const QString& type) {
    static const std::map<QString, QAccessible::Role> roles = {
        {"ButtonUI", QAccessible::PushButton},
        {"OptionUI", QAccessible::RadioButton},
        {"CheckBoxUI", QAccessible::CheckBox},
        {"LabelUI", QAccessible::StaticText},
        {"TextUI", QAccessible::StaticText},
        {"ListHeaderItemUI", QAccessible::ColumnHeader},
        {"EditUI", QAccessible::EditableText},
        {"RichEditUI", QAccessible::EditableText},
        {"ComboUI", QAccessible::ComboBox},
        {"ProgressUI", QAccessible::ProgressBar},
        {"GifAnimUI", QAccessible::Animation},
        {"ListUI", QAccessible::List},
        {"ListTextElementUI", QAccessible::ListItem},
        {"ListContainerElementUI", QAccessible::ListItem},
        {"ListHeaderUI", QAccessible::Row},
        {"TabLayoutUI", QAccessible::PageTabList},
    };
    const auto found = roles.find(type);
    return found == roles.end() ? QAccessible::Grouping : found->second;
}

// A control as a screen reader sees it; options also tell whether they are selected.
class ControlAccessible : public QAccessibleWidget {
public:
    explicit ControlAccessible(CControlUI* control) : QAccessibleWidget(control) {}

    QAccessible::Role role() const override {
        return RoleOf(static_cast<const CControlUI*>(widget())->GetClass());
    }

    QString text(QAccessible::Text kind) const override {
        const auto* control = static_cast<const CControlUI*>(widget());
        if (kind == QAccessible::Name) {
            const QString text = QString::fromStdString(control->GetText());
            return text.isEmpty() ? control->toolTip() : text;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* option = dynamic_cast<const COptionUI*>(widget())) {
            state.checkable = true;
            state.checked = option->IsSelected();
        }
        return state;
    }
};

QAccessibleInterface* CreateInterface(const QString&, QObject* object) {
    auto* control = dynamic_cast<CControlUI*>(object);
    return control != nullptr ? new ControlAccessible(control) : nullptr;
}

}  // namespace

void InstallControlAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&CreateInterface); });
}

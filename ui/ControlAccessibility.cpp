/*
 * Translates controls and windows into the interfaces Qt's accessibility layer queries. Qt hands
 * an object to CreateInterface, which wraps a CControlUI in ControlAccessible and a WindowHost in
 * WindowAccessible. The wrappers add no state of their own: a query reads the live widget, going
 * by the GetClass string for roles and by dynamic_cast for states, actions and progress values.
 * Actions travel the other way, into Click or Select. A button's role also depends on the window
 * around it, so both wrappers draw on CWindowWnd::Role.
 */
#include "ui/ControlAccessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>
#include <map>
#include <mutex>

#include "ui/CButtonUI.h"
#include "ui/CComboUI.h"
#include "ui/CControlUI.h"
#include "ui/CEditUI.h"
#include "ui/CListContainerElementUI.h"
#include "ui/CListTextElementUI.h"
#include "ui/COptionUI.h"
#include "ui/CProgressUI.h"
#include "ui/CWindowWnd.h"
#include "ui/WindowHost.h"

namespace {

// The keys must equal what GetClass returns, "UI" included. A type without an entry, such as
// VerticalLayoutUI, becomes Grouping, so a new control type needs a line here to be announced as
// more than a container.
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

// A host can outlive its CWindowWnd, because DeleteWhenSafe may defer the deletion, so a missing
// window counts as a frame, as does a top-level widget that is no WindowHost.
WindowRole RoleOfWindowHolding(const QWidget& widget) {
    const auto* host = dynamic_cast<const WindowHost*>(widget.window());
    return host != nullptr && host->Window() != nullptr ? host->Window()->Role()
                                                        : WindowRole::kFrame;
}

// Controls whose text is their content, not their name: they are named by their tooltip.
bool HoldsContent(const QString& type) {
    return type == "EditUI" || type == "RichEditUI" || type == "ComboUI" ||
           type == "ProgressUI" || type == "ListUI";
}

// A row of controls is read as the texts it shows, in order.
QString TextsWithin(const QWidget& row) {
    QStringList texts;
    // Skin controls have no meta-object of their own, so Qt's typed search cannot tell them
    // from the Qt editors they hold.
    for (const QWidget* child : row.findChildren<const QWidget*>()) {
        const auto* control = dynamic_cast<const CControlUI*>(child);
        const QString text =
            control != nullptr ? QString::fromStdString(control->GetText()) : QString();
        // isVisibleTo ignores whether the row itself is shown: a hidden cell is left out, yet a
        // hidden row still gives its texts.
        if (control != nullptr && control->isVisibleTo(&row) && !text.isEmpty()) {
            texts << text;
        }
    }
    return texts.join(' ');
}

// A control as a screen reader sees it: a role that fits its type, a name (its text, else
// its tooltip), the value of fields and progress bars, the selection of options and rows,
// and the press action of everything that can be clicked.
class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlAccessible(CControlUI* control) : QAccessibleWidget(control) {}

    QAccessible::Role role() const override {
        const QAccessible::Role role = RoleOf(Control()->GetClass());
        const bool pressable = role == QAccessible::PushButton ||
                               role == QAccessible::RadioButton || role == QAccessible::CheckBox;
        // In a pop-up menu's window, buttons, options and check boxes are read as menu items;
        // state() still reports an option as checkable and checked.
        if (pressable && RoleOfWindowHolding(*Control()) == WindowRole::kPopupMenu) {
            return QAccessible::MenuItem;
        }
        return role;
    }

    QString text(QAccessible::Text kind) const override {
        const CControlUI* control = Control();
        if (kind == QAccessible::Name) {
            return Name(*control);
        }
        if (kind == QAccessible::Value) {
            // Progress bars answer with a percentage such as "25%". They are tested before
            // HoldsContent, which also lists their type and would give their text instead.
            if (const auto* progress = dynamic_cast<const CProgressUI*>(control)) {
                return QString("%1%").arg(Percent(*progress));
            }
            if (HoldsContent(control->GetClass())) {
                return QString::fromStdString(control->GetText());
            }
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* option = dynamic_cast<const COptionUI*>(widget())) {
            state.checkable = true;
            state.checked = option->IsSelected();
        }
        if (const auto* row = dynamic_cast<const CListElementUI*>(widget())) {
            state.selectable = true;
            state.selected = row->IsSelected();
        }
        return state;
    }

    // The cast matters because the result is a void pointer: the value interface is a second base,
    // at another address than the first, and Qt casts the pointer straight back to it. Offering it
    // for progress bars alone also keeps Progress(), an unchecked cast, from being reached this
    // way with another control.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && dynamic_cast<CProgressUI*>(widget())) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (dynamic_cast<const CButtonUI*>(widget()) != nullptr ||
            dynamic_cast<const CListElementUI*>(widget()) != nullptr) {
            names << pressAction();
        }
        if (dynamic_cast<const COptionUI*>(widget()) != nullptr) {
            names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Press and toggle take the same path: Click for a button, Select for a row. Other
        // actions, and these two on any other control, go to Qt's default.
        if (action == pressAction() || action == toggleAction()) {
            if (auto* button = dynamic_cast<CButtonUI*>(widget())) {
                button->Click();
                return;
            }
            if (auto* row = dynamic_cast<CListElementUI*>(widget())) {
                row->Select();
                return;
            }
        }
        QAccessibleWidget::doAction(action);
    }

    QVariant currentValue() const override { return Progress().GetValue(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Progress().GetMaxValue(); }
    QVariant minimumValue() const override { return Progress().GetMinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    const CControlUI* Control() const { return static_cast<const CControlUI*>(widget()); }
    const CProgressUI& Progress() const { return *static_cast<const CProgressUI*>(widget()); }

    static int Percent(const CProgressUI& progress) {
        // From 20 to 60 with value 30 this gives 10 * 100 / 40 = 25; multiplying first matters, as
        // 10 / 40 is 0 in whole numbers. An empty range would divide by zero, so it gives 0, as
        // does a reversed one.
        const int span = progress.GetMaxValue() - progress.GetMinValue();
        return span <= 0 ? 0 : (progress.GetValue() - progress.GetMinValue()) * 100 / span;
    }

    // The order decides: an explicit accessible name wins, then list rows supply their own text,
    // then fields use their tooltip even when it is empty, so their content is not passed off as a
    // name. For the rest, "×" with the tooltip "Close" is named "Close"; without a tooltip it
    // stays "×".
    static QString Name(const CControlUI& control) {
        if (!control.accessibleName().isEmpty()) {
            return control.accessibleName();
        }
        if (const auto* row = dynamic_cast<const CListTextElementUI*>(&control)) {
            return QString::fromStdString(row->AccessibleText());
        }
        if (dynamic_cast<const CListContainerElementUI*>(&control) != nullptr) {
            return TextsWithin(control);
        }
        const QString text = QString::fromStdString(control.GetText());
        if (HoldsContent(control.GetClass())) {
            return control.toolTip();
        }
        if (!SaysSomething(text)) {
            return control.toolTip().isEmpty() ? text : control.toolTip();
        }
        return text;
    }

    // "×" or "..." on a button shows what it does but reads as nothing.
    static bool SaysSomething(const QString& text) {
        // An empty text gives false too, so a control without text is named by its tooltip.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    }
};

QAccessible::Role RoleOf(WindowRole role) {
    switch (role) {
        case WindowRole::kDialog:
            return QAccessible::Dialog;
        case WindowRole::kAlert:
            return QAccessible::AlertMessage;
        case WindowRole::kPopupMenu:
            return QAccessible::PopupMenu;
        case WindowRole::kFrame:
            break;
    }
    return QAccessible::Window;
}

// A window: its role (frame, dialog, alert, pop-up menu), its title and, for an alert, the
// text it tells.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(WindowHost* host) : QAccessibleWidget(host) {}

    QAccessible::Role role() const override {
        const CWindowWnd* window = Window();
        return RoleOf(window != nullptr ? window->Role() : WindowRole::kFrame);
    }

    QString text(QAccessible::Text kind) const override {
        const CWindowWnd* window = Window();
        if (kind == QAccessible::Description && window != nullptr) {
            return QString::fromStdString(window->AccessibleDescription());
        }
        return QAccessibleWidget::text(kind);
    }

private:
    const CWindowWnd* Window() const { return static_cast<WindowHost*>(widget())->Window(); }
};

// Goes by dynamic_cast and ignores the class name Qt passes, since skin controls have no
// meta-object of their own and arrive under a Qt class name. Returning nullptr leaves other
// objects, such as plain Qt editors, to Qt's own interfaces.
QAccessibleInterface* CreateInterface(const QString&, QObject* object) {
    if (auto* control = dynamic_cast<CControlUI*>(object)) {
        return new ControlAccessible(control);
    }
    if (auto* host = dynamic_cast<WindowHost*>(object)) {
        return new WindowAccessible(host);
    }
    return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&CreateInterface); });
}

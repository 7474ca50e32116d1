/*
 * Reads a skin in one pass over its XML and turns it into a window's settings, fonts and control
 * tree. The stack open mirrors the nesting: a new control is given the manager, made the root or
 * handed to the innermost open container, and only then receives its attributes and has its images
 * checked. The first problem ends the build through fail, and the root's unique_ptr deletes the
 * controls built so far. Window settings and fonts go to the manager as they are read, so a failed
 * build does not take them back.
 */
#include "ui/CDialogBuilder.h"

#include <QXmlStreamReader>
#include <memory>
#include <vector>

#include "ui/CContainerUI.h"
#include "ui/CGifAnimUI.h"
#include "ui/CPaintManagerUI.h"
#include "ui/ControlAccessibility.h"
#include "ui/ControlFactory.h"
#include "ui/SkinArchive.h"

namespace {

bool ApplyWindowAttribute(CPaintManagerUI& manager, const QString& name, const QString& value) {
    if (name == "size") {
        return AssignParsed(ParseSize(value), manager.EditWindow().initialSize);
    }
    if (name == "mininfo") {
        return AssignParsed(ParseSize(value), manager.EditWindow().minimumSize);
    }
    if (name == "roundcorner") {
        return AssignParsed(ParseSize(value), manager.EditWindow().roundCorner);
    }
    if (name == "caption") {
        const auto margins = ParseMargins(value);
        if (!margins) {
            return false;
        }
        // "0,0,0,30": the band 30 pixels high across the top.
        manager.EditWindow().captionArea =
            QRect(margins->left(), margins->top(), -1, margins->bottom());
        return true;
    }
    if (name == "sizebox") {
        return AssignParsed(ParseMargins(value), manager.EditWindow().sizeBox);
    }
    // A frameless window cannot draw outside itself everywhere (Wayland, no compositor), so
    // a shadow becomes a thin dark frame along the window's edge.
    if (name == "showshadow") {
        manager.EditWindow().shadow = value == "true";
        return value == "true" || value == "false";
    }
    // The picture itself is not used: naming one turns the frame on, and the value is only checked
    // for form.
    if (name == "shadowimage") {
        manager.EditWindow().shadow = true;
        return SkinImage::Parse(value).has_value();
    }
    // Accepted when well formed but stored nowhere.
    if (name == "shadowcorner") {
        return ParseMargins(value).has_value();
    }
    if (name == "focus") {
        manager.EditWindow().firstFocus = value.toStdString();
        return !value.isEmpty();
    }
    if (name == "alpha") {
        // 0 would be a fully transparent window, so the range starts at 1.
        return AssignParsed(ParseIntIn(value, 1, 255), manager.EditWindow().opacity);
    }
    return false;
}

bool AddFont(CPaintManagerUI& manager, const QXmlStreamAttributes& attributes) {
    const auto id = ParseInt(attributes.value("id").toString());
    const auto size = ParseInt(attributes.value("size").toString());
    // The id, the name and a positive size are required; bold and default count as off unless they
    // read "true".
    if (!id || !size || *size <= 0 || attributes.value("name").isEmpty()) {
        return false;
    }
    QFont font(attributes.value("name").toString());
    font.setPixelSize(*size);
    font.setBold(attributes.value("bold") == QStringLiteral("true"));
    manager.AddFont(*id, font, attributes.value("default") == QStringLiteral("true"));
    return true;
}

}  // namespace

CControlUI* CDialogBuilder::Create(const QString& skinFile, const SkinArchive& skin,
                                   CPaintManagerUI& manager) {
    // Each failure leaves through here, so Error() is set whenever nullptr is returned.
    const auto fail = [&](const QString& problem, qint64 line) -> CControlUI* {
        error_ = QString("skin %1, line %2: %3").arg(skinFile).arg(line).arg(problem);
        return nullptr;
    };
    InstallControlAccessibility();
    const auto xml = skin.Read(skinFile);
    if (!xml) {
        return fail("the skin file is missing", 0);
    }
    manager.SetSkin(&skin);

    QXmlStreamReader reader(*xml);
    std::unique_ptr<CControlUI> root;
    std::vector<CControlUI*> open;  // the controls whose element is open, innermost last
    bool inWindow = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const qint64 line = reader.lineNumber();
        if (token == QXmlStreamReader::EndElement) {
            // Fonts and the window are never pushed, so their end tags must not pop a control. A
            // root holding one button takes the stack from root to root and button, back to root
            // and then to empty; Qt reports an end for self-closing tags too.
            const bool control = reader.name() != QStringLiteral("Font") &&
                                 reader.name() != QStringLiteral("Window");
            if (control && !open.empty()) {
                open.pop_back();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString element = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (element == "Window") {
            if (inWindow) {
                return fail("a second <Window>", line);
            }
            inWindow = true;
            for (const auto& attribute : attributes) {
                if (!ApplyWindowAttribute(manager, attribute.name().toString(),
                                          attribute.value().toString())) {
                    return fail("window attribute '" + attribute.name().toString() +
                                    "' is unknown or malformed",
                                line);
                }
            }
            continue;
        }
        if (!inWindow) {
            return fail("the skin must start with <Window>", line);
        }
        if (element == "Font") {
            if (!AddFont(manager, attributes)) {
                return fail("font needs id, name and size", line);
            }
            continue;
        }
        CControlUI* control = CreateControl(element);
        if (control == nullptr) {
            return fail("unknown control '" + element + "'", line);
        }
        // Set before the attributes, because some act at once: the text of an edit field already
        // raises "textchanged".
        control->SetManager(&manager);
        if (open.empty()) {
            if (root) {
                // Nothing owns the control yet, so it is freed by hand here and below; after this
                // block the root's tree owns it.
                delete control;
                return fail("a second root control '" + element + "'", line);
            }
            root.reset(control);
        } else if (auto* container = dynamic_cast<CContainerUI*>(open.back())) {
            container->Add(control);
        } else {
            delete control;
            return fail("'" + element + "' inside a control that holds no children", line);
        }
        // Pushed even when it can hold no children, so its end tag has something to pop.
        open.push_back(control);
        for (const auto& attribute : attributes) {
            if (!control->SetAttribute(attribute.name().toString(), attribute.value().toString())) {
                return fail("attribute '" + attribute.name().toString() + "' of '" + element +
                                "' is unknown or malformed",
                            line);
            }
        }
        // Waits for all attributes, so their order does not matter and the message can use the
        // control's name.
        for (const QString& image : control->ImageFiles()) {
            if (!skin.Contains(image)) {
                return fail("missing image '" + image + "' of '" + element + " " +
                                control->objectName() + "'",
                            line);
            }
        }
    }
    // A syntax error ends the loop like a normal end, so it is told apart here, before a half-read
    // tree could pass as complete.
    if (reader.hasError()) {
        return fail("XML: " + reader.errorString(), reader.lineNumber());
    }
    if (!root) {
        return fail("no control", 0);
    }
    manager.AttachDialog(root.get());
    // Animations load last, so a build that fails has started none.
    for (CControlUI* control : manager.AllControls()) {
        if (auto* animation = dynamic_cast<CGifAnimUI*>(control)) {
            animation->Load();
        }
    }
    return root.release();
}

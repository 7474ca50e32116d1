#pragma once

#include <vector>

#include "ui/CControlUI.h"

// A control holding child controls: each child fills the container's area less the inset
// (or takes its fixed size). Children are widgets of the container.
class CContainerUI : public CControlUI {
public:
    QString GetClass() const override { return "ContainerUI"; }
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetManager(CPaintManagerUI* manager) override;

    // Takes ownership of child and shows it at the end.
    void Add(CControlUI* child);
    // Removes and deletes child; safe from a notification of child or of one inside it.
    bool Remove(CControlUI* child);
    void RemoveAll();
    const std::vector<CControlUI*>& Children() const { return children_; }
    void SetPos(const QRect& rect) override;

protected:
    // Lays the visible children out inside area (the container's own coordinates).
    virtual void LayoutChildren(const QRect& area);
    std::vector<CControlUI*> VisibleChildren() const;

    // Splits length along one axis: fixed sizes first, the rest shared by the others.
    static std::vector<int> Share(const std::vector<int>& fixed, const std::vector<int>& margins,
                                  int length, int childPadding);

    QMargins inset_;
    int childPadding_ = 0;

private:
    std::vector<CControlUI*> children_;
};

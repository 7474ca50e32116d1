#pragma once

#include <QString>

class CControlUI;
class CPaintManagerUI;
class SkinArchive;

// Builds a window's controls from an XML skin of the skin archive. The root element
// <Window> carries the window attributes and holds <Font> elements and one control tree;
// every element and attribute must be known and every image must exist, else the build
// fails with a message naming the skin and the item.
class CDialogBuilder {
public:
    // The root control (owned by the caller), or nullptr with Error() set.
    CControlUI* Create(const QString& skinFile, const SkinArchive& skin, CPaintManagerUI& manager);
    const QString& Error() const { return error_; }

private:
    QString error_;
};

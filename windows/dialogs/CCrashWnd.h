#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "launcher/crash/CrashDiagnosis.h"
#include "ui/WindowImplBase.h"

class CButtonUI;
class CLabelUI;
class CRichEditUI;

// Shows why the game crashed: the cause, what to do, the key lines of the log, and buttons
// that open the crash report or the instance folder and export a diagnostics archive.
// Lives on the GUI thread; the export and the desktop opener run on one worker thread that
// the window owns and joins, and report back by posting to the window. The buttons that
// start such work are off until it has reported.
class CCrashWnd : public WindowImplBase {
public:
    // Asks for the archive's place; nullopt when the user cancelled.
    using SaveChooser = std::function<std::optional<std::string>(CWindowWnd& owner)>;
    // Hands a file or folder to the desktop; false when that failed.
    using Opener = std::function<bool(const std::string& path)>;

    explicit CCrashWnd(CrashDiagnosis diagnosis) : diagnosis_(std::move(diagnosis)) {}
    ~CCrashWnd() override;

    QString GetWindowClassName() const override { return "VlCrashWnd"; }
    QString GetSkinFile() const override { return "xmls\\Crash_dlg.xml"; }
    void Notify(TNotifyUI& msg) override;

    // Replace Qt's save dialog and the desktop opener in tests; empty functions restore them.
    static void SetSaveChooser(SaveChooser chooser);
    static void SetOpener(Opener opener);

    const CrashDiagnosis& Diagnosis() const { return diagnosis_; }

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;

private:
    void ShowDiagnosis();
    // The buttons that start work are off while the worker runs.
    void EnableActions(bool enable);
    void Export();
    void Open(const std::string& path);
    // Runs the work on the window's worker, unless earlier work still runs.
    void RunInBackground(std::function<std::string()> work);
    void ShowStatus(const std::string& text);

    const CrashDiagnosis diagnosis_;
    CLabelUI* causeLabel_ = nullptr;
    CLabelUI* explanationLabel_ = nullptr;
    CLabelUI* fixLabel_ = nullptr;
    CRichEditUI* keyLinesEdit_ = nullptr;
    CLabelUI* statusLabel_ = nullptr;
    CButtonUI* openReportButton_ = nullptr;
    CButtonUI* openFolderButton_ = nullptr;
    CButtonUI* exportButton_ = nullptr;
    std::thread worker_;
};

/*
 * Shows a finished crash diagnosis and runs the slow actions on it away from the GUI thread. A
 * click on a button leads to Export or Open, which pack their work into a function returning the
 * status text. RunInBackground turns the buttons off and runs that function on worker_, which
 * posts the text back as kWorkDone. HandleMessage then joins the thread, shows the text and turns
 * the buttons on again, so one piece of work runs at a time.
 */
#include "windows/dialogs/CCrashWnd.h"

#include <QFileDialog>

#include "launcher/crash/DiagnosticsArchive.h"
#include "platform/System.h"
#include "ui/CButtonUI.h"
#include "ui/CLabelUI.h"
#include "ui/CRichEditUI.h"

namespace {

// To the crash window from its worker: the payload is the text to show.
constexpr unsigned kWorkDone = 1160;

// One chooser shared by all crash windows; it starts empty, which makes Export use Qt's dialog.
CCrashWnd::SaveChooser& Chooser() {
    static CCrashWnd::SaveChooser chooser;
    return chooser;
}

CCrashWnd::Opener& DesktopOpener() {
    static CCrashWnd::Opener opener;
    return opener;
}

std::optional<std::string> ChooseArchiveWithQt(CWindowWnd& owner) {
    const QString path = QFileDialog::getSaveFileName(owner.Widget(), "导出诊断信息",
                                                      "vorlane-diagnostics.zip", "ZIP (*.zip)");
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

}  // namespace

CCrashWnd::~CCrashWnd() {
    // Destroying a joinable std::thread ends the program, so destroying the window during an
    // export waits for the export to finish.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CCrashWnd::SetSaveChooser(SaveChooser chooser) {
    Chooser() = std::move(chooser);
}

void CCrashWnd::SetOpener(Opener opener) {
    DesktopOpener() = std::move(opener);
}

void CCrashWnd::InitWindow() {
    causeLabel_ = FindControl<CLabelUI>("LB_Cause");
    explanationLabel_ = FindControl<CLabelUI>("LB_Explanation");
    fixLabel_ = FindControl<CLabelUI>("LB_Fix");
    keyLinesEdit_ = FindControl<CRichEditUI>("RE_KeyLines");
    statusLabel_ = FindControl<CLabelUI>("LB_Status");
    openReportButton_ = FindControl<CButtonUI>("Btn_OpenReport");
    openFolderButton_ = FindControl<CButtonUI>("Btn_OpenFolder");
    exportButton_ = FindControl<CButtonUI>("Btn_Export");
    ShowDiagnosis();
}

void CCrashWnd::ShowDiagnosis() {
    const CrashExplanation& explanation = diagnosis_.explanation;
    causeLabel_->SetText(explanation.title + "（退出码 " + std::to_string(diagnosis_.exitCode) +
                         "）");
    explanationLabel_->SetText(explanation.explanation);
    fixLabel_->SetText(explanation.fix);
    std::string lines;
    for (const std::string& line : explanation.keyLines) {
        // Stack traces indent with tabs, which only push the text out of view here.
        const std::size_t start = line.find_first_not_of(" \t");
        // "\tat a.b" becomes "at a.b"; a line of blanks alone stays as an empty line.
        lines += (start == std::string::npos ? std::string() : line.substr(start)) + "\n";
    }
    keyLinesEdit_->SetText(lines);
    EnableActions(true);
}

void CCrashWnd::EnableActions(bool enable) {
    // The game wrote no report (it never got that far): there is nothing to open.
    openReportButton_->setEnabled(enable && !diagnosis_.files.crashReport.empty());
    openFolderButton_->setEnabled(enable);
    exportButton_->setEnabled(enable);
}

void CCrashWnd::Notify(TNotifyUI& msg) {
    // A notification without a sender gets an empty name and so reaches the base class.
    const std::string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == "click" && name == "Btn_OpenReport") {
        Open(diagnosis_.files.crashReport);
    } else if (msg.sType == "click" && name == "Btn_OpenFolder") {
        Open(diagnosis_.instanceFolder);
    } else if (msg.sType == "click" && name == "Btn_Export") {
        Export();
    } else {
        WindowImplBase::Notify(msg);
    }
}

void CCrashWnd::Export() {
    const std::optional<std::string> destination =
        Chooser() ? Chooser()(*this) : ChooseArchiveWithQt(*this);
    if (!destination) {
        return;
    }
    ShowStatus("正在导出……");
    // The diagnosis and destination are copied into the work, so the worker reads no member of the
    // window.
    RunInBackground([diagnosis = diagnosis_, destination = *destination] {
        std::string error;
        return ExportDiagnostics(diagnosis, destination, &error) ? "已导出到 " + destination
                                                                 : error;
    });
}

void CCrashWnd::Open(const std::string& path) {
    // The opener is copied on the GUI thread, so a later SetOpener cannot change it under the
    // worker. Success returns an empty text, which clears the status line.
    RunInBackground([path, opener = DesktopOpener()] {
        const bool opened = opener ? opener(path) : platform::OpenWithDesktop(path);
        return opened ? std::string() : "无法打开 " + path + "，请手动打开。";
    });
}

void CCrashWnd::RunInBackground(std::function<std::string()> work) {
    // The thread stays joinable after its work ends, until kWorkDone is handled; a request in
    // between is dropped.
    if (worker_.joinable()) {
        return;
    }
    EnableActions(false);
    // The worker touches no control: its text travels as the message's payload.
    worker_ = std::thread(
        [this, work = std::move(work)] { PostMessage(*this, kWorkDone, 0, MakePayload(work())); });
}

void CCrashWnd::ShowStatus(const std::string& text) {
    statusLabel_->SetText(text);
}

std::intptr_t CCrashWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id == kWorkDone) {
        // Joining is short, as posting is the worker's last act, and it must come before the
        // buttons return: RunInBackground refuses work while worker_ is joinable.
        if (worker_.joinable()) {
            worker_.join();
        }
        const auto* text = message.PayloadAs<std::string>();
        ShowStatus(text != nullptr ? *text : std::string());
        EnableActions(true);
    }
    return WindowImplBase::HandleMessage(message, handled);
}

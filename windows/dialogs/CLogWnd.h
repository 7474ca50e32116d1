#pragma once

#include <QTimer>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "launcher/launch/LogBuffer.h"
#include "ui/WindowImplBase.h"

class CRichEditUI;

// The game output window: shows what the running game prints, only the most recent
// LogBuffer::kDefaultLines lines of it, with lines longer than kMaxLineBytes broken, so a
// game that prints for hours (or one endless line) keeps the launcher small and the view
// quick; the complete output is in the game's log file. The launch thread posts WM_LOG_APPEND (the
// payload a std::string, owned by the window) and WM_LOG_CLEAR; the view catches up with
// the text at most kRefreshesPerSecond times a second. A close request hides the window
// like its close button, so later games can show it again. GUI thread, except PostAppend.
class CLogWnd : public WindowImplBase {
public:
    static constexpr int kRefreshesPerSecond = 30;
    static constexpr std::size_t kMaxLineBytes = 2048;
    // Output posted and not yet handled, beyond which PostAppend waits.
    static constexpr std::size_t kMaxQueuedBytes = 4u << 20;

    CLogWnd();

    QString GetWindowClassName() const override { return "VlLogWnd"; }
    QString GetSkinFile() const override { return "xmls\\Log_dlg.xml"; }
    void Notify(TNotifyUI& msg) override;

    // Posts a piece of output as WM_LOG_APPEND. Any thread; while kMaxQueuedBytes are still
    // waiting to be handled it waits first, so a game that prints faster than the view can
    // follow is slowed down instead of filling the memory with queued messages.
    void PostAppend(std::string text);
    std::size_t QueuedBytes();

    // The text in view and the number of its lines: at most LogBuffer::kDefaultLines whole
    // lines, and the one still being written when the text does not end with a break.
    std::string ViewText() const;
    std::size_t ViewLines() const;

protected:
    void InitWindow() override;
    std::intptr_t HandleMessage(UiMessage& message, bool& handled) override;
    void OnSystemClose() override { ShowWindow(false); }

private:
    void Append(std::string_view text);
    void Clear();
    void Refresh();
    void Handled(std::size_t bytes);

    CRichEditUI* logControl_ = nullptr;
    // What came since the view last caught up, itself bounded like the view.
    LogBuffer pending_;
    std::size_t lineBytes_ = 0;  // of the last line, which the next piece continues
    QTimer refreshTimer_;

    std::mutex queueMutex_;
    std::condition_variable queueDrained_;
    std::size_t queuedBytes_ = 0;
};

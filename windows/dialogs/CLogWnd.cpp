#include "windows/dialogs/CLogWnd.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QThread>
#include <algorithm>
#include <chrono>

#include "ui/CRichEditUI.h"
#include "windows/LauncherMessages.h"

CLogWnd::CLogWnd() {
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(1000 / kRefreshesPerSecond);
    QObject::connect(&refreshTimer_, &QTimer::timeout, [this] { Refresh(); });
}

void CLogWnd::InitWindow() {
    logControl_ = FindControl<CRichEditUI>("RE_Log");
    // The view is written for as long as the game prints; an undo history would keep
    // every piece of it. The oldest lines go as new ones come (the last block is the line
    // still being written, empty after a line break).
    logControl_->Editor()->setUndoRedoEnabled(false);
    logControl_->Editor()->setMaximumBlockCount(int(LogBuffer::kDefaultLines) + 1);
}

void CLogWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != "click" || msg.pSender == nullptr) {
        return;
    }
    const std::string name = msg.pSender->GetName();
    if (name == "Btn_Close") {
        ShowWindow(false);
    } else if (name == "Btn_Min" && Widget() != nullptr) {
        Widget()->showMinimized();
    }
}

void CLogWnd::PostAppend(std::string text) {
    const std::size_t bytes = text.size();
    // A quitting program handles no more output; queueing it would only grow the queue.
    if (QuitRequested()) {
        return;
    }
    {
        std::unique_lock lock(queueMutex_);
        // The GUI thread itself cannot wait for the queue it drains.
        const bool mayWait = QThread::currentThread() != qApp->thread();
        // Wakes now and then to notice a program that quits with the queue still full.
        while (mayWait && queuedBytes_ >= kMaxQueuedBytes && !QuitRequested()) {
            queueDrained_.wait_for(lock, std::chrono::milliseconds(100));
        }
        queuedBytes_ += bytes;
    }
    if (!PostMessage(*this, WM_LOG_APPEND, 0, MakePayload(std::move(text)))) {
        Handled(bytes);
    }
}

std::size_t CLogWnd::QueuedBytes() {
    const std::lock_guard lock(queueMutex_);
    return queuedBytes_;
}

void CLogWnd::Handled(std::size_t bytes) {
    const std::lock_guard lock(queueMutex_);
    queuedBytes_ -= std::min(queuedBytes_, bytes);
    queueDrained_.notify_all();
}

std::string CLogWnd::ViewText() const {
    return logControl_ != nullptr ? logControl_->GetText() : std::string();
}

std::size_t CLogWnd::ViewLines() const {
    if (logControl_ == nullptr) {
        return 0;
    }
    const QTextDocument* document = logControl_->Editor()->document();
    const bool endsWithBreak = document->lastBlock().length() == 1;
    return std::size_t(document->blockCount()) - (endsWithBreak ? 1 : 0);
}

std::intptr_t CLogWnd::HandleMessage(UiMessage& message, bool& handled) {
    if (message.id == WM_LOG_APPEND) {
        handled = true;
        if (const std::string* text = message.PayloadAs<std::string>()) {
            Append(*text);
            Handled(text->size());
        }
        return 0;
    }
    if (message.id == WM_LOG_CLEAR) {
        handled = true;
        Clear();
        return 0;
    }
    return WindowImplBase::HandleMessage(message, handled);
}

void CLogWnd::Append(std::string_view text) {
    // A line that goes on and on is broken where a character ends: one text block of
    // megabytes would make every later piece lay out the whole of it again.
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        const std::size_t content = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        const std::size_t room = kMaxLineBytes - lineBytes_;
        if (content <= room) {
            const std::size_t take = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
            pending_.Append(text.substr(0, take));
            lineBytes_ = lineEnd == std::string_view::npos ? lineBytes_ + take : 0;
            text.remove_prefix(take);
            continue;
        }
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        if (cut == 0 && lineBytes_ == 0) {
            cut = room;  // not text at all: cut anywhere rather than never
        }
        pending_.Append(text.substr(0, cut));
        pending_.Append("\n");
        lineBytes_ = 0;
        text.remove_prefix(cut);
    }
    if (!refreshTimer_.isActive()) {
        refreshTimer_.start();
    }
}

void CLogWnd::Clear() {
    pending_.Clear();
    lineBytes_ = 0;
    refreshTimer_.stop();
    if (logControl_ != nullptr) {
        logControl_->SetText("");
    }
}

void CLogWnd::Refresh() {
    if (logControl_ == nullptr) {
        return;
    }
    // When the new text alone fills the bound, nothing in view stays.
    if (pending_.DroppedLines() > 0) {
        logControl_->SetText("");
    }
    logControl_->AppendText(pending_.Text());
    pending_.Clear();
}

#pragma once

// Driving modal dialogs in tests: they run their own event loops, so a test acts on them
// from timers once they are ready, and reaches their controls through Qt's windows by
// window title and control name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/CControlUI.h"

// Runs act once the condition holds, checking each time the running event loop gets to
// it, so the dialogs' own loops keep running meanwhile. The generous bound only turns a
// hang into a failure (the dialog then gets a close request); nothing here depends on how
// fast anything is.
void WhenReady(std::function<bool()> condition, std::function<void()> act,
               QDeadlineTimer bound = QDeadlineTimer(120'000));

// Handles events until the condition holds (bounded only to turn a hang into a failure).
bool WaitFor(const std::function<bool()>& condition);

// The control of that name in the shown window with that title (dialogs run modally, so
// the test reaches them through Qt's windows).
template <typename T>
T* Find(const QString& title, const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title) {
            if (auto* control = window->findChild<T*>(name)) {
                return control;
            }
        }
    }
    return nullptr;
}

// A dialog with that title is shown (it has a cancel button).
bool IsShown(const QString& title);
void Click(const QString& title, const char* name);
void Type(const QString& title, const char* edit, const std::string& text);
std::string TextOf(const QString& title, const char* name);

#pragma once

// What window tests do again and again: answer a modal window, find a
// control by name, keep a picture of a window.

#include "tests/support/UTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tarnwick::test {

/// Answers the next modal window of the given class once the event loop
/// shows it (a message box raised by a click, a file dialog).
template <typename WindowT> void AnswerNextModal(std::function<void(WindowT&)> answer) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* window = qobject_cast<WindowT*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*window);
        }
    });
    timer->start();
}

/// Saves a picture of the window as name.png in the test output folder.
inline void SaveScreenshot(QWidget& window, const QString& name) {
    window.grab().save(QDir(TestOutputDir()).filePath(name + QStringLiteral(".png")));
}

/// The window's control of that object name; the test ends when there is none.
template <typename ControlT> ControlT* Control(const QWidget& window, const char* name) {
    auto* control = window.findChild<ControlT*>(QLatin1String(name));
    if (control == nullptr) {
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    }
    return control;
}

} // namespace tarnwick::test

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Hands the first visible top-level widget of type T to act, once the code under test shows it.
// Runs from the event loop of whatever modal dialog that code opens.
template <typename T> void whenShown(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *found = qobject_cast<T *>(widget);
            if (found && found->isVisible()) {
                poll->deleteLater();
                poll->stop();
                act(found);
                return;
            }
        }
    });
    poll->start(10);
}

#pragma once

#include "app/mainwindow.h"
#include "exchange/documentcontroller.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

// Reaches a main window the way a user does: through its menu bar and its sub-windows.
namespace probe {

inline QMdiArea *area(MainWindow &window)
{
    return window.findChild<QMdiArea *>();
}

inline QList<QMdiSubWindow *> subWindows(MainWindow &window)
{
    return area(window)->subWindowList(QMdiArea::CreationOrder);
}

inline MdiChild *child(QMdiSubWindow *subWindow)
{
    return qobject_cast<MdiChild *>(subWindow->widget());
}

inline QMenu *menu(MainWindow &window, const QString &title)
{
    for (QAction *entry : window.menuBar()->actions()) {
        if (entry->menu() && entry->text() == title)
            return entry->menu();
    }
    return nullptr;
}

inline QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

inline QMenu *fileMenu(MainWindow &window)
{
    return menu(window, "文件(&F)");
}

inline QMenu *windowMenu(MainWindow &window)
{
    return menu(window, "窗口(&W)");
}

// "新建" in the File menu, as a user chooses it: a new window, which becomes the active one.
inline MdiChild *newWindow(MainWindow &window)
{
    entry(fileMenu(window), "&新建")->trigger();
    return qobject_cast<MdiChild *>(area(window)->activeSubWindow()->widget());
}

inline QMenu *recentMenu(MainWindow &window)
{
    return entry(fileMenu(window), "&最近的文件")->menu();
}

// Runs what the menu runs before it is shown, then returns what it shows.
inline QList<QAction *> showMenu(QMenu *menu)
{
    emit menu->aboutToShow();
    return menu->actions();
}

// The entries after the separator that heads the list of open windows.
inline QList<QAction *> windowList(MainWindow &window)
{
    const QList<QAction *> actions = showMenu(windowMenu(window));
    qsizetype last = actions.size();
    while (last > 0 && !actions.at(last - 1)->isSeparator())
        --last;
    return actions.mid(last);
}

// Closed windows delete themselves later; let that happen.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline QStringList recentListIn(QSettings &settings)
{
    QStringList list;
    const int count = settings.beginReadArray("recentFileList");
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        list << settings.value("file").toString();
    }
    settings.endArray();
    return list;
}

inline QStringList storedRecentList()
{
    QSettings settings;
    return recentListIn(settings);
}

} // namespace probe

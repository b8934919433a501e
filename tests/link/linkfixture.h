#pragma once

#include "app/mainwindow.h"
#include "commandframes.h"
#include "exchange/documentcontroller.h"
#include "link/instrumentlink.h"
#include "link/instrumentports.h"
#include "link/myusb.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "messagelog.h"
#include "ptypeer.h"
#include "replyframes.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

// A main window whose boxes are answered by script, whose port list is the test's, and an
// instrument peer on a pseudo-terminal. The window is driven as a user drives it, through the
// active measurement window's buttons and selectors, or through the objects it is made of, never
// by the name of a slot. Members are destroyed in reverse: the window closes its port before the
// peer goes away.
struct LinkFixture
{
    MessageLog log;
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer peer;
    MainWindow window;

    // Shown, because only a shown area has an active window for the buttons to be pressed in.
    LinkFixture() { window.show(); }

    InstrumentLink &link() const { return only<InstrumentLink>(); }
    InstrumentPorts &ports() const { return only<InstrumentPorts>(); }

    QList<MdiChild *> windows() const { return window.measurementArea().windows(); }
    MdiChild *activeWindow() const
    {
        MdiChild *active = window.measurementArea().activeWindow();
        if (!active)
            qFatal("LinkFixture: no measurement window is active");
        return active;
    }
    // What "新建" opens: a window that receives the instrument's readings.
    MdiChild *newWindow() const { return only<DocumentController>().newDocument(); }

    // "刷新" in the active window.
    void scan() { widget<QPushButton>(activeWindow(), "pushButton_3")->click(); }
    // "测量" in the active window, guard included.
    void measure() { activeWindow()->pressMeasure(); }
    // "定标" in the active window, and "开始定标" in the dialog it opens.
    void standardise()
    {
        MdiChild *child = activeWindow();
        bool started = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (dialog && dialog->objectName() == QLatin1String("standard") &&
                dialog->parentWidget() == child) {
                if (auto *start = dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))) {
                    started = true;
                    start->click();
                }
            }
            // Whatever is still open would wait for a user for ever.
            if (modal && modal->isVisible())
                modal->close();
        });
        widget<QPushButton>(child, "pushButton_10")->click();
        QVERIFY2(started, "定标 opened no dialog with a start button");
    }
    // A user's choice of an entry in a window's port selector.
    void choose(MdiChild *child, int row)
    {
        QComboBox *box = selector(child);
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    // "接收读数" of a window.
    void setReceiving(MdiChild *child, bool on)
    {
        widget<QCheckBox>(child, "receiveCheck")->setChecked(on);
    }

    // The line opened on the window's link, as the port coordinator opens a chosen port.
    void openPort(const QString &name) { link().openPort(name); }
    // The USB watcher reports that the device went.
    void removeDevice(const QString &serialNumber, const QString &portName)
    {
        emit ports().watcher()->deviceOut(serialNumber, portName);
    }

    // Opens the peer's line and waits for the connect frame, which it then forgets.
    bool openAndConnect()
    {
        openPort(peer.slavePath());
        if (!peer.waitForFrames(1, command::FrameSize, 3000))
            return false;
        const bool connected =
            peer.frames(command::FrameSize).constFirst().bytes == command::connect();
        peer.clearReceived();
        return connected;
    }

    static QList<QByteArray> framesReceived(const PtyPeer &from)
    {
        QList<QByteArray> frames;
        for (const PtyPeer::Arrival &frame : from.frames(command::FrameSize))
            frames.append(frame.bytes);
        return frames;
    }
    QList<QByteArray> framesReceived() const { return framesReceived(peer); }

    // The session of the window the program opens with, which takes the instrument's readings.
    MeasurementSession &firstSession() const { return windows().first()->session(); }

    static QComboBox *selector(MdiChild *child) { return widget<QComboBox>(child, "comboBox"); }
    QList<QComboBox *> selectors() const
    {
        QList<QComboBox *> boxes;
        for (MdiChild *child : windows())
            boxes.append(selector(child));
        return boxes;
    }

    static QStringList entries(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    // What the status bar's own line says, beside its passing messages.
    QString statusLine() const
    {
        QStringList texts;
        for (const QLabel *label : window.statusBar()->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        return texts.join(QLatin1Char('|'));
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageRequest &request : prompts.messages)
            texts.append(request.title + QLatin1Char('/') + request.text);
        return texts;
    }

private:
    // The window is made of exactly one of each; anything else is a window these tests no longer
    // describe, and every check after it would mislead.
    template <typename T> T &only() const
    {
        const QList<T *> found = window.findChildren<T *>();
        if (found.size() != 1)
            qFatal("LinkFixture: the main window holds %d %s, not one", int(found.size()),
                   T::staticMetaObject.className());
        return *found.first();
    }

    template <typename T> static T *widget(const MdiChild *child, const char *name)
    {
        auto *found = child->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("LinkFixture: the measurement window has no %s %s",
                   T::staticMetaObject.className(), name);
        return found;
    }
};

#pragma once

#include "app/mainwindow.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "commandframes.h"
#include "messagelog.h"
#include "ptypeer.h"
#include "replyframes.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QStatusBar>
#include <QTest>

// A main window whose boxes are answered by script, whose port list is the test's, and an
// instrument peer on a pseudo-terminal. Members are destroyed in reverse: the window closes
// its port before the peer goes away.
struct LinkFixture
{
    MessageLog log;
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer peer;
    MainWindow window;

    void invoke(const char *slot) { QVERIFY2(QMetaObject::invokeMethod(&window, slot), slot); }
    void openPort(const QString &name)
    {
        QMetaObject::invokeMethod(&window, "OpenSerialPort", Q_ARG(QString, name));
    }
    void removeDevice(const QString &snum, const QString &com)
    {
        QMetaObject::invokeMethod(&window, "onDeviceOut", Q_ARG(QString, QString()),
                                  Q_ARG(QString, snum), Q_ARG(QString, com));
    }

    // Opens the peer's line directly and waits for the connect frame, which it then forgets.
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

    QList<QByteArray> framesReceived(PtyPeer &from) const
    {
        QList<QByteArray> frames;
        for (const PtyPeer::Arrival &frame : from.frames(command::FrameSize))
            frames.append(frame.bytes);
        return frames;
    }
    QList<QByteArray> framesReceived() { return framesReceived(peer); }

    // The session of the window the program opens with, which takes the instrument's readings.
    MeasurementSession &firstSession() const
    {
        return window.measurementArea().windows().first()->session();
    }

    QList<QComboBox *> selectors() const
    {
        QList<QComboBox *> boxes;
        for (QComboBox *box : window.findChildren<QComboBox *>(QStringLiteral("comboBox")))
            boxes.append(box);
        return boxes;
    }

    QStringList entries(QComboBox *box) const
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
};

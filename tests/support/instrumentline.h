#pragma once

#include "../link/replyframes.h"
#include "app/mainwindow.h"
#include "link/instrumentlink.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "ptypeer.h"


// An instrument on a pseudo-terminal that measures when a test says so, its readings reaching
// the windows the way the program routes them. Make it before the main window it connects to:
// the window then closes its port before the line goes away.
class InstrumentLine
{
public:
    // Opens the line on the window's instrument link, as a chosen port is opened, and waits for
    // the connect frame.
    bool connectTo(MainWindow &mainWindow)
    {
        window = &mainWindow;
        auto *link = window->findChild<InstrumentLink *>();
        if (!link)
            return false;
        link->openPort(peer.slavePath());
        return peer.waitForBytes(ConnectFrameSize, 5000);
    }

    // Sends a measurement frame (2024/05/17 09:03:07, 60°, 25) of raw gloss in tenths and runs
    // the event loop until every window that takes the instrument's readings has filed or
    // refused it. With no such window there is nothing to wait for, so the loop runs long
    // enough for the frame to be handled.
    bool measure(quint16 gloss)
    {
        int expected = 0;
        int handled = 0;
        QObject context;
        for (MdiChild *child : window->measurementArea().windows()) {
            if (!child->session().isReceiving())
                continue;
            ++expected;
            QObject::connect(&child->session(), &MeasurementSession::readingFiled, &context,
                             [&handled] { ++handled; });
            QObject::connect(&child->session(), &MeasurementSession::readingRefused, &context,
                             [&handled] { ++handled; });
        }
        if (!peer.write(reply::measurement(gloss)))
            return false;
        if (expected == 0) {
            PtyPeer::pump(UnroutedMs);
            return true;
        }
        return PtyPeer::waitUntil([&] { return handled >= expected; }, 5000);
    }

    // Sends what the instrument says of itself, or any other reply, as it is.
    bool send(const QByteArray &frames) { return peer.write(frames); }

private:
    static constexpr int ConnectFrameSize = 11;
    static constexpr int UnroutedMs = 300;

    PtyPeer peer;
    MainWindow *window = nullptr;
};

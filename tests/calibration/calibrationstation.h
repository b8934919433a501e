#pragma once

#include "../archive/archivefixture.h"
#include "../link/replyframes.h"
#include "app/mainwindow.h"
#include "archive/readingarchive.h"
#include "instrumentline.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "ptypeer.h"
#include "testportlister.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

// The program on an archive file of its own, with an instrument on its port; with announced,
// the instrument has said it is a GM-268 of serial GM0042 at 60°.
struct CalibrationStation
{
    TestPortLister lister;
    InstrumentLine instrument;
    ReadingArchive archive;
    std::unique_ptr<MainWindow> window;
    bool connected = false;

    explicit CalibrationStation(const QString &path, bool announced = true)
        : archive(path), window(std::make_unique<MainWindow>())
    {
        window->show();
        window->useArchive(&archive);
        connected = instrument.connectTo(*window) && (!announced || announce());
    }

    bool announce(const QByteArray &serial = "GM0042") { return announce(serial, "GM-268", 60); }

    bool announce(const QByteArray &serial, const QByteArray &model, quint8 angle)
    {
        MdiChild *first = firstWindow();
        const QString expected = QString::fromLatin1(serial);
        return instrument.send(reply::productInfo(serial, model, angle)) &&
               PtyPeer::waitUntil(
                   [&] {
                       return first && first->session().readings().instrument().serial == expected;
                   },
                   5000);
    }

    MdiChild *firstWindow() const { return window->measurementArea().windows().value(0); }
};

// The calibration log's rows as text, oldest first: kind, model, serial, angle, result, operator
// and, for a check, tile, certificate, readings, mean and deviation.
inline QStringList logRows(const QString &archivePath)
{
    ArchiveReader reader(archivePath);
    return reader.column(
        "SELECT kind || '|' || model || '|' || serial || '|' || angle || '|' || succeeded || '|' ||"
        " operator || coalesce('|' || tile_serial || '|' || certificate || '|' || readings || '|'"
        " || printf('%.2f', mean) || '|' || printf('%.2f', deviation), '')"
        " FROM calibration_log ORDER BY id");
}

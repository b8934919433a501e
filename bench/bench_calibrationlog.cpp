// The calibration log of 100,000 entries (standardisations and checks of 20 instruments over
// three years): opening "校准记录" from the archive's file until the window is shown, and each
// change of its filter. The goals are 300 ms and 100 ms. Run offscreen.

#include "archive/readingarchive.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationlogdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Entries = 100000;
constexpr int Instruments = 20;
// Each run yields one opening and four filter changes, so the medians rest on 5 and 20 samples.
constexpr int Runs = 5;

// One transaction for all of them: the log's own writes commit one by one, which would time
// the disk rather than the window.
void fill(const QString &path, const QString &station)
{
    // A named connection of its own leaves the default connection alone. The rows go straight into
    // calibration_log, which must already exist, because nothing here creates it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    {
        // The query lives in an inner block so that it is destroyed before the connection is
        // closed and removed; Qt warns when a connection is removed while queries still use it.
        QSqlQuery query(db);
        query.exec(QStringLiteral("BEGIN"));
        query.prepare(QStringLiteral(
            "INSERT INTO calibration_log (station, kind, at, model, serial, angle, succeeded,"
            " operator, tile_serial, certificate, certificate_expiry, certified, allowed,"
            " readings, mean, deviation) VALUES (?, ?, ?, 'GM-268', ?, '60°', ?, '王工', ?, ?,"
            " ?, ?, ?, ?, ?, ?)"));
        // The LL suffix keeps the product in 64 bits: three years are 94,608,000,000 ms, far
        // beyond a 32-bit int. Divided by 100,000 entries this gives a step of 946,080 ms, just
        // under 16 minutes, and the last entry falls one step before now.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3LL * 365 * 24 * 3600000;
        const qint64 step = 3LL * 365 * 24 * 3600000 / Entries;
        for (int i = 0; i < Entries; ++i) {
            // Every third entry is a check: i = 2, 5, 8 and so on. As 3 and 20 share no factor,
            // each serial from GM0000 to GM0019 gets both kinds.
            const bool check = i % 3 == 2;
            // Values bind by position, so these calls must follow the order of the question marks;
            // model, angle and operator are literals in the statement and take no value.
            query.addBindValue(station);
            query.addBindValue(check ? 1 : 0);
            query.addBindValue(start + i * step);
            query.addBindValue(
                QStringLiteral("GM%1").arg(i % Instruments, 4, 10, QLatin1Char('0')));
            query.addBindValue(i % 17 != 0);
            // Typed but null variants: a standardisation stores NULL in the tile, certificate and
            // result columns, which only a check fills.
            const QVariant text(QMetaType::fromType<QString>());
            const QVariant number(QMetaType::fromType<int>());
            const QVariant real(QMetaType::fromType<double>());
            query.addBindValue(check ? QVariant(QStringLiteral("T-01")) : text);
            query.addBindValue(check ? QVariant(QStringLiteral("CAL-2026-118")) : text);
            query.addBindValue(check ? QVariant(QStringLiteral("2029-06-30")) : text);
            query.addBindValue(check ? QVariant(925) : number);
            query.addBindValue(check ? QVariant(10) : number);
            query.addBindValue(check ? QVariant(QStringLiteral("925 927 924")) : text);
            query.addBindValue(check ? QVariant(92.53) : real);
            query.addBindValue(check ? QVariant(0.03) : real);
            query.exec();
        }
        query.exec(QStringLiteral("COMMIT"));
    }
    db.close();
    // The handle must let go of the connection too before removeDatabase() may drop it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Takes a copy, so the caller's order survives the sort. With an even count it returns the upper
// of the two middle values: of 20 samples, the eleventh. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    // Opened before fill(), which needs the archive's station id for its rows. Declared after the
    // folder, it is also destroyed before the folder is deleted.
    ReadingArchive archive(path);
    fill(path, archive.stationId());
    CalibrationLog log(path, archive.stationId());

    std::vector<double> opens;
    std::vector<double> filters;
    std::vector<double> reads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        QList<CalibrationEntry> entries = log.entries(&error);
        // Taken while the clock runs on, so the reading time is a part of the opening time below.
        const double read = double(clock.nsecsElapsed()) / 1e6;
        CalibrationLogDialog dialog(std::move(entries), false);
        dialog.show();
        // Handles the events that show() has queued, so that their work counts towards the
        // opening.
        QCoreApplication::processEvents();
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        reads.push_back(read);

        auto *instruments = dialog.findChild<QComboBox *>(QStringLiteral("instrumentBox"));
        auto *from = dialog.findChild<QDateEdit *>(QStringLiteral("fromEdit"));
        for (int change = 0; change < 4; ++change) {
            clock.restart();
            // Even changes pick another instrument, odd ones move the start date 90 days on. The
            // filters add up within a dialog: run 0 selects index 1, then the date, then index 3,
            // then the date again, 180 days on in all.
            if (change % 2 == 0)
                instruments->setCurrentIndex(1 + (run + change) % Instruments);
            else
                from->setDate(from->date().addDays(90));
            QCoreApplication::processEvents();
            filters.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // Printed outside the timed spans, as a sign that the filters really narrowed the list.
        if (run == 0)
            std::printf("rows listed after the last filter: %d\n",
                        dialog.findChild<QTableView *>()->model()->rowCount());
    }
    std::printf("calibration log of %d entries\n", Entries);
    std::printf("  open until shown: median %.1f ms, worst %.1f ms (goal 300 ms)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("    of which reading the log: median %.1f ms\n", median(reads));
    std::printf("  filter change:    median %.1f ms, worst %.1f ms (goal 100 ms)\n",
                median(filters), *std::max_element(filters.begin(), filters.end()));
    return 0;
}

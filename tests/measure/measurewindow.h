#pragma once

#include "measure/mdichild.h"

#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

// A measurement window hosted the way the application hosts it: inside a main window, whose
// status bar it reports to.
struct MeasureWindow
{
    QMainWindow host;
    MdiChild *child = new MdiChild(nullptr);

    MeasureWindow()
    {
        host.setCentralWidget(child);
        child->session().setReceiving(true);
    }

    MeasurementSession &session() const { return child->session(); }
    QTableView *standard() const { return child->findChild<QTableView *>("tableWidget"); }
    QTableView *sample() const { return child->findChild<QTableView *>("tableWidget_3"); }
    QTableView *statistics() const { return child->findChild<QTableView *>("statisticsTable"); }
    QPushButton *button(const char *name) const { return child->findChild<QPushButton *>(name); }

    // A reading from the instrument, as the main window routes it to a receiving window.
    void read(ushort gloss, uchar tempture = 25)
    {
        child->session().file(IncomingReading{QStringLiteral("2024/05/17 09:03:07"),
                                              QStringLiteral("60°"), tempture, gloss,
                                              ReadingSource::Instrument});
    }

    // Plays a script of space-separated steps: a number files a reading of that raw gloss,
    // "S" presses "标样测量", "X" presses "试样测量".
    void play(const QString &script)
    {
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step == QLatin1String("S"))
                button("pushButton_standard")->click();
            else if (step == QLatin1String("X"))
                button("pushButton_sample")->click();
            else
                read(ushort(step.toUInt()));
        }
    }

    // What a view shows in a cell: its text, empty where the model holds no item.
    static QString cell(const QTableView *view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    static bool hasItem(const QTableView *view, int row, int column)
    {
        return view->model()->index(row, column).data().isValid();
    }
    static int rows(const QTableView *view) { return view->model()->rowCount(); }

    static QStringList column(const QTableView *view, int column)
    {
        QStringList texts;
        for (int row = 0; row < rows(view); ++row)
            texts << cell(view, row, column);
        return texts;
    }

    static QStringList row(const QTableView *view, int row)
    {
        QStringList texts;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            texts << cell(view, row, column);
        return texts;
    }
};

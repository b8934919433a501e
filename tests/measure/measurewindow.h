#pragma once

#include "measure/mdichild.h"

#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

// A measurement window hosted the way the application hosts it: inside a main window, whose
// status bar it reports to.
struct MeasureWindow
{
    QMainWindow host;
    MdiChild *child = new MdiChild(nullptr);

    MeasureWindow() { host.setCentralWidget(child); }

    QTableWidget *standard() const { return child->findChild<QTableWidget *>("tableWidget"); }
    QTableWidget *sample() const { return child->findChild<QTableWidget *>("tableWidget_3"); }
    QPushButton *button(const char *name) const { return child->findChild<QPushButton *>(name); }

    void read(ushort gloss, uchar tempture = 25)
    {
        child->addRecord(QStringLiteral("GM"), QStringLiteral("2024/05/17 09:03:07"),
                         QStringLiteral("60°"), tempture, gloss);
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

    static QStringList column(QTableWidget *table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }

    static QStringList row(QTableWidget *table, int row)
    {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }
};

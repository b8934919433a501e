/*
 * Checks that ReadingTableView and RowNumberHeader give the same geometry as the plain Qt classes.
 * Each data row builds two tables over one shared model, brings both to the same starting
 * position, makes the same calls on each and compares scroll value, rectangles and selection. The
 * header test needs no table and compares the repaint regions of two headers directly. The
 * comparison holds only while both sides get identical set-up, so a change to the set-up has to
 * reach both.
 */
#include "measure/readingtableview.h"
#include "measure/rownumberheader.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

// The reading table places rows of one height by arithmetic instead of asking its header.
// Each case is checked against a QTableView set up the same way, which asks the header: the
// two must agree on every rectangle and every scroll position.
class tst_ReadingTableView : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithQTableView_data();
    void agreesWithQTableView();
    void headerRepaintsTheSameRows();
};

namespace {

// At 36 pixels a row this makes 180000 pixels of content against a window 400 high, so there is
// room to scroll both ways.
constexpr int Rows = 5000;

class HeaderProbe : public RowNumberHeader
{
public:
    using RowNumberHeader::visualRegionForSelection;
};

class PlainHeaderProbe : public QHeaderView
{
public:
    PlainHeaderProbe() : QHeaderView(Qt::Vertical) {}
    using QHeaderView::visualRegionForSelection;
};

void setUp(QTableView &table, QAbstractItemModel &model, QHeaderView *rows)
{
    // The header goes in first, because the section size and resize mode below are set on
    // whichever header the table has by then. Null keeps the one it already has.
    if (rows)
        table.setVerticalHeader(rows);
    table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.setModel(&model);
    table.verticalHeader()->setDefaultSectionSize(36);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table.resize(600, 400);
    table.show();
}

} // namespace

void tst_ReadingTableView::agreesWithQTableView_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("hiddenRow");
    for (const int row : {0, 7, 2500, Rows - 1}) {
        for (const int hint :
             {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
              QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
            // 90000 is the top edge of row 2500 (2500 * 36), so that row starts in view, rows 0
            // and 7 above it and the last row below.
            for (const int startAt : {0, 90000})
                QTest::addRow("row %d hint %d from %d", row, hint, startAt)
                    << row << hint << startAt << -1;
        }
    }
    // A hidden row breaks the one height: both ask the header then.
    QTest::newRow("hidden row") << 2500 << int(QAbstractItemView::EnsureVisible) << 0 << 10;
}

void tst_ReadingTableView::agreesWithQTableView()
{
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, startAt);
    QFETCH(int, hiddenRow);
    QStandardItemModel model(Rows, 5);
    ReadingTableView ours;
    QTableView theirs;
    setUp(ours, model, nullptr);
    setUp(theirs, model, new RowNumberHeader);
    QVERIFY(QTest::qWaitForWindowExposed(&ours));
    QVERIFY(QTest::qWaitForWindowExposed(&theirs));
    for (QTableView *table : {static_cast<QTableView *>(&ours), &theirs}) {
        // Hidden before the scroll value is set, since hiding a row shortens the content and so
        // changes the scroll range; -1 hides nothing.
        if (hiddenRow >= 0)
            table->setRowHidden(hiddenRow, true);
        table->verticalScrollBar()->setValue(startAt);
    }
    QCOMPARE(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());

    const QModelIndex index = model.index(row, 2);
    ours.scrollTo(index, QAbstractItemView::ScrollHint(hint));
    theirs.scrollTo(index, QAbstractItemView::ScrollHint(hint));
    QCOMPARE(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
    // The clamps keep the neighbours inside the model: row 4999 checks 4999, 4996 and 4999.
    for (const int shown : {row, qMax(0, row - 3), qMin(Rows - 1, row + 4)}) {
        for (const int column : {0, 4})
            QCOMPARE(ours.visualRect(model.index(shown, column)),
                     theirs.visualRect(model.index(shown, column)));
    }
    // Selecting a row repaints the same cells.
    ours.selectRow(row);
    theirs.selectRow(row);
    QCOMPARE(ours.selectionModel()->selection(), theirs.selectionModel()->selection());
    QCOMPARE(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
}

void tst_ReadingTableView::headerRepaintsTheSameRows()
{
    QStandardItemModel model(Rows, 3);
    HeaderProbe ours;
    PlainHeaderProbe theirs;
    for (QHeaderView *header : {static_cast<QHeaderView *>(&ours), static_cast<QHeaderView *>(&theirs)}) {
        header->setModel(&model);
        header->setDefaultSectionSize(36);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->resize(60, 400);
        // Row 2400 is cut by 10 pixels, so row 2401 starts at 26 and row 2410 ends at 386: both
        // selected blocks lie inside the 400 pixel header, with a gap between them.
        header->setOffset(36 * 2400 + 10);
    }
    QItemSelection selection(model.index(2401, 0), model.index(2403, 2));
    selection.select(model.index(2410, 0), model.index(2410, 2));
    QCOMPARE(ours.visualRegionForSelection(selection),
             theirs.visualRegionForSelection(selection));
    QCOMPARE(ours.uniformSectionSize(), 36);
    // One hidden section ends the uniform height, and the header reports that as 0.
    ours.hideSection(5);
    QCOMPARE(ours.uniformSectionSize(), 0);
}

QTEST_MAIN(tst_ReadingTableView)
#include "tst_readingtableview.moc"

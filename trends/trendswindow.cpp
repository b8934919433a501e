/*
 * Holds the filters, the loaded points and the views of a trend. Choosing an origin, product,
 * station or instrument asks the loader for points; changing a date or the baseline recomputes
 * from those already loaded. Answers arrive later in takePoints, which accepts only the ticket it
 * waits for and then calls redraw. There the points are cut to the date range and analysed, and
 * the single result, kept in `shown`, feeds the charts, the panels, the break table and the status
 * text.
 */
#include "trends/trendswindow.h"

#include "trends/batchpanel.h"
#include "trends/capabilitypanel.h"
#include "trends/controlchartview.h"
#include "trends/trendsexport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Item data of the entry for measurements without a product. It must differ from every product id,
// or reload would drop that product's filter.
constexpr qint64 NoProduct = -1;

QDateEdit *newDateEdit(const QDate &date, const QString &name)
{
    auto *edit = new QDateEdit(date);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// The first moment of the day in local time, which is not midnight where a clock change skips that
// hour.
qint64 startOf(const QDate &date)
{
    return date.startOfDay().toMSecsSinceEpoch();
}

} // namespace

// The widgets are created without a parent; the layouts, splitter and tabs they are added to below
// give them one, and with it an owner.
TrendsWindow::TrendsWindow(const QList<Product> &products, const QList<TrendOrigin> &origins,
                           QWidget *parent)
    : QWidget(parent), products(products), origins(origins), originBox(new QComboBox),
      productBox(new QComboBox), stationBox(new QComboBox), instrumentBox(new QComboBox),
      fromEdit(newDateEdit(QDate::currentDate().addYears(-1), QStringLiteral("fromEdit"))),
      toEdit(newDateEdit(QDate::currentDate(), QStringLiteral("toEdit"))),
      baselineBox(new QComboBox), baselineCount(new QSpinBox),
      baselineFrom(newDateEdit(QDate::currentDate().addYears(-1), QStringLiteral("baselineFrom"))),
      baselineTo(newDateEdit(QDate::currentDate(), QStringLiteral("baselineTo"))),
      status(new QLabel), chartView(new ControlChartView), breakTable(new QTableWidget),
      capability(new CapabilityPanel), batches(new BatchPanel)
{
    setWindowTitle(tr("趋势分析"));
    setAttribute(Qt::WA_DeleteOnClose);
    originBox->setObjectName(QStringLiteral("originBox"));
    productBox->setObjectName(QStringLiteral("productBox"));
    stationBox->setObjectName(QStringLiteral("stationBox"));
    instrumentBox->setObjectName(QStringLiteral("instrumentBox"));
    baselineBox->setObjectName(QStringLiteral("baselineBox"));
    baselineCount->setObjectName(QStringLiteral("baselineCount"));
    status->setObjectName(QStringLiteral("trendStatus"));
    breakTable->setObjectName(QStringLiteral("breakTable"));

    // The captions beside the fields are plain labels not tied to them, so a screen reader gets
    // each field's name from here.
    originBox->setAccessibleName(tr("来源"));
    productBox->setAccessibleName(tr("产品"));
    stationBox->setAccessibleName(tr("工位"));
    instrumentBox->setAccessibleName(tr("仪器"));
    fromEdit->setAccessibleName(tr("开始日期"));
    toEdit->setAccessibleName(tr("结束日期"));
    baselineBox->setAccessibleName(tr("基线"));
    baselineCount->setAccessibleName(tr("基线点数"));
    baselineFrom->setAccessibleName(tr("基线开始日期"));
    baselineTo->setAccessibleName(tr("基线结束日期"));
    breakTable->setAccessibleName(tr("判异点"));
    // Entries follow the order of `origins`, as chooseOrigin uses the box's index to pick from
    // that list.
    for (const TrendOrigin &origin : origins)
        originBox->addItem(origin.table == SessionTable::Server ? tr("服务器") : tr("本机"));
    // The id goes along as item data, from which reload and chosenProduct read it back.
    for (const Product &product : products)
        productBox->addItem(product.name, product.id);
    productBox->addItem(tr("无产品的测量"), NoProduct);
    // The order of the two entries matters: index 1 is tested for the date range here and in
    // redraw.
    baselineBox->addItems({tr("前 N 个点"), tr("日期范围")});
    // The range comes before the value because a spin box clips its value to the range, which is 0
    // to 99 by default.
    baselineCount->setRange(2, 100000);
    baselineCount->setValue(Baseline::DefaultCount);

    auto *filters = new QFormLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("来源")));
    row->addWidget(originBox);
    row->addWidget(new QLabel(tr("产品")));
    row->addWidget(productBox, 1);
    row->addWidget(new QLabel(tr("工位")));
    row->addWidget(stationBox);
    row->addWidget(new QLabel(tr("仪器")));
    row->addWidget(instrumentBox);
    row->addWidget(new QLabel(tr("日期")));
    row->addWidget(fromEdit);
    row->addWidget(new QLabel(QStringLiteral("–")));
    row->addWidget(toEdit);
    filters->addRow(row);
    auto *baselineRow = new QHBoxLayout;
    baselineRow->addWidget(new QLabel(tr("基线")));
    baselineRow->addWidget(baselineBox);
    baselineRow->addWidget(baselineCount);
    baselineRow->addWidget(baselineFrom);
    baselineRow->addWidget(baselineTo);
    baselineRow->addStretch(1);
    baselineRow->addWidget(status);
    // A plain function pointer is enough: the exports are static functions that get the window as
    // their argument.
    const auto addExport = [this, baselineRow](const QString &text, const QString &name,
                                               void (*write)(TrendsWindow &)) {
        auto *button = new QPushButton(text);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, write] { write(*this); });
        baselineRow->addWidget(button);
    };
    addExport(tr("导出 PDF..."), QStringLiteral("pdfButton"), &TrendsExport::pdf);
    addExport(tr("导出 PNG..."), QStringLiteral("pngButton"), &TrendsExport::png);
    addExport(tr("导出 Excel..."), QStringLiteral("xlsxButton"), &TrendsExport::workbook);
    filters->addRow(baselineRow);

    breakTable->setColumnCount(4);
    breakTable->setHorizontalHeaderLabels({tr("点"), tr("时间"), tr("值 (GU)"), tr("判异准则")});
    breakTable->horizontalHeader()->setStretchLastSection(true);
    breakTable->verticalHeader()->hide();
    breakTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *chartSplit = new QSplitter(Qt::Vertical);
    chartSplit->addWidget(chartView);
    chartSplit->addWidget(breakTable);
    // With factors 4 and 1 the chart takes the larger share of the height as the window grows.
    chartSplit->setStretchFactor(0, 4);
    chartSplit->setStretchFactor(1, 1);

    auto *tabs = new QTabWidget;
    tabs->addTab(chartSplit, tr("控制图"));
    tabs->addTab(capability, tr("过程能力"));
    tabs->addTab(batches, tr("批次比较"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tabs, 1);

    // The hidden fields keep their values, so switching back and forth restores the earlier
    // baseline.
    const auto updateBaseline = [this] {
        const bool byDate = baselineBox->currentIndex() == 1;
        baselineCount->setVisible(!byDate);
        baselineFrom->setVisible(byDate);
        baselineTo->setVisible(byDate);
        redraw();
    };
    connect(baselineBox, &QComboBox::currentIndexChanged, this, updateBaseline);
    connect(baselineCount, &QSpinBox::valueChanged, this, &TrendsWindow::redraw);
    connect(baselineFrom, &QDateEdit::dateChanged, this, &TrendsWindow::redraw);
    connect(baselineTo, &QDateEdit::dateChanged, this, &TrendsWindow::redraw);
    // reload puts no dates into its query, so points of all times are already loaded and a new
    // date needs only a redraw.
    connect(fromEdit, &QDateEdit::dateChanged, this, &TrendsWindow::redraw);
    connect(toEdit, &QDateEdit::dateChanged, this, &TrendsWindow::redraw);
    connect(originBox, &QComboBox::currentIndexChanged, this, &TrendsWindow::chooseOrigin);
    // activated is sent only for a user's choice, so filling or clearing these boxes in code
    // starts no query.
    for (QComboBox *box : {productBox, stationBox, instrumentBox})
        connect(box, &QComboBox::activated, this, &TrendsWindow::reload);
    // The baseline box was filled before its signal was connected, so updateBaseline has not run
    // yet and the fields of the unused kind are hidden here.
    baselineFrom->hide();
    baselineTo->hide();
    // Comes last, since it reads the boxes filled above and starts the first load.
    chooseOrigin();
}

TrendsWindow::~TrendsWindow() = default;

void TrendsWindow::setDateRange(const QDate &from, const QDate &to)
{
    {
        // With both signals blocked the two changes lead to one redraw, and none is made with the
        // new start and the old end.
        const QSignalBlocker blockFrom(fromEdit);
        const QSignalBlocker blockTo(toEdit);
        fromEdit->setDate(from);
        toEdit->setDate(to);
    }
    redraw();
}

void TrendsWindow::chooseOrigin()
{
    // Deleting the loader drops its unanswered questions. This matters because the next loader
    // counts its tickets from 1 again, and an old answer could otherwise match a new ticket.
    delete loader;
    loader = nullptr;
    if (origins.isEmpty())
        return;
    // An index without an origin, such as -1 for no selection, falls back to the first one.
    loader = new TrendLoader(origins.value(originBox->currentIndex(), origins.first()), this);
    connect(loader, &TrendLoader::loaded, this, &TrendsWindow::takePoints);
    connect(loader, &TrendLoader::choicesLoaded, this, &TrendsWindow::takeChoices);
    stationBox->clear();
    instrumentBox->clear();
    // Index 0 stands for no filter: reload passes on a station or serial only when the index is
    // above 0.
    stationBox->addItem(tr("全部"));
    instrumentBox->addItem(tr("全部"));
    // Asked before the points because the worker answers in order; the filter lists need not wait
    // for a long query.
    choicesTicket = loader->loadChoices();
    reload();
}

// Leaves the present charts standing until the answer comes and changes only the status text.
void TrendsWindow::reload()
{
    if (!loader)
        return;
    TrendQuery query;
    const qint64 product = productBox->currentData().toLongLong();
    if (product != NoProduct)
        query.productId = product;
    if (stationBox->currentIndex() > 0)
        query.stations = QStringList{stationBox->currentText()};
    if (instrumentBox->currentIndex() > 0)
        query.serials = QStringList{instrumentBox->currentText()};
    status->setText(loader->origin().table == SessionTable::Server ? tr("正在查询服务器...")
                                                                   : tr("正在读取存档..."));
    // Replacing the awaited ticket makes an earlier question stale: with 2 and 3 both under way,
    // takePoints ignores 2 and takes 3.
    waitingFor = loader->load(query);
}

void TrendsWindow::takeChoices(quint64 ticket, const TrendChoices &choices, const QString &)
{
    if (ticket != choicesTicket)
        return;
    // The names are appended after the entry for all, so the current choice in each box stays.
    stationBox->addItems(choices.stations);
    instrumentBox->addItems(choices.serials);
}

void TrendsWindow::takePoints(quint64 ticket, const QList<TrendPoint> &points, const QString &error)
{
    if (ticket != waitingFor)
        return;
    // No ticket is 0, so no further answer is accepted until reload asks again.
    waitingFor = 0;
    // Points may come together with an error when reading broke off partway. They are still drawn,
    // while the status shows the error.
    loaded = points;
    loadError = error;
    redraw();
}

// Gives no product when the box stands at the entry for measurements without one; redraw then
// analyses without tolerance limits.
std::optional<Product> TrendsWindow::chosenProduct() const
{
    const qint64 id = productBox->currentData().toLongLong();
    for (const Product &product : products)
        if (product.id == id)
            return product;
    return std::nullopt;
}

void TrendsWindow::redraw()
{
    // The end date counts as a whole day, so the bound handed over is the start of the day after
    // it.
    const PointRange range =
        timeRange(loaded, startOf(fromEdit->date()), startOf(toEdit->date().addDays(1)));
    // The range's last is one past its end: first 10 and last 25 give the 15 points from index 10
    // on.
    const QList<TrendPoint> inRange = loaded.mid(range.first, range.last - range.first);
    Baseline baseline;
    baseline.count = baselineCount->value();
    if (baselineBox->currentIndex() == 1) {
        baseline.kind = Baseline::Kind::DateRange;
        baseline.from = startOf(baselineFrom->date());
        baseline.to = startOf(baselineTo->date().addDays(1));
    }
    const std::optional<Product> product = chosenProduct();
    ToleranceLimits tolerance;
    if (product)
        tolerance = toleranceLimits(*product);
    shown = analyseTrend(inRange, baseline, tolerance);
    chartView->showAnalysis(shown);
    capability->showAnalysis(shown);
    // Gets the points kept by the analysis, so the batches compare specimens of one size, the same
    // ones the chart shows.
    batches->showPoints(shown.points);
    fillBreaks();
    QString text = tr("%1 个试样，%2 处判异").arg(shown.points.size()).arg(shown.breaks.size());
    if (shown.leftOut > 0)
        text += tr("；%1 个试样读数个数不同，未计入").arg(shown.leftOut);
    if (!shown.limits && !shown.points.isEmpty())
        text += tr("；基线点不足，没有控制限");
    // An error replaces the counts, as these may describe an incomplete set of points.
    if (!loadError.isEmpty())
        text = tr("无法读取：%1").arg(loadError);
    status->setText(text);
    // Sent after the views, table and status are up to date, so a receiver finds them all in step.
    emit shownChanged();
}

void TrendsWindow::fillBreaks()
{
    // The table lists the first breaks; the chart marks every one.
    constexpr int ListedBreaks = 1000;
    // Both arguments of std::min need one type, hence the explicit qsizetype. The result is at
    // most 1000 and fits an int.
    const int rows = int(std::min<qsizetype>(shown.breaks.size(), ListedBreaks));
    breakTable->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const RuleBreak &found = shown.breaks.at(row);
        // A break's index refers to the kept points and the chart values alike, not to the loaded
        // list.
        const TrendPoint &point = shown.points.at(found.index);
        const QStringList cells = {
            QString::number(found.index + 1),
            QDateTime::fromMSecsSinceEpoch(point.at).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            QString::number(shown.chart.values[found.index] / 10.0, 'f', 2),
            RunRules::name(found.rule)};
        // The table owns its items and deletes one that is replaced, so filling it again at each
        // redraw does not pile them up.
        for (int column = 0; column < cells.size(); ++column)
            breakTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}

TrendsReportInfo TrendsWindow::reportInfo() const
{
    TrendsReportInfo info;
    info.product = productBox->currentText();
    // For measurements without a product the rule stays empty, and trendsReport then prints the
    // name alone.
    if (const std::optional<Product> product = chosenProduct())
        info.rule = ProductRules::ruleText(*product);
    info.dates = fromEdit->date().toString(Qt::ISODate) + QStringLiteral(" – ") +
                 toEdit->date().toString(Qt::ISODate);
    info.comparison = batches->differencesText();
    return info;
}

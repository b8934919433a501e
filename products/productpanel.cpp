/*
 * Lets the operator choose the product a measuring window judges by, and shows its plan, the
 * sample number and a hint about the angle. Choices and typed numbers go to the
 * MeasurementSession, and the session's signals bring the widgets up to date, so the session holds
 * the truth and the box follows it. showPlan() redraws what depends on the plan, and refresh()
 * what depends on the readings. The showing flag is raised while code changes the box, so that
 * choose() does not take this for the operator's choice.
 */
#include "products/productpanel.h"

#include "measure/mdichild.h"
#include "measure/records.h"
#include "products/geometryadvice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A window whose samples were judged by one product cannot go on under another.
bool holdsSamples(const MeasurementSession &session)
{
    return session.readings().state().sampleCount > 0;
}

} // namespace

// The widgets are spread over the window: selector and number bar in its top bar, the hint in its
// caption bar, and just the plan text and the undo button in this panel. Signals are connected
// after the widgets are filled, and showPlan() then takes over the state the session already has.
ProductPanel::ProductPanel(MdiChild &window)
    : QWidget(&window), session(window.session()), productBox(new QComboBox(&window)),
      noteLabel(new QLabel(&window)), numberBar(new QWidget(&window)),
      planLabel(new QLabel(this)), numberEdit(new QLineEdit(numberBar)),
      countBox(new QCheckBox(tr("自动递增"), numberBar)),
      undoButton(new QPushButton(tr("撤销上次读数"), this)), hintLabel(new QLabel(&window))
{
    setObjectName(QStringLiteral("productPanel"));
    productBox->setObjectName(QStringLiteral("productBox"));
    productBox->setAccessibleName(tr("产品"));
    // Entry 0 means no product and outlives each change of the list, so choices.at(i) stands at
    // entry i + 1.
    productBox->addItem(tr("无"));
    // Ten thousand names are not measured to size the box.
    productBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    productBox->setMinimumContentsLength(8);
    noteLabel->setObjectName(QStringLiteral("libraryNote"));
    noteLabel->hide();
    auto *selector = new QWidget(&window);
    selector->setObjectName(QStringLiteral("productSelector"));
    auto *choice = new QLabel(tr("产品"), selector);
    choice->setBuddy(productBox);
    auto *bar = new QHBoxLayout(selector);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(choice);
    bar->addWidget(productBox);
    bar->addWidget(noteLabel);
    window.addToTopBar(selector);

    planLabel->setObjectName(QStringLiteral("planLabel"));
    planLabel->setWordWrap(true);
    // The sample number sits in the top bar beside the product: the side column is short of
    // height on a laptop's screen, the top bar has width to spare.
    numberBar->setObjectName(QStringLiteral("sampleNumberBar"));
    auto *numberLabel = new QLabel(tr("试样编号"), numberBar);
    numberEdit->setObjectName(QStringLiteral("sampleNumberEdit"));
    numberEdit->setAccessibleName(tr("试样编号"));
    numberEdit->setMinimumWidth(numberEdit->fontMetrics().horizontalAdvance(u'0') * 12);
    numberLabel->setBuddy(numberEdit);
    numberEdit->installEventFilter(this);
    countBox->setObjectName(QStringLiteral("countUpBox"));
    countBox->setChecked(session.countsUp());
    auto *numbers = new QHBoxLayout(numberBar);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->addWidget(numberLabel);
    numbers->addWidget(numberEdit);
    numbers->addWidget(countBox);
    window.addToTopBar(numberBar);
    undoButton->setObjectName(QStringLiteral("undoReadingButton"));
    // Enter belongs to the sample number, never to a button.
    undoButton->setAutoDefault(false);
    hintLabel->setObjectName(QStringLiteral("geometryHint"));
    // Beside the readings it is about, where a line of text has room.
    window.addToCaptionBar(hintLabel);
    hintLabel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *const parts[] = {planLabel, undoButton};
    for (QWidget *each : parts)
        layout->addWidget(each);
    window.addToModePanel(this);
    followSession();
    showPlan();
}

void ProductPanel::followSession()
{
    connect(productBox, &QComboBox::currentIndexChanged, this, &ProductPanel::choose);
    connect(numberEdit, &QLineEdit::editingFinished, this, &ProductPanel::commitNumber);
    connect(countBox, &QCheckBox::toggled, &session, &MeasurementSession::setCountsUp);
    connect(undoButton, &QPushButton::clicked, &session, &MeasurementSession::removeLastReading);
    connect(&session, &MeasurementSession::sampleNumberChanged, this,
            [this](const QString &number) {
                // Setting the text moves the cursor to the end, so a number the field already
                // shows is left alone.
                if (numberEdit->text() != number)
                    numberEdit->setText(number);
            });
    for (auto signal : {&MeasurementSession::planChanged, &MeasurementSession::replaced})
        connect(&session, signal, this, &ProductPanel::showPlan);
    // Remembers where the reading went, not its value; refresh() looks it up later and must allow
    // for the row being gone.
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable table, int row) {
        lastFiled = {table, row};
        scheduleRefresh();
    });
    // After these signals the remembered row may belong to other readings or another plan, so the
    // hint about it is dropped.
    const auto restarted = [this] {
        lastFiled.reset();
        scheduleRefresh();
    };
    for (auto signal : {&MeasurementSession::cleared, &MeasurementSession::replaced,
                        &MeasurementSession::planChanged})
        connect(&session, signal, this, restarted);
    connect(&session, &MeasurementSession::referenceSelected, this, restarted);
    connect(&session, &MeasurementSession::readingRemoved, this, &ProductPanel::scheduleRefresh);
}

void ProductPanel::showChoices(const QList<Product> &products, const QString &note)
{
    choices = products;
    libraryNote = note;
    QStringList names;
    names.reserve(products.size());
    for (const Product &product : products)
        names << product.name;
    // Removing and adding entries moves the box's index. Without the flag choose() would run and
    // could take the session's plan away.
    showing = true;
    // Clears from the end down to entry 0, which takes the session's own extra entry along;
    // ownEntry is therefore reset, and showPlan() adds the entry again if it is still needed.
    while (productBox->count() > 1)
        productBox->removeItem(productBox->count() - 1);
    productBox->addItems(names);
    ownEntry = -1;
    showing = false;
    noteLabel->setText(note.isEmpty() ? QString() : tr("（本机副本）"));
    noteLabel->setToolTip(note);
    noteLabel->setVisible(!note.isEmpty());
    showPlan();
}

void ProductPanel::choose(int index)
{
    if (showing)
        return;
    // The box has already moved to the new entry, so showPlan() sets it back to the session's
    // plan.
    if (holdsSamples(session)) {
        showPlan();
        return;
    }
    // With 5 choices, entries 1 to 5 map to choices 0 to 4. Entry 6 can just be the session's own
    // version, which is in force already, so it changes nothing.
    if (index <= 0)
        session.setPlan(std::nullopt);
    else if (index <= choices.size())
        session.setPlan(ProductRules::plan(choices.at(index - 1)));
}

void ProductPanel::showPlan()
{
    const std::optional<InspectionPlan> &plan = session.plan();
    int index = 0;
    if (plan) {
        // Id and version must both match: a session on version 2 of a product listed at version 3
        // is not found and gets -1. A match at position 2 of the list gives entry 3.
        const auto found = std::find_if(choices.cbegin(), choices.cend(), [&](const Product &p) {
            return p.id == plan->productId && p.version == plan->productVersion;
        });
        index = found != choices.cend() ? int(found - choices.cbegin()) + 1 : -1;
    }
    showing = true;
    // A version the library no longer lists is the session's all the same: it gets an entry.
    if (index < 0) {
        const QString text = tr("%1（第 %2 版）").arg(plan->productName).arg(plan->productVersion);
        // The extra entry is reused when there is one, so the box holds at most one. It stands
        // after the choices, and removing it below does not shift their entries.
        if (ownEntry < 0) {
            productBox->addItem(text);
            ownEntry = productBox->count() - 1;
        } else {
            productBox->setItemText(ownEntry, text);
        }
        index = ownEntry;
    } else if (ownEntry >= 0) {
        productBox->removeItem(ownEntry);
        ownEntry = -1;
    }
    productBox->setCurrentIndex(index);
    showing = false;
    if (plan)
        planLabel->setText(
            tr("第 %1 版，%2°：%3").arg(plan->productVersion).arg(plan->angle).arg(plan->ruleText));
    // Without a plan the panel and the number bar are hidden, so the old plan text left in the
    // label is not seen.
    setVisible(plan.has_value());
    numberBar->setVisible(plan.has_value());
    numberEdit->setText(session.sampleNumber());
    refresh();
}

void ProductPanel::scheduleRefresh()
{
    if (refreshQueued)
        return;
    // While the flag is set, further signals queue nothing: 50 readings filed in one pass of the
    // event loop lead to one queued refresh().
    refreshQueued = true;
    QMetaObject::invokeMethod(this, &ProductPanel::refresh, Qt::QueuedConnection);
}

// What changes with the readings, once a pass however many come.
void ProductPanel::refresh()
{
    refreshQueued = false;
    // The box is locked by the first sample reading and freed once the count is back at 0. While
    // it is free, its tooltip carries the library's note.
    const bool locked = holdsSamples(session);
    productBox->setEnabled(!locked);
    productBox->setToolTip(locked ? tr("窗口中已有试样读数：清除后才能更换产品") : libraryNote);
    undoButton->setEnabled(session.readings().hasOpenSpecimen());

    const std::optional<InspectionPlan> &plan = session.plan();
    std::optional<int> advised;
    if (plan && lastFiled) {
        const QList<Reading> &rows = session.readings().rows(lastFiled->first);
        // A removed reading leaves lastFiled pointing at its row: with row 4 remembered and 4 rows
        // left, 4 < 4 fails and no hint is shown. A reading without a gloss value gives none
        // either.
        if (lastFiled->second < rows.size()) {
            if (const std::optional<int> gloss = rows.at(lastFiled->second).gloss())
                advised = advisedAngle(plan->angle, *gloss);
        }
    }
    // Any angle but 20 gets the 85° text, so another angle from advisedAngle() would need a text
    // of its own here.
    if (advised)
        hintLabel->setText(*advised == 20 ? tr("读数高于 70 GU：ISO 2813 建议改用 20° 测量")
                                          : tr("读数低于 10 GU：ISO 2813 建议改用 85° 测量"));
    hintLabel->setVisible(advised.has_value());
}

void ProductPanel::commitNumber()
{
    // Spaces around a typed or scanned number are dropped before the session gets it.
    session.setSampleNumber(numberEdit->text().trimmed());
}

bool ProductPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == numberEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A scanner ends its number with Enter; the dialog would take it for its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is swallowed, so the field does not report the end of editing for it; the
            // number has to be committed here.
            commitNumber();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

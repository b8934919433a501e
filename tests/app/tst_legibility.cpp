#include "mainwindowprobe.h"
#include "scriptedprompts.h"
#include "uiwalk.h"

#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "common/language.h"
#include "exchange/report/reportinfodialog.h"
#include "measure/standarddialog.h"
#include "params/setting.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace probe;

namespace {

// A window manager's title bar and borders at a scale factor of 2, in logical pixels: more than
// most draw, so that what fits here fits under them.
const QMargins FrameAllowance(4, 36, 4, 4);

// What a maximized window's client area is on the screen the suite runs on.
QRect clientArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry() - FrameAllowance;
}

// The program's own dialogs over a window, built as its menus build them, not yet shown.
struct ProgramDialogs
{
    explicit ProgramDialogs(MainWindow &window)
        : parameters(new setting(&window)),
          standardisation(buildStandardisationDialog(window.measurementArea().activeWindow())),
          reportInfo(&window), archive(folder.filePath(QStringLiteral("archive.sqlite"))),
          history(archive, &window)
    {}

    setting *parameters;
    const StandardisationDialog standardisation;
    ReportInfoDialog reportInfo;
    QTemporaryDir folder;
    ReadingArchive archive;
    HistoryDialog history;
};

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Labels and buttons narrower or lower than their texts.
QStringList clippedTexts(QWidget *root)
{
    QStringList clipped;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        QString text;
        QSize needed;
        if (label && !label->text().isEmpty()) {
            text = label->text();
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                       : label->minimumSizeHint();
        } else if (button && !button->text().isEmpty()) {
            text = button->text();
            const QFontMetrics metrics(button->font());
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
            needed = QSize(metrics.horizontalAdvance(QString(text).remove('&')) + icon,
                           metrics.height());
        } else {
            continue;
        }
        if (widget->width() < needed.width() || widget->height() < needed.height())
            clipped << QStringLiteral("%1 \"%2\" is %3, needs %4")
                           .arg(uiwalk::describe(widget), text, sizeText(widget->size()),
                                sizeText(needed));
    }
    return clipped;
}

// Header sections, and the cells of a label column if there is one, narrower than their texts.
QStringList clippedCells(QTableView *table, int labelColumn = -1)
{
    QStringList clipped;
    const QFontMetrics heading(table->horizontalHeader()->font());
    const QFontMetrics body(table->font());
    const QAbstractItemModel *model = table->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString text = model->headerData(column, Qt::Horizontal).toString();
        if (table->columnWidth(column) < heading.horizontalAdvance(text))
            clipped << QStringLiteral("heading \"%1\" in %2 pixels")
                           .arg(text)
                           .arg(table->columnWidth(column));
    }
    for (int row = 0; labelColumn >= 0 && row < model->rowCount(); ++row) {
        const QString text = model->index(row, labelColumn).data().toString();
        if (table->columnWidth(labelColumn) < body.horizontalAdvance(text))
            clipped << QStringLiteral("label \"%1\" in %2 pixels")
                           .arg(text)
                           .arg(table->columnWidth(labelColumn));
    }
    return clipped;
}

void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en";
}

} // namespace

// Read at a scale factor of 2 on a 1920x1080 screen (the suite's environment sets both) and
// through an assistive technology, in either language.
class TestLegibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<UiTranslations> translations;

    void useLanguage(const QString &language)
    {
        translations.reset();
        translations = std::make_unique<UiTranslations>(language);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 960, 540));
    }

    void cleanup()
    {
        translations.reset();
        QLocale::setDefault(QLocale::c());
    }

    void init() { QSettings().clear(); }

    // A maximized main window shows the whole measurement window in every mode: no scroll bar
    // in the window area, nothing squeezed below what its layout needs, no text cut short.
    void measurementWindowFits_data() { addLanguages(); }

    void measurementWindowFits()
    {
        QFETCH(QString, language);
        useLanguage(language);
        MainWindow window;
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(clientArea());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), clientArea());
        QVERIFY2(window.minimumSizeHint().width() <= clientArea().width() &&
                     window.minimumSizeHint().height() <= clientArea().height(),
                 qPrintable(sizeText(window.minimumSizeHint())));

        MdiChild *child = window.measurementArea().activeWindow();
        QMdiArea *mdi = area(window);
        const auto buttons = {"pushButton_standard", "pushButton_sample", "pushButton_sample"};
        for (const char *mode : buttons) {
            QCoreApplication::processEvents();
            const QSize needed = child->layout()->totalMinimumSize();
            QVERIFY2(child->width() >= needed.width() && child->height() >= needed.height(),
                     qPrintable(sizeText(child->size()) + " < " + sizeText(needed)));
            QVERIFY(!mdi->horizontalScrollBar()->isVisible());
            QVERIFY(!mdi->verticalScrollBar()->isVisible());
            const QStringList clipped = clippedTexts(child);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
            auto *statistics = child->findChild<QTableView *>("statisticsTable");
            QStringList cells = clippedCells(statistics, 0);
            for (const char *name : {"tableWidget", "tableWidget_3"}) {
                auto *readings = child->findChild<QTableView *>(name);
                if (readings->isVisibleTo(child))
                    cells += clippedCells(readings);
            }
            QVERIFY2(cells.isEmpty(), qPrintable(cells.join('\n')));
            child->findChild<QPushButton *>(mode)->click();
        }
    }

    // Every dialog and box the program shows fits the screen with its frame, texts whole.
    void dialogsFit_data() { addLanguages(); }

    void dialogsFit()
    {
        QFETCH(QString, language);
        useLanguage(language);
        MainWindow window;
        window.show();
        MdiChild *child = window.measurementArea().activeWindow();

        ProgramDialogs program(window);
        // The About box, and the failure box of a measurement while no port is open.
        ScriptedPrompts prompts;
        QMenu *help = window.menuBar()->actions().last()->menu();
        help->actions().first()->trigger();
        child->pressMeasure();
        QCOMPARE(prompts.messages.size(), 2);
        const std::unique_ptr<QMessageBox> about =
            InteractivePrompts::buildMessageBox(prompts.messages.at(0));
        const std::unique_ptr<QMessageBox> warning =
            InteractivePrompts::buildMessageBox(prompts.messages.at(1));
        const std::unique_ptr<QFileDialog> files = InteractivePrompts::buildFileDialog(
            FileRequest{FileRequest::Save, &window, QStringLiteral("Save"), QString(), QString()});
        files->setOption(QFileDialog::DontUseNativeDialog);

        const QList<QWidget *> dialogs{program.parameters,  program.standardisation.dialog,
                                       &program.reportInfo, &program.history,
                                       about.get(),         warning.get(),
                                       files.get()};
        for (QWidget *dialog : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QString name = uiwalk::describe(dialog);
            QVERIFY2(dialog->width() <= clientArea().width() &&
                         dialog->height() <= clientArea().height(),
                     qPrintable(name + " is " + sizeText(dialog->size())));
            const QStringList clipped = clippedTexts(dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(name + ":\n" + clipped.join('\n')));
            dialog->close();
        }
    }

    // An assistive technology has a name for every control, in the language of the interface.
    void everyControlHasAName_data() { addLanguages(); }

    void everyControlHasAName()
    {
        QFETCH(QString, language);
        useLanguage(language);
        MainWindow window;
        window.show();
        MdiChild *child = window.measurementArea().activeWindow();
        child->findChild<QPushButton *>("pushButton_sample")->click();
        QVERIFY(child->findChild<QTableView *>("tableWidget_3")->isVisibleTo(&window));

        ProgramDialogs program(window);
        const QList<QWidget *> roots{&window, program.parameters, program.standardisation.dialog,
                                     &program.reportInfo, &program.history};
        for (QWidget *root : roots) {
            const QStringList unnamed = uiwalk::unnamedControls(root);
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        }
        program.parameters->close();
        program.standardisation.dialog->close();
    }

    // The port selector is labelled: the label names it for an assistive technology and its
    // mnemonic moves the focus to it.
    void portSelectorIsLabelled_data() { addLanguages(); }

    void portSelectorIsLabelled()
    {
        QFETCH(QString, language);
        useLanguage(language);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MdiChild *child = window.measurementArea().activeWindow();
        auto *selector = child->findChild<QComboBox *>("comboBox");
        QLabel *label = nullptr;
        for (QLabel *candidate : child->findChildren<QLabel *>()) {
            if (candidate->buddy() == selector)
                label = candidate;
        }
        QVERIFY(label);
        QVERIFY(label->isVisibleTo(&window));
        QVERIFY(!QKeySequence::mnemonic(label->text()).isEmpty());

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(selector);
        const auto relations = accessible->relations(QAccessible::Label);
        QVERIFY(std::any_of(relations.cbegin(), relations.cend(), [label](const auto &relation) {
            return relation.first->object() == label;
        }));

        child->findChild<QPushButton *>("pushButton_2")->setFocus();
        QTest::keySequence(&window, QKeySequence::mnemonic(label->text()));
        QTRY_COMPARE(QApplication::focusWidget(), selector);
    }

    // Alt opens every menu by a letter of its own; in English every entry has its letter too.
    // The Chinese entries keep their established texts, whose marks sit on the first character.
    void menuMnemonicsAreUnique_data() { addLanguages(); }

    void menuMnemonicsAreUnique()
    {
        QFETCH(QString, language);
        useLanguage(language);
        MainWindow window;
        window.show();
        const bool english = language == uilanguage::English;
        QStringList bar;
        QList<QMenu *> menus;
        for (QAction *action : window.menuBar()->actions()) {
            if (!action->isSeparator()) {
                bar << action->text();
                menus << action->menu();
            }
        }
        QList<QStringList> entries{bar};
        while (!menus.isEmpty()) {
            QStringList texts;
            for (QAction *action : showMenu(menus.takeFirst())) {
                const QString text = action->text();
                // The open windows and the recent files take their numbers as letters; the
                // languages are named as each writes itself, without one.
                const bool numbered = text.size() > 1 && text.at(0) == '&' && text.at(1).isDigit();
                if (action->isSeparator() || !action->isVisible() || numbered ||
                    text == QString::fromUtf8("中文") || text == "English")
                    continue;
                texts << text;
                if (action->menu())
                    menus << action->menu();
            }
            entries << texts;
        }
        for (const QStringList &texts : std::as_const(entries)) {
            QStringList letters;
            for (const QString &text : texts) {
                const QString letter = QKeySequence::mnemonic(text).toString();
                if (letter.isEmpty()) {
                    QVERIFY2(!english, qPrintable(text + " has no mnemonic"));
                    continue;
                }
                QVERIFY2(!letters.contains(letter),
                         qPrintable(letter + " twice in " + texts.join(' ')));
                QVERIFY2(!english || !uiwalk::hasCjk(letter), qPrintable(text));
                letters << letter;
            }
        }
    }
};

QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"

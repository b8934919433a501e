#include "exchange/documentcontroller.h"

#include "common/prompts.h"
#include "exchange/documentreadings.h"
#include "exchange/documentstream.h"
#include "exchange/recentfiles.h"
#include "exchange/wholefilewriter.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

namespace {

const int MessageTimeout = 2000;

// Shared by every window of the process and never lowered, so no two new documents of one
// run share a name.
int documentCounter = 1;

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Windows are found by the canonical path of their file, so a document keeps that form.
QString documentPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool isWorkbook(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace

DocumentController::DocumentController(MeasurementArea &windows, QStatusBar *statusBar,
                                       QObject *parent)
    : QObject(parent), windows(windows), statusBar(statusBar), recent(new RecentFiles(this))
{
    actionNew =
        new QAction(QIcon::fromTheme("document-new", QIcon(":/images/new.png")), tr("&新建"), this);
    actionNew->setShortcuts(QKeySequence::New);
    actionNew->setStatusTip(tr("新建一个文档"));
    connect(actionNew, &QAction::triggered, this, &DocumentController::newDocument);

    actionOpen = new QAction(QIcon::fromTheme("document-open", QIcon(":/images/open.png")),
                             tr("&打开..."), this);
    actionOpen->setShortcuts(QKeySequence::Open);
    actionOpen->setStatusTip(tr("打开已有的文档"));
    connect(actionOpen, &QAction::triggered, this, [this] {
        const QString path = Prompts::current().fileName(FileRequest{
            FileRequest::Open, this->windows.dialogParent(), QString(), QString(), QString()});
        if (!path.isEmpty())
            openPath(path);
    });

    actionSave = new QAction(QIcon::fromTheme("document-save", QIcon(":/images/save.png")),
                             tr("&保存"), this);
    actionSave->setShortcuts(QKeySequence::Save);
    actionSave->setStatusTip(tr("将文档保存到磁盘"));
    connect(actionSave, &QAction::triggered, this, [this] {
        if (MdiChild *window = this->windows.activeWindow())
            save(window);
    });

    actionSaveAs = new QAction(QIcon::fromTheme("document-save-as"), tr("&另存为..."), this);
    actionSaveAs->setShortcuts(QKeySequence::SaveAs);
    actionSaveAs->setStatusTip(tr("以新的名称保存文档"));
    connect(actionSaveAs, &QAction::triggered, this, [this] {
        if (MdiChild *window = this->windows.activeWindow())
            saveAs(window);
    });

    connect(recent, &RecentFiles::chosen, this, &DocumentController::openPath);
    connect(&windows, &MeasurementArea::activeWindowChanged, this,
            &DocumentController::updateActions);
    updateActions();
}

void DocumentController::updateActions()
{
    const bool has = windows.activeWindow() != nullptr;
    actionSave->setEnabled(has);
    actionSaveAs->setEnabled(has);
}

MdiChild *DocumentController::newDocument()
{
    MdiChild *window = windows.addWindow(true);
    window->session().setFile(tr("%1.txt").arg(documentCounter), true);
    ++documentCounter;
    return window;
}

bool DocumentController::openPath(const QString &path)
{
    if (MdiChild *existing = windows.windowOfFile(path)) {
        windows.activate(existing);
        return true;
    }
    if (isWorkbook(path)) {
        emit workbookChosen(path);
        return true;
    }
    MdiChild *window = windows.addWindow(false);
    if (!load(window, path)) {
        // A file that did not open is not offered again as a recent one.
        windows.closeWindow(window);
        return false;
    }
    recent->remember(path);
    statusBar->showMessage(tr("文件已打开"), MessageTimeout);
    return true;
}

bool DocumentController::save(MdiChild *window)
{
    const bool saved = window->session().isUntitled() ? storeUnderChosenName(window)
                                                      : store(window, window->session().filePath());
    if (saved)
        statusBar->showMessage(tr("文件已保存"), MessageTimeout);
    return saved;
}

// Only a name the user gives with "另存为..." goes to the recent files.
bool DocumentController::saveAs(MdiChild *window)
{
    if (!storeUnderChosenName(window))
        return false;
    statusBar->showMessage(tr("文件已保存"), MessageTimeout);
    recent->remember(window->session().filePath());
    return true;
}

bool DocumentController::storeUnderChosenName(MdiChild *window)
{
    const QString path = Prompts::current().fileName(FileRequest{
        FileRequest::Save, window, tr("另存为"), window->session().filePath(), QString()});
    return !path.isEmpty() && store(window, path);
}

bool DocumentController::store(MdiChild *window, const QString &path)
{
    const MeasurementSession &session = window->session();
    const ReadingsDocumentSource source(session.readings().state(),
                                        session.readings().instrument());
    // Written beside the old file and put in its place only when whole: a failed save leaves
    // the old file as it was, and a document that could not be read back is not written at all.
    WholeFileWriter file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        failure = file.errorString();
    } else {
        const WaitCursor wait;
        const DocumentWriteResult written = writeDocument(file, source);
        if (!written.ok())
            failure = written.error;
        else if (!file.commit())
            failure = file.errorString();
    }
    if (!failure.isEmpty()) {
        Prompts::warning(window, tr("保存失败"),
                         tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), failure));
        return false;
    }
    window->session().setFile(documentPath(path), false);
    return true;
}

bool DocumentController::load(MdiChild *window, const QString &path)
{
    QFile file(path);
    QString failure;
    ReadingsDocumentSink readings;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        failure = file.errorString();
    } else {
        const WaitCursor wait;
        // Decoded and checked completely before anything is applied: a faulty file changes
        // nothing.
        failure = readDocument(file, readings).error;
    }
    if (!failure.isEmpty()) {
        Prompts::warning(window, tr("打开失败"),
                         tr("无法读取文件 %1。\n%2").arg(QDir::toNativeSeparators(path), failure));
        return false;
    }
    // The file first: what the readings are replaced with is known to come from it.
    MeasurementSession &session = window->session();
    session.setFile(documentPath(path), false);
    session.setInstrument(readings.instrument());
    session.restore(readings.takeReadings());
    return true;
}

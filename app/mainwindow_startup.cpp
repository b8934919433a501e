#include "app/mainwindow.h"

#include "app/prompts.h"

#include <QFileInfo>

namespace {

// Stands in for the user at the import's file dialog with the workbook named on the command
// line; every other box and dialog goes to the prompts that were in use.
class ChosenWorkbook : public Prompts
{
public:
    explicit ChosenWorkbook(const QString &path) : path(path), previous(Prompts::current())
    {
        Prompts::install(this);
    }
    ~ChosenWorkbook() override { Prompts::install(&previous); }
    ChosenWorkbook(const ChosenWorkbook &) = delete;
    ChosenWorkbook &operator=(const ChosenWorkbook &) = delete;

    QMessageBox::StandardButton message(const MessageRequest &request) override
    {
        return previous.message(request);
    }
    QString fileName(const FileRequest &request) override
    {
        if (request.kind != FileRequest::Open || answered)
            return previous.fileName(request);
        answered = true;
        return path;
    }

private:
    const QString path;
    Prompts &previous;
    bool answered = false;
};

} // namespace

void MainWindow::openAtStart(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        openPath(path);
        return;
    }
    // The import is the one a window's "打开" button runs, so that its checks, questions and
    // messages apply unchanged.
    const ChosenWorkbook chosen(path);
    importExcelWithQXlsx(nullptr);
}

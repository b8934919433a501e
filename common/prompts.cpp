/*
 * Turns a described message, file or print request into a modal Qt dialog and returns the user's
 * answer. The static helpers fill in a request and hand it to Prompts::current(), which is either
 * the object set with install or a built-in InteractivePrompts. That one pointer is shared by the
 * whole process, so installing another object redirects later prompts everywhere.
 */
#include "common/prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPushButton>

namespace {
// Not owned: whoever installs a Prompts must install nullptr or another one before destroying it,
// or current() would return a dangling reference.
Prompts *installed = nullptr;
}

Prompts &Prompts::current()
{
    // Created on the first call and kept, so the reference stays valid until the program ends.
    static InteractivePrompts interactive;
    return installed ? *installed : interactive;
}

void Prompts::install(Prompts *prompts)
{
    installed = prompts;
}

namespace {

QMessageBox::StandardButton notice(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                   const QString &text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    MessageRequest request;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    return Prompts::current().message(request);
}

} // namespace

QMessageBox::StandardButton Prompts::warning(QWidget *parent, const QString &title,
                                             const QString &text)
{
    return notice(QMessageBox::Warning, parent, title, text);
}

QMessageBox::StandardButton Prompts::information(QWidget *parent, const QString &title,
                                                 const QString &text)
{
    return notice(QMessageBox::Information, parent, title, text);
}

QMessageBox::StandardButton Prompts::question(QWidget *parent, const QString &title,
                                              const QString &text)
{
    return notice(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
}

bool Prompts::printDialog(const PrintRequest &)
{
    return false;
}

std::unique_ptr<QMessageBox> InteractivePrompts::buildMessageBox(const MessageRequest &request)
{
    // An about request uses only the title, text and parent; its icon, buttons, text format and
    // button texts are passed over.
    if (request.about) {
        // As QMessageBox::about builds it: the application's icon and one OK button.
        auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, request.title, request.text,
                                                 QMessageBox::Ok, request.parent);
        const QIcon icon = box->windowIcon();
        box->setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));
        return box;
    }
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text,
                                             request.buttons, request.parent);
    box->setTextFormat(request.textFormat);
    // NoButton means the request made no choice, so QMessageBox picks its own default.
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(request.escapeButton);
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it) {
        // button() gives null for a button the box does not have, so a text for it is skipped.
        if (QAbstractButton *button = box->button(it.key()))
            button->setText(it.value());
    }
    return box;
}

std::unique_ptr<QFileDialog> InteractivePrompts::buildFileDialog(const FileRequest &request)
{
    // As QFileDialog::getOpenFileName and getSaveFileName build theirs: a file name in the
    // directory is offered as the selection.
    auto dialog = std::make_unique<QFileDialog>(request.parent, request.caption, request.directory,
                                                request.filter);
    if (request.kind == FileRequest::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QMessageBox::StandardButton InteractivePrompts::message(const MessageRequest &request)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(request);
    // The box holds standard buttons only, so the value from exec is one of them.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QString InteractivePrompts::fileName(const FileRequest &request)
{
    const std::unique_ptr<QFileDialog> dialog = buildFileDialog(request);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

bool InteractivePrompts::printDialog(const PrintRequest &request)
{
    QPrintDialog dialog(request.printer, request.parent);
    // Page numbers count from 1, so a 5-page document offers 1 to 5.
    dialog.setMinMax(1, request.pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    return dialog.exec() == QDialog::Accepted;
}

QString Prompts::savePath(const FileRequest &request, const QString &suffix)
{
    QString path = current().fileName(request);
    // With suffix .pdf, an empty path (cancelled) and Report.PDF are returned as they are;
    // report.txt goes on and becomes report.txt.pdf.
    if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    path += suffix;
    if (!QFileInfo::exists(path))
        return path;
    MessageRequest replace;
    replace.icon = QMessageBox::Question;
    replace.parent = request.parent;
    replace.title = request.caption;
    replace.text = tr("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path));
    replace.buttons = QMessageBox::Yes | QMessageBox::No;
    // Enter and Escape both answer No, so replacing the file takes a deliberate Yes.
    replace.defaultButton = QMessageBox::No;
    replace.escapeButton = QMessageBox::No;
    // No returns the same empty path as a cancelled dialog, so callers need to test for one case
    // only.
    return current().message(replace) == QMessageBox::Yes ? path : QString();
}

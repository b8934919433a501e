/*
 * Sends the program's message boxes and file dialogs through one replaceable Prompts object. The
 * static helpers pack their arguments into a MessageRequest and hand it to whatever current()
 * returns: the installed object, or else InteractivePrompts, which shows real Qt dialogs and waits
 * for the answer.
 */
#include "app/prompts.h"

#include <QFileDialog>
#include <QPushButton>

namespace {
// Null means the interactive prompts. Not owned: an installed object must outlive its use here.
Prompts *installed = nullptr;
}

// Looked up anew for each request, so an install() takes effect from the next prompt on.
Prompts &Prompts::current()
{
    static InteractivePrompts interactive;
    return installed ? *installed : interactive;
}

// Passing null goes back to the interactive prompts. The object replaced is not deleted.
void Prompts::install(Prompts *prompts)
{
    installed = prompts;
}

namespace {

// Fields not set here, such as the default button and the button texts, keep the defaults of
// MessageRequest.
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

QMessageBox::StandardButton InteractivePrompts::message(const MessageRequest &request)
{
    if (request.about) {
        QMessageBox::about(request.parent, request.title, request.text);
        // QMessageBox::about() returns nothing, so its single button is reported as pressed.
        return QMessageBox::Ok;
    }
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    box.setTextFormat(request.textFormat);
    // NoButton leaves the choice to QMessageBox, here and for the escape button.
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(request.escapeButton);
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it) {
        // button() gives null for a button the box does not have; a text for such a button is
        // skipped.
        if (QAbstractButton *button = box.button(it.key()))
            button->setText(it.value());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Returns an empty string when the user cancels. Any kind other than Save asks for an existing
// file.
QString InteractivePrompts::fileName(const FileRequest &request)
{
    if (request.kind == FileRequest::Save)
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory,
                                            request.filter);
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
                                        request.filter);
}

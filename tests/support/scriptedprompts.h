#pragma once

#include "common/prompts.h"

#include <QList>
#include <functional>

// Answers message boxes and file dialogs from a script and keeps a record of every request.
// Installed for the lifetime of the object.
class ScriptedPrompts : public Prompts
{
public:
    using MessageAnswer = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
    using FileAnswer = std::function<QString(const FileRequest &)>;
    // Sets the printer up as a user would in the dialog; returns whether they printed.
    using PrintAnswer = std::function<bool(const PrintRequest &)>;

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void answer(QMessageBox::StandardButton button);
    void answer(MessageAnswer answer);
    void answerFile(const QString &path);
    void answerFile(FileAnswer answer);
    void answerPrint(PrintAnswer answer);

    QMessageBox::StandardButton message(const MessageRequest &request) override;
    QString fileName(const FileRequest &request) override;
    bool printDialog(const PrintRequest &request) override;

    QList<MessageRequest> messages;
    QList<FileRequest> files;
    QList<PrintRequest> prints;
    // When the script has run out a box gets its escape button (No, or Ok) and a file or
    // print dialog is cancelled.
    bool exhausted() const
    {
        return messageAnswers.isEmpty() && fileAnswers.isEmpty() && printAnswers.isEmpty();
    }

private:
    QList<MessageAnswer> messageAnswers;
    QList<FileAnswer> fileAnswers;
    QList<PrintAnswer> printAnswers;
};

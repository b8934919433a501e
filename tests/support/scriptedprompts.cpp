/*
 * Takes the place of the program's prompts from construction to destruction. Answers wait in three
 * separate queues, for messages, files and printing, each used up in the order it was filled. A
 * request is recorded before its answer is looked up, so unanswered ones are kept too.
 */
#include "scriptedprompts.h"

ScriptedPrompts::ScriptedPrompts()
{
    Prompts::install(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    Prompts::install(nullptr);
}

void ScriptedPrompts::answer(QMessageBox::StandardButton button)
{
    // A fixed button is wrapped as a function that ignores the request, so both overloads share
    // one queue.
    messageAnswers.append([button](const MessageRequest &) { return button; });
}

void ScriptedPrompts::answer(MessageAnswer answer)
{
    messageAnswers.append(std::move(answer));
}

void ScriptedPrompts::answerFile(const QString &path)
{
    fileAnswers.append([path](const FileRequest &) { return path; });
}

void ScriptedPrompts::answerFile(FileAnswer answer)
{
    fileAnswers.append(std::move(answer));
}

void ScriptedPrompts::answerPrint(PrintAnswer answer)
{
    printAnswers.append(std::move(answer));
}

QMessageBox::StandardButton ScriptedPrompts::message(const MessageRequest &request)
{
    messages.append(request);
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst()(request);
    // Without an answer the escape button comes first, then No if offered, then Ok.
    if (request.escapeButton != QMessageBox::NoButton)
        return request.escapeButton;
    if (request.buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return QMessageBox::Ok;
}

QString ScriptedPrompts::fileName(const FileRequest &request)
{
    files.append(request);
    if (!fileAnswers.isEmpty())
        return fileAnswers.takeFirst()(request);
    return {};
}

bool ScriptedPrompts::printDialog(const PrintRequest &request)
{
    prints.append(request);
    if (!printAnswers.isEmpty())
        return printAnswers.takeFirst()(request);
    return false;
}

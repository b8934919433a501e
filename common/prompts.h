#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QMessageBox>
#include <QString>

#include <memory>

class QFileDialog;
class QPrinter;
class QWidget;

// Every modal message box and file dialog of the program is described by one of these
// and shown through Prompts, so that tests can answer them without a user.
struct MessageRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // NoButton leaves the choice of the escape button to QMessageBox.
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
    bool about = false;
};

struct FileRequest
{
    enum Kind { Open, Save };
    Kind kind = Open;
    QWidget *parent = nullptr;
    QString caption;
    QString directory;
    QString filter;
};

// The print dialog for a document of pageCount pages: it sets the printer up, the pages to print
// among them included.
struct PrintRequest
{
    QWidget *parent = nullptr;
    QPrinter *printer = nullptr;
    int pageCount = 0;
};

class Prompts
{
    Q_DECLARE_TR_FUNCTIONS(Prompts)

public:
    virtual ~Prompts() = default;

    // Returns the standard button that closed the box.
    virtual QMessageBox::StandardButton message(const MessageRequest &request) = 0;
    // Returns the chosen path, or an empty string when the dialog was cancelled.
    virtual QString fileName(const FileRequest &request) = 0;
    // Returns false when the dialog was cancelled. Prompts made before there was printing
    // cancel it.
    virtual bool printDialog(const PrintRequest &request);

    static Prompts &current();
    // Replaces the prompts in use; nullptr restores the interactive ones.
    static void install(Prompts *prompts);

    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title,
                                               const QString &text);
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title,
                                                   const QString &text);
    // A question with the buttons Yes and No.
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title,
                                                const QString &text);
    // The file a save dialog gives, suffix (".pdf", ".xlsx") added when its name lacks it;
    // empty when the user cancelled. The dialog asked about replacing the name it gave, not
    // the one with the suffix added, so that one is asked about here, in a box titled like the
    // dialog.
    static QString savePath(const FileRequest &request, const QString &suffix);
};

class InteractivePrompts : public Prompts
{
public:
    QMessageBox::StandardButton message(const MessageRequest &request) override;
    QString fileName(const FileRequest &request) override;
    bool printDialog(const PrintRequest &request) override;

    // The box and the dialog shown for a request, built and not yet shown: a test reads them
    // as the user would see them.
    static std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest &request);
    static std::unique_ptr<QFileDialog> buildFileDialog(const FileRequest &request);
};

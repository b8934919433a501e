#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

// What the inspector says about a report, beside what the window's readings say.
struct ReportInfo
{
    QString operatorName;
    QString sample;
    QString batch;
    QString testMethod;
    QString notes;
};

// The dialog "报告信息". The operator and the test method are remembered in the per-user
// settings for the next report; the other fields start empty every time.
class ReportInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportInfoDialog(QWidget *parent = nullptr);

    ReportInfo info() const;
    // Stores the operator and the test method for the next report.
    void remember() const;
    // The operator the last report named.
    static QString rememberedOperator();

    static QString defaultTestMethod() { return QStringLiteral("ISO 2813"); }

private:
    QLineEdit *operatorEdit;
    QLineEdit *sampleEdit;
    QLineEdit *batchEdit;
    QLineEdit *methodEdit;
    QPlainTextEdit *notesEdit;
};

// Shows the dialog; nothing when the user cancels it.
std::optional<ReportInfo> askReportInfo(QWidget *parent);

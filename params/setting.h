#pragma once

#include <QDialog>

namespace Ui {
class setting;
}

class setting : public QDialog
{
    Q_OBJECT

public:
    explicit setting(QWidget *parent);
    ~setting() override;

    // The largest tolerance the entry accepts, in tenths of a gloss unit.
    static constexpr int MaximumTolerance = 100;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::setting *form;
};

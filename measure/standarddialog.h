#pragma once

class QDialog;
class QPushButton;
class QWidget;

struct StandardisationDialog
{
    QDialog *dialog;
    QPushButton *startButton;
};

// Builds the modal standardisation dialog with its "开始定标" button, not yet shown. The
// dialog deletes itself when it is closed.
StandardisationDialog buildStandardisationDialog(QWidget *parent);

#pragma once

#include "products/product.h"

#include "measure/reading.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class MdiChild;
class MeasurementSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A measurement window's product: "产品", in the window's top bar, chooses what its samples are
// judged by ("无": the tolerance, as ever). While there is one, the panel below the mode
// buttons shows its version and rule, "试样编号" takes the next specimen's number, typed or
// scanned, "撤销上次读数" takes the open specimen's last reading back, and a hint says when
// ISO 2813 advises another geometry; with "无" the panel is hidden. The product stays while the
// window holds sample readings, so that one check keeps one product version.
class ProductPanel : public QWidget
{
    Q_OBJECT

public:
    // Places the selector in the window's top bar and the panel below its mode buttons.
    explicit ProductPanel(MdiChild &window);

    // The products to choose from, in the order shown; note says why they are the station's
    // last copy of the server's library (empty: they are the library itself).
    void showChoices(const QList<Product> &products, const QString &note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followSession();
    void choose(int index);
    // The selector shows the session's product, the library's entry or one of its own.
    void showPlan();
    void scheduleRefresh();
    void refresh();
    void commitNumber();

    MeasurementSession &session;
    QList<Product> choices;
    QString libraryNote;
    QComboBox *productBox;
    QLabel *noteLabel;
    QWidget *numberBar;
    QLabel *planLabel;
    QLineEdit *numberEdit;
    QCheckBox *countBox;
    QPushButton *undoButton;
    QLabel *hintLabel;
    // The index of the entry for a plan the choices do not hold; -1 while there is none.
    int ownEntry = -1;
    // The reading filed last, whose gloss the geometry hint is about.
    std::optional<std::pair<ReadingTable, int>> lastFiled;
    bool showing = false;
    bool refreshQueued = false;
};

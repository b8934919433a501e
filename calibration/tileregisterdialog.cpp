/*
 * Lists the registered check tiles in a table and lets the user add, edit or remove one. showTiles
 * reads the register into shown and draws row i from shown[i], so a table row doubles as an index
 * into that list. Adding and editing both fill a TileForm and let TileRules::accept turn it into a
 * tile or a refusal before the log is touched; removal asks first. A change that reaches the log
 * is followed by showTiles, so the table keeps to what the register holds.
 */
#include "calibration/tileregisterdialog.h"

#include "calibration/calibrationlog.h"
#include "calibration/checktiles.h"
#include "common/namedwidgets.h"
#include "common/prompts.h"
#include "measure/records.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order fixes where each value stands: the header labels and the texts array in showTiles list
// their entries in this same order, and ColumnCount must stay last to count them.
enum Column {
    SerialColumn,
    AngleColumn,
    CertifiedColumn,
    CertificateColumn,
    ExpiryColumn,
    AllowedColumn,
    StateColumn,
    ColumnCount
};

} // namespace

// log is kept as a reference and must outlive the dialog. The register is read at the end, so a
// failed read puts up its warning before the dialog itself is shown.
TileRegisterDialog::TileRegisterDialog(CalibrationLog &log, int certificateWarningDays,
                                       QWidget *parent)
    : QDialog(parent), log(log), warningDays(certificateWarningDays), table(new QTableWidget(this)),
      serialEdit(namedField(this, "serialEdit")), angleBox(new QComboBox(this)),
      certifiedEdit(namedField(this, "certifiedEdit")),
      certificateEdit(namedField(this, "certificateEdit")), expiryEdit(new QDateEdit(this)),
      allowedEdit(namedField(this, "allowedEdit", TileForm().allowed))
{
    setObjectName(QStringLiteral("TileRegisterDialog"));
    setWindowTitle(tr("校验板"));

    table->setObjectName(QStringLiteral("tileTable"));
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({tr("序列号"), tr("角度"), tr("认证值 (GU)"), tr("证书编号"),
                                      tr("有效期至"), tr("允许偏差 (GU)"), tr("证书状态")});
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Handled once the edit is over: the row is shown again from the register, which replaces
    // the item that is changing.
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Row, column and text are copied because showTiles deletes the item when it refills the
        // table. With the dialog as context, a call still queued when it is destroyed is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, row = item->row(), column = item->column(), text = item->text()] {
                editTile(row, column, text);
            },
            Qt::QueuedConnection);
    });
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // A register holds a few tiles: every column as wide as its text, the state taking the rest.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);

    angleBox->setObjectName(QStringLiteral("angleBox"));
    for (int angle : geometryAngles())
        angleBox->addItem(QStringLiteral("%1°").arg(angle), angle);
    // Items were added in the order of geometryAngles, so a position in that list is also the
    // index in the box; a default missing from it would give -1, no selection.
    angleBox->setCurrentIndex(geometryAngles().indexOf(TileForm().angle));
    expiryEdit->setObjectName(QStringLiteral("expiryEdit"));
    expiryEdit->setCalendarPopup(true);
    expiryEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    expiryEdit->setDate(QDate::currentDate().addYears(1));

    auto *form = new QFormLayout;
    form->addRow(tr("序列号"), serialEdit);
    form->addRow(tr("角度"), angleBox);
    form->addRow(tr("认证值 (GU)"), certifiedEdit);
    form->addRow(tr("证书编号"), certificateEdit);
    form->addRow(tr("有效期至"), expiryEdit);
    form->addRow(tr("允许偏差 (GU)"), allowedEdit);

    QPushButton *add = namedButton(this, "addButton", tr("添加"));
    QPushButton *remove = namedButton(this, "removeButton", tr("删除"));
    connect(add, &QPushButton::clicked, this, &TileRegisterDialog::addTile);
    connect(remove, &QPushButton::clicked, this, &TileRegisterDialog::removeTile);
    auto *edits = new QHBoxLayout;
    edits->addWidget(add);
    edits->addWidget(remove);
    edits->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addLayout(form);
    layout->addLayout(edits);
    layout->addWidget(buttons);
    resize(720, 480);
    showTiles();
}

void TileRegisterDialog::showTiles()
{
    QString error;
    shown = log.tiles(&error);
    if (!error.isEmpty())
        Prompts::warning(this, tr("校验板"), tr("无法读取校验板登记：%1").arg(error));
    const QDate today = QDate::currentDate();
    // Without this each setItem would emit itemChanged, queue editTile for a cell nobody edited,
    // and that would call showTiles again, without end.
    const QSignalBlocker quiet(table);
    table->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const CheckTile &tile = shown.at(row);
        const QString texts[] = {tile.serial,
                                 QStringLiteral("%1°").arg(tile.angle),
                                 TileRules::glossText(tile.certified),
                                 tile.certificate,
                                 tile.expiry.toString(Qt::ISODate),
                                 TileRules::glossText(tile.allowed),
                                 TileRules::certificateText(
                                     TileRules::certificateState(tile.expiry, today, warningDays))};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // What names the tile and what it was certified at make another tile.
            if (column != CertificateColumn && column != ExpiryColumn && column != AllowedColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, item);
        }
    }
}

void TileRegisterDialog::addTile()
{
    TileForm form;
    form.serial = serialEdit->text();
    form.angle = angleBox->currentData().toInt();
    form.certified = certifiedEdit->text();
    form.certificate = certificateEdit->text();
    form.expiry = expiryEdit->date();
    form.allowed = allowedEdit->text();
    // A tile is identified by serial and angle together: with S1 listed at one angle, " S1 " typed
    // for that angle counts as registered, while S1 at another angle does not.
    const bool registered = std::any_of(shown.cbegin(), shown.cend(), [&](const CheckTile &tile) {
        return tile.serial == form.serial.trimmed() && tile.angle == form.angle;
    });
    QString refusal;
    const std::optional<CheckTile> tile =
        TileRules::accept(form, QDate::currentDate(), registered, &refusal);
    // Returning here, as on a failed write below, leaves the fields as typed, so the entry can be
    // corrected.
    if (!tile) {
        Prompts::warning(this, tr("校验板"), refusal);
        return;
    }
    QString error;
    if (!log.addTile(*tile, QDateTime::currentMSecsSinceEpoch(), &error)) {
        Prompts::warning(this, tr("校验板"), tr("无法登记校验板：%1").arg(error));
        return;
    }
    // Angle, expiry and allowed deviation keep their values for the next tile.
    serialEdit->clear();
    certifiedEdit->clear();
    certificateEdit->clear();
    showTiles();
}

void TileRegisterDialog::editTile(int row, int column, const QString &text)
{
    // The call was queued, so the list may have been read again and become shorter since the edit.
    if (row < 0 || row >= shown.size())
        return;
    const CheckTile &tile = shown.at(row);
    TileForm form;
    form.serial = tile.serial;
    form.angle = tile.angle;
    form.certified = TileRules::glossText(tile.certified);
    form.certificate = column == CertificateColumn ? text : tile.certificate;
    // Text that is no valid ISO date, such as 2026-13-01, becomes an invalid QDate, and accept
    // then decides on it.
    form.expiry =
        column == ExpiryColumn ? QDate::fromString(text.trimmed(), Qt::ISODate) : tile.expiry;
    form.allowed = column == AllowedColumn ? text : TileRules::glossText(tile.allowed);
    QString refusal;
    // false because the tile is in the register already and must not count as a duplicate of
    // itself.
    const std::optional<CheckTile> edited =
        TileRules::accept(form, QDate::currentDate(), false, &refusal);
    QString error;
    if (!edited)
        Prompts::warning(this, tr("校验板"), refusal);
    else if (!log.updateTile(*edited, &error))
        Prompts::warning(this, tr("校验板"), tr("无法修改校验板：%1").arg(error));
    // Runs after a refusal or a failed update too, which puts the stored text back in the cell.
    showTiles();
}

void TileRegisterDialog::removeTile()
{
    const int row = table->currentRow();
    if (row < 0 || row >= shown.size())
        return;
    // Copied, since the open question runs an event loop in which a queued edit can replace shown
    // and leave a reference dangling.
    const CheckTile tile = shown.at(row);
    if (Prompts::question(
            this, tr("校验板"),
            tr("删除校验板 %1（%2°）？其校验记录仍保留。").arg(tile.serial).arg(tile.angle)) !=
        QMessageBox::Yes)
        return;
    QString error;
    if (!log.removeTile(tile.serial, tile.angle, &error))
        Prompts::warning(this, tr("校验板"), tr("无法删除校验板：%1").arg(error));
    showTiles();
}

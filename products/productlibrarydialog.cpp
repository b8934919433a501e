/*
 * Shows the library's products in a table over an editing form, and turns the buttons into changes
 * to that library. The form's text goes through ProductRules, and the resulting products go to
 * commit(), which saves them in the local file or, once offerServer() has been called, on the
 * server. Either way the list is then read again from the local file, so a server reply must be
 * copied there before the list is refreshed. Choosing a row fills the form, and the member all
 * keeps retired products too, for the check of names.
 */
#include "products/productlibrarydialog.h"

#include "common/namedwidgets.h"
#include "common/prompts.h"
#include "measure/records.h"
#include "products/productlibrary.h"
#include "products/productlistmodel.h"
#include "products/productworkbook.h"
#include "products/serverproductlibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

ProductLibraryDialog::ProductLibraryDialog(ProductLibrary &library, QWidget *parent)
    : QDialog(parent), library(library), model(new ProductListModel(this)),
      table(new QTableView(this)), retiredBox(new QCheckBox(tr("显示已停用的产品"), this)),
      nameEdit(namedField(this, "nameEdit")), angleBox(new QComboBox(this)),
      targetBox(new QComboBox(this)), nominalEdit(namedField(this, "nominalEdit")),
      kindBox(new QComboBox(this)), belowEdit(namedField(this, "belowEdit")),
      aboveEdit(namedField(this, "aboveEdit")), warningEdit(namedField(this, "warningEdit")),
      readingsBox(new QSpinBox(this)), spreadEdit(namedField(this, "spreadEdit")),
      notesEdit(new QPlainTextEdit(this)), notice(new QLabel(this))
{
    setObjectName(QStringLiteral("ProductLibraryDialog"));
    setWindowTitle(tr("产品库"));

    table->setObjectName(QStringLiteral("productTable"));
    table->setAccessibleName(tr("产品"));
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // A library may hold thousands of products: no column is measured over its rows.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(ProductListModel::Rule, 220);
    // Covers moves by keyboard and by code as well as by mouse; showProducts() relies on it to
    // fill the form after it sets the current row.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ProductLibraryDialog::showChosen);
    // A click on the chosen row brings its saved values back into the form.
    connect(table, &QTableView::clicked, this, &ProductLibraryDialog::showChosen);
    retiredBox->setObjectName(QStringLiteral("retiredBox"));
    // Retired rows appearing or vanishing shift the row numbers, so the choice is carried over by
    // id and not by row.
    connect(retiredBox, &QCheckBox::toggled, this, [this] {
        const std::optional<Product> current = chosen();
        showProducts(current ? current->id : 0);
    });

    angleBox->setObjectName(QStringLiteral("angleBox"));
    for (int angle : geometryAngles())
        angleBox->addItem(QStringLiteral("%1°").arg(angle), angle);
    targetBox->setObjectName(QStringLiteral("targetBox"));
    targetBox->addItem(tr("标样读数"), int(TargetKind::Measured));
    targetBox->addItem(tr("标称值"), int(TargetKind::Nominal));
    kindBox->setObjectName(QStringLiteral("kindBox"));
    for (ToleranceKind kind : ProductRules::kinds())
        kindBox->addItem(ProductRules::kindText(kind), int(kind));
    // Connected after both boxes are filled, since adding the first item to an empty box changes
    // its index and would run followKind() early.
    connect(kindBox, &QComboBox::currentIndexChanged, this, &ProductLibraryDialog::followKind);
    connect(targetBox, &QComboBox::currentIndexChanged, this, &ProductLibraryDialog::followKind);
    readingsBox->setObjectName(QStringLiteral("readingsBox"));
    readingsBox->setRange(1, ProductRules::MaximumReadings);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    notesEdit->setMaximumHeight(60);

    auto *fields = new QFormLayout;
    fields->addRow(tr("名称"), nameEdit);
    fields->addRow(tr("角度"), angleBox);
    fields->addRow(tr("目标"), targetBox);
    fields->addRow(tr("标称值 (GU)"), nominalEdit);
    fields->addRow(tr("规则"), kindBox);
    // The unit is the rule's: a percent for "± %", else gloss units.
    fields->addRow(tr("容差 / 下限"), belowEdit);
    fields->addRow(tr("上侧容差 / 上限"), aboveEdit);
    fields->addRow(tr("警告带 (GU)"), warningEdit);
    fields->addRow(tr("每个试样的读数"), readingsBox);
    fields->addRow(tr("离散限 (GU)"), spreadEdit);
    fields->addRow(tr("备注"), notesEdit);

    QPushButton *add = namedButton(this, "addButton", tr("新建"));
    QPushButton *save = namedButton(this, "saveButton", tr("保存修改"));
    QPushButton *copy = namedButton(this, "copyButton", tr("复制"));
    QPushButton *retire = namedButton(this, "retireButton", tr("停用"));
    connect(add, &QPushButton::clicked, this, &ProductLibraryDialog::addProduct);
    connect(save, &QPushButton::clicked, this, &ProductLibraryDialog::saveProduct);
    connect(copy, &QPushButton::clicked, this, &ProductLibraryDialog::copyProduct);
    connect(retire, &QPushButton::clicked, this, &ProductLibraryDialog::retireProduct);
    auto *edits = new QHBoxLayout;
    for (QPushButton *each : {add, save, copy, retire})
        edits->addWidget(each);
    edits->addStretch();
    edits->addWidget(retiredBox);
    QPushButton *exporting = namedButton(this, "exportButton", tr("导出..."));
    QPushButton *importing = namedButton(this, "importButton", tr("导入..."));
    connect(exporting, &QPushButton::clicked, this, &ProductLibraryDialog::exportProducts);
    connect(importing, &QPushButton::clicked, this, &ProductLibraryDialog::importProducts);
    // Export is left out on purpose: it changes nothing in the library, so it stays usable while
    // the server is being asked or is away.
    changeButtons = {add, save, copy, retire, importing};
    notice->setObjectName(QStringLiteral("serverNotice"));
    notice->setWordWrap(true);
    notice->hide();
    auto *files = new QHBoxLayout;
    files->addWidget(exporting);
    files->addWidget(importing);
    files->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(table, 1);
    layout->addLayout(fields);
    layout->addLayout(edits);
    layout->addLayout(files);
    layout->addWidget(buttons);
    resize(820, 640);
    // The form is given its defaults first. Id 0 stands for a product not yet saved, so the list
    // then opens with no row asked for.
    showForm(ProductForm());
    showProducts(0);
}

// The number fields are handed over as typed, and ProductRules::accept() judges them. The combo
// boxes carry their values as item data, so the order or wording of their entries can change
// without touching this.
ProductForm ProductLibraryDialog::form() const
{
    ProductForm form;
    form.name = nameEdit->text();
    form.angle = angleBox->currentData().toInt();
    form.target = TargetKind(targetBox->currentData().toInt());
    form.nominal = nominalEdit->text();
    form.kind = ToleranceKind(kindBox->currentData().toInt());
    form.below = belowEdit->text();
    form.above = aboveEdit->text();
    form.warning = warningEdit->text();
    form.readingsPerSpecimen = readingsBox->value();
    form.spreadLimit = spreadEdit->text();
    form.notes = notesEdit->toPlainText();
    return form;
}

void ProductLibraryDialog::showForm(const ProductForm &form)
{
    nameEdit->setText(form.name);
    angleBox->setCurrentIndex(angleBox->findData(form.angle));
    targetBox->setCurrentIndex(targetBox->findData(int(form.target)));
    nominalEdit->setText(form.nominal);
    kindBox->setCurrentIndex(kindBox->findData(int(form.kind)));
    belowEdit->setText(form.below);
    aboveEdit->setText(form.above);
    warningEdit->setText(form.warning);
    readingsBox->setValue(form.readingsPerSpecimen);
    spreadEdit->setText(form.spreadLimit);
    notesEdit->setPlainText(form.notes);
    // A box emits no signal when its index stays the same, as can happen with the constructor's
    // first form, so the fields are enabled or disabled here in any case.
    followKind();
}

// Only the fields the rule and the target use take input.
void ProductLibraryDialog::followKind()
{
    // Maximum takes just the upper field, Asymmetric and Range take both, and the other kinds take
    // just the lower one. A disabled field keeps its text, and form() still reads it.
    const ToleranceKind kind = ToleranceKind(kindBox->currentData().toInt());
    nominalEdit->setEnabled(TargetKind(targetBox->currentData().toInt()) == TargetKind::Nominal);
    belowEdit->setEnabled(kind != ToleranceKind::Maximum);
    aboveEdit->setEnabled(kind == ToleranceKind::Asymmetric || kind == ToleranceKind::Maximum ||
                          kind == ToleranceKind::Range);
}

// Reads the library again and chooses the row of selectId. When that id is not listed, as after
// retiring a product with the box unchecked, no row is chosen and the form keeps what it showed.
void ProductLibraryDialog::showProducts(qint64 selectId)
{
    QString error;
    // Retired products are read whatever the box says, because takenNames() has to know their
    // names even while they are hidden; the box filters just the rows.
    all = library.products(true, &error);
    if (!error.isEmpty())
        Prompts::warning(this, tr("产品库"), tr("无法读取产品库：%1").arg(error));
    QList<Product> listed;
    for (const Product &product : std::as_const(all)) {
        if (retiredBox->isChecked() || !product.retired)
            listed << product;
    }
    model->setProducts(std::move(listed));
    // The model's reset has dropped the current row without a signal. Setting it again counts as a
    // change, which brings the saved values into the form through showChosen().
    const int row = model->rowOf(selectId);
    if (row >= 0)
        table->setCurrentIndex(model->index(row, 0));
}

std::optional<Product> ProductLibraryDialog::chosen() const
{
    // An invalid index has row -1, so having no current row ends in the same empty result as a row
    // past the end.
    const int row = table->currentIndex().row();
    if (row < 0 || row >= model->products().size())
        return std::nullopt;
    return model->products().at(row);
}

void ProductLibraryDialog::showChosen()
{
    if (const std::optional<Product> product = chosen())
        showForm(ProductForm::of(*product));
}

// Compares ids and not names, so a product can keep its own name when it is edited. With 0, the id
// of an unsaved product, the names of the saved ones all count as taken.
QStringList ProductLibraryDialog::takenNames(qint64 exceptId) const
{
    QStringList names;
    for (const Product &product : all) {
        if (product.id != exceptId)
            names << product.name;
    }
    return names;
}

std::optional<Product> ProductLibraryDialog::acceptedForm(qint64 exceptId)
{
    QString refusal;
    // The names come from the last listing, not from a fresh read of the file.
    std::optional<Product> product = ProductRules::accept(form(), takenNames(exceptId), &refusal);
    if (!product)
        Prompts::warning(this, tr("产品库"), refusal);
    return product;
}

void ProductLibraryDialog::addProduct()
{
    // A new product has no name of its own to leave out, hence 0.
    const std::optional<Product> product = acceptedForm(0);
    if (!product)
        return;
    commit({*product}, tr("无法保存产品：%1"),
           [this](const QList<Product> &saved) { showProducts(saved.constFirst().id); });
}

void ProductLibraryDialog::saveProduct()
{
    const std::optional<Product> current = chosen();
    if (!current)
        return;
    std::optional<Product> product = acceptedForm(current->id);
    if (!product)
        return;
    // The form holds none of these three. The id makes the save a next version instead of a new
    // product, and the version says which one the edit was made to: product 7 edited at version 3
    // goes in as 7 and 3 and comes back as version 4. Without the retired flag, editing a retired
    // product would put it back in use.
    product->id = current->id;
    product->version = current->version;
    product->retired = current->retired;
    commit({*product}, tr("无法保存产品：%1"),
           [this](const QList<Product> &saved) { showProducts(saved.constFirst().id); });
}

// The copy takes the first free name of "NAME 副本", "NAME 副本 2", ...
void ProductLibraryDialog::copyProduct()
{
    const std::optional<Product> current = chosen();
    if (!current)
        return;
    // Names are compared without regard to case. If "A 副本" and "a 副本 2" are both taken, the loop
    // tries 2, then 3, and settles on "A 副本 3".
    const QStringList taken = takenNames(0);
    QString name = tr("%1 副本").arg(current->name);
    for (int number = 2; taken.contains(name, Qt::CaseInsensitive); ++number)
        name = tr("%1 副本 %2").arg(current->name).arg(number);
    // Copies the product as listed, so edits typed into the form but not saved are not part of the
    // copy. Id 0 makes it a new product, and the copy of a retired product starts in use.
    Product copy = *current;
    copy.id = 0;
    copy.retired = false;
    copy.name = name;
    commit({copy}, tr("无法保存产品：%1"),
           [this](const QList<Product> &saved) { showProducts(saved.constFirst().id); });
}

void ProductLibraryDialog::retireProduct()
{
    const std::optional<Product> current = chosen();
    if (!current || current->retired)
        return;
    // Any answer but Yes leaves the product as it is.
    if (Prompts::question(this, tr("产品库"),
                          tr("停用产品“%1”？已用它判定的记录仍保留其规则。").arg(current->name)) !=
        QMessageBox::Yes)
        return;
    // Retiring is an ordinary save of the listed product with its flag set, so it adds a version.
    // Unsaved text in the form does not go with it.
    Product retired = *current;
    retired.retired = true;
    commit({retired}, tr("无法停用产品：%1"),
           [this](const QList<Product> &saved) { showProducts(saved.constFirst().id); });
}

void ProductLibraryDialog::exportProducts()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = this;
    request.caption = tr("导出产品库");
    request.directory = QDir::homePath();
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::savePath(request, QStringLiteral(".xlsx"));
    // An empty path means that no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    QString error;
    // Writes the rows the table lists: retired products are in the workbook just when the box is
    // checked.
    if (ProductWorkbook::write(model->products(), path, &error))
        Prompts::information(this, tr("产品库"),
                             tr("已将 %1 个产品导出到 %2。")
                                 .arg(model->products().size())
                                 .arg(QDir::toNativeSeparators(path)));
    else
        Prompts::warning(this, tr("产品库"), tr("无法导出产品库：%1").arg(error));
}

void ProductLibraryDialog::importProducts()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.parent = this;
    request.caption = tr("导入产品库");
    request.directory = QDir::homePath();
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;
    QString error;
    // Another program on the archive may have changed the library since it was listed; the
    // save checks the names again.
    const QList<Product> known = library.products(true, &error);
    std::optional<QList<Product>> products;
    // The workbook is read just when the library was. A failed library read leaves products empty,
    // so both failures end in the one warning below, with error holding the reason.
    if (error.isEmpty())
        products = ProductWorkbook::read(path, known, &error);
    // The %1 stays open here; the warning below or commit() puts the reason in.
    const QString failure = tr("无法导入产品库，未导入任何产品：%1");
    if (!products) {
        Prompts::warning(this, tr("产品库"), failure.arg(error));
        return;
    }
    // The path is captured by value because a server's reply can come after this function has
    // returned. An import has no single product to choose, so the list is shown with id 0.
    commit(*products, failure, [this, path](const QList<Product> &saved) {
        showProducts(0);
        // arg() fills the lowest-numbered marker first, so the count goes to %1 and the path to
        // %2, although %2 stands earlier in the sentence.
        Prompts::information(
            this, tr("产品库"),
            tr("已从 %2 导入 %1 个产品。").arg(saved.size()).arg(QDir::toNativeSeparators(path)));
    });
}

// Without a server the save and the continuation are both done before this returns. With one, they
// wait for the reply, so callers must put whatever follows a save into the continuation and not
// after the call. The continuation is skipped when the save fails.
void ProductLibraryDialog::commit(const QList<Product> &changes, const QString &failure,
                                  std::function<void(const QList<Product> &saved)> then)
{
    // One time for the whole batch, in milliseconds since the epoch.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    if (!server) {
        QString error;
        const std::optional<QList<Product>> saved = library.saveAll(changes, at, &error);
        if (saved)
            then(*saved);
        else
            Prompts::warning(this, tr("产品库"), failure.arg(error));
        return;
    }
    // Keeps a second change from being started from a list that this one is about to replace.
    allowChanges(false);
    server->save(changes, at, this,
                 [this, failure, then](const std::optional<QList<Product>> &saved,
                                       const QList<Product> &versions, const QString &error) {
                     // Comes before the test for failure, so that a refused save leaves the
                     // buttons usable for another try.
                     allowChanges(true);
                     if (!saved) {
                         Prompts::warning(this, tr("产品库"), failure.arg(error));
                         return;
                     }
                     // Must come before the continuation, which lists products from the local
                     // file: the other way round, the table would still show the state before the
                     // save.
                     takeServerCopy(versions);
                     then(*saved);
                 });
}

void ProductLibraryDialog::offerServer(ServerProductLibrary *serverLibrary)
{
    // Set before allowChanges(), which looks at it, and from here on commit() saves to the server.
    // The dialog does not delete it.
    server = serverLibrary;
    notice->setText(tr("正在查询服务器..."));
    notice->show();
    allowChanges(false);
    server->fetch(this, [this](const std::optional<QList<Product>> &,
                               const QList<Product> &versions, const QString &error) {
        // Returning here leaves the buttons disabled and serverAnswered false, so the list stays
        // that of the local copy and can still be exported.
        if (!error.isEmpty()) {
            notice->setText(
                tr("服务器产品库不可用（%1）：显示本机保存的上次副本，不能修改。").arg(error));
            return;
        }
        // Must be set before allowChanges(true) below, which would otherwise keep the buttons
        // disabled.
        serverAnswered = true;
        takeServerCopy(versions);
        // The choice is read before the list is rebuilt and restored by id, since the server's
        // library may put the product in another row or lack it.
        const std::optional<Product> current = chosen();
        showProducts(current ? current->id : 0);
        notice->setText(tr("服务器产品库，所有工位共用。"));
        allowChanges(true);
    });
}

// The station's file keeps the server's library for the time the server is away.
void ProductLibraryDialog::takeServerCopy(const QList<Product> &versions)
{
    QString error;
    if (!library.replaceAll(versions, &error))
        Prompts::warning(this, tr("产品库"), tr("无法保存服务器产品库的副本：%1").arg(error));
}

// A request to allow is granted just when no server is in use or the server has answered its
// fetch; a request to forbid takes effect at once.
void ProductLibraryDialog::allowChanges(bool allowed)
{
    for (QPushButton *each : std::as_const(changeButtons))
        each->setEnabled(allowed && (!server || serverAnswered));
}

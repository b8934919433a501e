#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QString>
#include <QTextEdit>
#include <qcustomplot.h>

#include <algorithm>
#include <functional>

// Walks a widget tree for what it shows a user or tells an assistive technology.
namespace uiwalk {

// Chinese, Japanese and Korean scripts with their punctuation and full-width forms.
inline bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

inline bool hasCjk(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    return std::any_of(codes.cbegin(), codes.cend(), [](uint c) { return isCjk(c); });
}

struct Shown
{
    QObject *object = nullptr;
    QString where;
    QString text;
};

inline QString describe(const QObject *object)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(object->metaObject()->className()), object->objectName());
}

inline bool insideFileDialog(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QFileDialog *>(w))
            return true;
    }
    return false;
}

inline void addModelTexts(QList<Shown> &texts, QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QString where = describe(view);
    const int roles[] = {Qt::DisplayRole, Qt::ToolTipRole};
    for (int role : roles) {
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append({view, where + QStringLiteral(" column header"),
                          model->headerData(column, Qt::Horizontal, role).toString()});
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append({view, where + QStringLiteral(" row header"),
                          model->headerData(row, Qt::Vertical, role).toString()});
        // The names of files and folders a file dialog lists are the user's data; their
        // sizes, kinds and dates are not.
        const int first = insideFileDialog(view) ? 1 : 0;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = first; column < model->columnCount(root); ++column)
                texts.append({view, where + QStringLiteral(" cell"),
                              model->index(row, column, root).data(role).toString()});
        }
    }
}

inline void addChartTexts(QList<Shown> &texts, QCustomPlot *plot)
{
    const QString where = describe(plot);
    for (QCPAxis *axis : plot->axisRect()->axes())
        texts.append({plot, where + QStringLiteral(" axis"), axis->label()});
    for (int i = 0; i < plot->plottableCount(); ++i)
        texts.append({plot, where + QStringLiteral(" plottable"), plot->plottable(i)->name()});
    for (int i = 0; i < plot->itemCount(); ++i) {
        if (auto *label = qobject_cast<QCPItemText *>(plot->item(i)))
            texts.append({plot, where + QStringLiteral(" item"), label->text()});
    }
}

// Every text under root: its string properties (texts, titles, tips, accessible names and
// descriptions, placeholders), a status bar's message, the headers and cells of item views,
// and the texts drawn in a chart.
inline QList<Shown> shownTexts(QObject *root)
{
    QList<Shown> texts;
    QList<QObject *> objects{root};
    objects += root->findChildren<QObject *>();
    for (QObject *object : std::as_const(objects)) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const int type = property.metaType().id();
            if (!property.isReadable() ||
                (type != QMetaType::QString && type != QMetaType::QStringList))
                continue;
            const QString where = describe(object) + QLatin1Char('.') + property.name();
            const QVariant value = property.read(object);
            if (type == QMetaType::QString)
                texts.append({object, where, value.toString()});
            else
                for (const QString &text : value.toStringList())
                    texts.append({object, where, text});
        }
        if (auto *bar = qobject_cast<QStatusBar *>(object))
            texts.append({bar, describe(bar) + QStringLiteral(" message"), bar->currentMessage()});
        if (auto *view = qobject_cast<QAbstractItemView *>(object);
            view && !qobject_cast<QHeaderView *>(view))
            addModelTexts(texts, view);
        if (auto *plot = qobject_cast<QCustomPlot *>(object))
            addChartTexts(texts, plot);
    }
    texts.removeIf([](const Shown &shown) { return shown.text.isEmpty(); });
    return texts;
}

// The texts under root in Chinese, Japanese or Korean script, one line each.
inline QStringList cjkTexts(QObject *root, const std::function<bool(const Shown &)> &allowed = {})
{
    QStringList found;
    for (const Shown &shown : shownTexts(root)) {
        if (hasCjk(shown.text) && !(allowed && allowed(shown)))
            found << shown.where + QStringLiteral(": ") + shown.text;
    }
    return found;
}

// A control a user can reach: a button, a box, a field, a view, a slider or the chart, that is
// not a part of another control and not a decoration (a disabled button with nothing on it).
inline bool isControl(QWidget *widget, QWidget *root)
{
    const bool control =
        qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
        qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget) ||
        qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
        qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractSlider *>(widget) ||
        qobject_cast<QCustomPlot *>(widget);
    if (!control || qobject_cast<QHeaderView *>(widget) || qobject_cast<QScrollBar *>(widget) ||
        !widget->isVisibleTo(root))
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget);
        button && !button->isEnabled() && button->text().isEmpty() && button->icon().isNull())
        return false;
    for (QWidget *parent = widget->parentWidget(); parent && parent != root;
         parent = parent->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(parent) || qobject_cast<QComboBox *>(parent) ||
            qobject_cast<QAbstractSpinBox *>(parent))
            return false;
    }
    return true;
}

// The controls under root whose accessible name is empty.
inline QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (!isControl(widget, root))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(widget);
    }
    return unnamed;
}

} // namespace uiwalk

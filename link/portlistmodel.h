#pragma once

#include "link/portentry.h"

#include <QAbstractListModel>
#include <QList>

// The ports that may carry the instrument, one list for every port selector: each row shows
// its entry as portEntryText writes it. Entries are listed once, in the order they came.
class PortListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SerialNumberRole = Qt::UserRole + 1,
        PortNameRole,
    };

    explicit PortListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<PortEntry> &entries() const { return listed; }
    PortEntry entry(int row) const { return listed.value(row); }
    // -1 when the entry is not listed.
    int rowOf(const PortEntry &entry) const { return int(listed.indexOf(entry)); }

    // False when the entry was listed already.
    bool add(const PortEntry &entry);
    // Withdraws the port under every entry it is listed with, whichever way each names it;
    // returns the entries withdrawn.
    QList<PortEntry> removePort(const QString &portName);

private:
    QList<PortEntry> listed;
};

#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "common/prompts.h"

// The selector shows the program's one list of ports; only a user's choice opens a port.
void MdiChild::showPorts(QAbstractItemModel *ports, int currentRow)
{
    form->comboBox->setModel(ports);
    showPortRow(currentRow);
    connect(form->comboBox, &QComboBox::activated, this, &MdiChild::portRowChosen);
}

void MdiChild::showPortRow(int row)
{
    const QSignalBlocker quiet(form->comboBox);
    form->comboBox->setCurrentIndex(row);
}

// "接收读数" and the session's receiving flag are one: either may change it.
void MdiChild::followReceiving()
{
    form->receiveCheck->setChecked(measurement.isReceiving());
    connect(form->receiveCheck, &QCheckBox::toggled, &measurement,
            &MeasurementSession::setReceiving);
    connect(&measurement, &MeasurementSession::receivingChanged, form->receiveCheck,
            &QCheckBox::setChecked);
}

#include "link/portentry.h"
#include "measure/mdichild.h"
#include "ui_mdichild.h"

void MdiChild::updateComInfo(QString snum, QString com)
{
    const QString entry = portEntryText(snum, com);
    // The first entry of an empty selector becomes current, which opens its port.
    if (form->comboBox->findText(entry) < 0)
        form->comboBox->addItem(entry);
}

void MdiChild::removeComInfo(QString snum, QString com)
{
    const int index = form->comboBox->findText(portEntryText(snum, com));
    if (index >= 0)
        form->comboBox->removeItem(index);
}

void MdiChild::on_comboBox_currentTextChanged(QString arg1)
{
    if (const std::optional<QString> com = portNameFromEntry(arg1))
        emit portChosen(*com);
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

#include "calibration/calibrationpanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Dark enough on the panel's grey for the text to read; the colour repeats what the text says.
const char ValidStyle[] = "color: #1d6b2a;";
const char DueSoonStyle[] = "color: #8a5a00;";
const char OverdueStyle[] = "color: #b00020; font-weight: bold;";

const char *styleOf(DueState state, bool failed = false)
{
    if (failed)
        return OverdueStyle;
    switch (state) {
    case DueState::Valid:
        return ValidStyle;
    case DueState::DueSoon:
        return DueSoonStyle;
    case DueState::Overdue:
        break;
    }
    return OverdueStyle;
}

QLabel *stateLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

} // namespace

CalibrationPanel::CalibrationPanel(QWidget *parent)
    : QWidget(parent), standardisationLabel(stateLabel(this, "standardisationState")),
      checkLabel(stateLabel(this, "checkState"))
{
    setObjectName(QStringLiteral("calibrationPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standardisationLabel);
    layout->addWidget(checkLabel);
}

void CalibrationPanel::showState(const std::optional<DueState> &standardisation,
                                 const std::optional<CheckStatus> &check)
{
    standardisationLabel->setVisible(standardisation.has_value());
    if (standardisation) {
        standardisationLabel->setText(DueText::standardisation(*standardisation));
        standardisationLabel->setStyleSheet(QLatin1String(styleOf(*standardisation)));
    }
    checkLabel->setVisible(check.has_value());
    if (check) {
        checkLabel->setText(DueText::check(*check));
        checkLabel->setStyleSheet(QLatin1String(styleOf(check->due, check->lastFailed)));
    }
}

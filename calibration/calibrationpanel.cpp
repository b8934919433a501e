/*
 * Turns due states and a check's progress into centred labels under one button. The state labels
 * and the progress are updated by separate methods that touch none of each other's widgets, so
 * they may be called in either order. The panel handles no clicks itself: checkButton() hands the
 * button out.
 */
#include "calibration/calibrationpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dark enough on the panel's grey for the text to read; the colour repeats what the text says.
const char ValidStyle[] = "color: #1d6b2a;";
const char DueSoonStyle[] = "color: #8a5a00;";
const char OverdueStyle[] = "color: #b00020; font-weight: bold;";

// A failed check outranks its due state: one that failed an hour ago is still within its interval,
// yet is shown in the overdue style.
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

// Hidden from the start, so that an empty label takes no room in the layout until there is
// something to say.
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
      checkLabel(stateLabel(this, "checkState")), progressLabel(stateLabel(this, "checkProgress")),
      button(new QPushButton(this))
{
    setObjectName(QStringLiteral("calibrationPanel"));
    button->setObjectName(QStringLiteral("checkButton"));
    button->setMinimumHeight(30);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(font);
    // Gives the button its first text, so it has to come after the members are made.
    showCheckProgress(std::nullopt);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    layout->addWidget(standardisationLabel);
    layout->addWidget(checkLabel);
    layout->addWidget(progressLabel);
}

void CalibrationPanel::showState(const std::optional<DueState> &standardisation,
                                 const std::optional<CheckStatus> &check)
{
    // An empty value hides the label and leaves its old text in place; the text and colour are set
    // anew whenever there is a state to show.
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

void CalibrationPanel::showCheckProgress(const std::optional<std::pair<int, int>> &takenOfWanted)
{
    // The button's text follows the progress: with 2 of 5 readings taken it offers to cancel and
    // the label reads 2/5; with none it offers to start.
    button->setText(takenOfWanted ? tr("取消校验") : tr("校验"));
    progressLabel->setVisible(takenOfWanted.has_value());
    if (takenOfWanted)
        progressLabel->setText(
            tr("校验中 %1/%2").arg(takenOfWanted->first).arg(takenOfWanted->second));
}

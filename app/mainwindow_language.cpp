#include "app/mainwindow.h"

#include "common/language.h"
#include "common/prompts.h"

#include <QActionGroup>
#include <QMenu>

void MainWindow::buildLanguageMenu(QMenu *fileMenu)
{
    QMenu *languageMenu = fileMenu->addMenu(tr("语言"));
    auto *choices = new QActionGroup(languageMenu);
    const QString stored = uilanguage::stored();
    // Each language is named in its own script, whatever the language of the interface.
    const QPair<QString, QString> languages[] = {{uilanguage::Chinese, QStringLiteral("中文")},
                                                 {uilanguage::English, QStringLiteral("English")}};
    for (const auto &[code, name] : languages) {
        QAction *entry = languageMenu->addAction(name);
        entry->setCheckable(true);
        entry->setChecked(code == stored);
        entry->setActionGroup(choices);
        connect(entry, &QAction::triggered, this, [this, code = code] { chooseLanguage(code); });
    }
}

void MainWindow::chooseLanguage(const QString &code)
{
    if (code == uilanguage::stored())
        return;
    uilanguage::store(code);
    // The box is read before the new language is in effect, so it speaks both.
    Prompts::information(this, QStringLiteral("语言 / Language"),
                         QStringLiteral("新的界面语言将在下次启动程序时生效。\n"
                                        "The new language takes effect the next time the "
                                        "program starts."));
}

// 产品库 under the English UI shows no Chinese text of its own, in the dialog, its notice and
// its boxes, and every control in it has an accessible name.
#include "../app/uiwalk.h"
#include "archive/readingarchive.h"
#include "common/language.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/serverproductlibrary.h"
#include "scriptedprompts.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class TestProductUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Settings left by an earlier run could otherwise choose a language or a server.
        QSettings().clear();
    }

    // Walks two dialogs on one library: the first with a server that cannot be reached, so that
    // the failure notice is among the texts checked, the second without a server, so that adding
    // is possible and its refusal can be read.
    void englishAndNamed()
    {
        UiTranslations english(uilanguage::English);
        QTemporaryDir dir;
        ReadingArchive archive(dir.filePath("archive.sqlite"));
        ProductLibrary library(archive.path());
        Product panel;
        panel.name = "Panel A";
        panel.target = TargetKind::Nominal;
        panel.nominal = 850;
        panel.rule.kind = ToleranceKind::Asymmetric;
        panel.rule.below = 20;
        panel.rule.above = 30;
        QString error;
        QVERIFY(library.save(panel, 0, &error));

        ScriptedPrompts prompts;
        ProductLibraryDialog dialog(library);
        // A server that is not there, for the notice.
        ServerSettings away;
        away.useServer = true;
        away.host = "127.0.0.1";
        away.port = 1;
        dialog.offerServer(new ServerProductLibrary(away, &dialog));
        dialog.show();
        // The querying text is looked up in translation, as the notice is in English here.
        // Compared with the Chinese source text, the wait would end at once.
        QTRY_VERIFY_WITH_TIMEOUT(
            dialog.findChild<QLabel *>("serverNotice")->text() !=
                QCoreApplication::translate("ProductLibraryDialog", "正在查询服务器..."),
            15000);
        auto *table = dialog.findChild<QTableView *>("productTable");
        // Stored tenths shown in GU: 850 with 20 below and 30 above becomes 85.0, −2.0 / +3.0.
        QCOMPARE(table->model()->index(0, 2).data().toString(), "85.0 GU, −2.0 / +3.0 GU");
        QCOMPARE(uiwalk::cjkTexts(&dialog), QStringList());
        QCOMPARE(uiwalk::unnamedControls(&dialog), QStringList());

        ProductLibraryDialog local(library);
        // An empty name is refused with a message box, whose text and title must be translated
        // too.
        local.findChild<QLineEdit *>("nameEdit")->clear();
        local.findChild<QPushButton *>("addButton")->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "A product needs a name.");
        QVERIFY(!uiwalk::hasCjk(prompts.messages.at(0).title));
    }
};

QTEST_MAIN(TestProductUi)
#include "tst_productui.moc"

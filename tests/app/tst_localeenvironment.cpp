/*
 * Checks which locale variables localeEnvironmentFor wants set or unset for a UI language. Each
 * row gives the language, an environment as a hash and the installed locales, and changes() passes
 * the last two on as lambdas, so a row describes the system it needs instead of altering the real
 * one. The answer is compared as a list, so the order of the changes matters as well as their
 * values.
 */
#include "app/localeenvironment.h"

#include <QHash>
#include <QTest>

// Test table columns pass through Qt's meta-type system, which has to know the list type.
Q_DECLARE_METATYPE(QList<LocaleVariable>)

namespace {

using Environment = QHash<QByteArray, QByteArray>;

// LC_CTYPE is left out because it carries the character set, which is not to follow the UI
// language.
QList<LocaleVariable> formatsIn(const QByteArray &name)
{
    QList<LocaleVariable> changes;
    for (const char *category :
         {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MEASUREMENT", "LC_MESSAGES"})
        changes.append({category, name});
    return changes;
}

// Qt Test releases the returned text with delete[], hence the qstrdup copy. A variable to be
// removed prints as "LC_ALL=(unset)".
char *describe(const QList<LocaleVariable> &changes)
{
    QByteArray text;
    for (const LocaleVariable &change : changes)
        text += change.name + '=' + change.value.value_or("(unset)") + ' ';
    return qstrdup(text.constData());
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print both lists when a row fails.
template <> char *toString(const QList<LocaleVariable> &changes)
{
    return describe(changes);
}
} // namespace QTest

// The system locale that Qt's file dialogs write sizes and dates in follows the UI language,
// where the C library has a locale for it, and the character set stays the user's.
class TestLocaleEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void changes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QByteArrayList>("installed");
        QTest::addColumn<QList<LocaleVariable>>("expected");

        const QByteArrayList both{"zh_CN.UTF-8", "en_US.UTF-8", "C.UTF-8"};
        // LANG stays as it is: the LC_ variables outrank it, and the character set still comes
        // from it.
        QTest::newRow("English on a Chinese system")
            << "en" << Environment{{"LANG", "zh_CN.UTF-8"}} << both << formatsIn("en_US.UTF-8");
        QTest::newRow("English without en_US") << "en" << Environment{{"LANG", "zh_CN.UTF-8"}}
                                               << QByteArrayList{"C.UTF-8"} << formatsIn("C.UTF-8");
        // LC_ALL outranks every other LC_ variable, so it must go before the formats can count.
        // Its zh_TW.UTF-8 moves to LC_CTYPE, or the character set would fall back to LANG.
        QList<LocaleVariable> fromAll{{"LC_ALL", std::nullopt}, {"LC_CTYPE", "zh_TW.UTF-8"}};
        fromAll += formatsIn("en_US.UTF-8");
        QTest::newRow("LC_ALL keeps the character set")
            << "en" << Environment{{"LC_ALL", "zh_TW.UTF-8"}, {"LANG", "en_US.UTF-8"}} << both
            << fromAll;
        // The user's own LC_CTYPE takes effect once LC_ALL is gone, so it is not overwritten with
        // ja_JP.UTF-8.
        QList<LocaleVariable> keepCtype{{"LC_ALL", std::nullopt}};
        keepCtype += formatsIn("en_US.UTF-8");
        QTest::newRow("LC_CTYPE already set")
            << "en" << Environment{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_CTYPE", "ja_JP.eucJP"}} << both
            << keepCtype;
        // One Chinese category is enough for all five to be set, the British ones included.
        QTest::newRow("dates alone in Chinese")
            << "en" << Environment{{"LANG", "en_GB.UTF-8"}, {"LC_TIME", "zh_CN.UTF-8"}} << both
            << formatsIn("en_US.UTF-8");
        // British formats are English already, so they are not turned into American ones.
        QTest::newRow("English on a British system")
            << "en" << Environment{{"LANG", "en_GB.UTF-8"}} << both << QList<LocaleVariable>{};
        QTest::newRow("English on a bare C locale")
            << "en" << Environment{} << both << QList<LocaleVariable>{};
        QTest::newRow("Chinese on an English system")
            << "zh_CN" << Environment{{"LANG", "en_US.UTF-8"}} << both << formatsIn("zh_CN.UTF-8");
        QTest::newRow("Chinese without a Chinese locale")
            << "zh_CN" << Environment{{"LANG", "en_US.UTF-8"}}
            << QByteArrayList{"en_US.UTF-8", "C.UTF-8"} << QList<LocaleVariable>{};
        // Qt takes sizes from the first language of LANGUAGE where it contradicts LC_MESSAGES.
        QList<LocaleVariable> listedToo = formatsIn("en_US.UTF-8");
        listedToo.append(LocaleVariable{"LANGUAGE", "en_US"});
        QTest::newRow("English under a Chinese language list")
            << "en" << Environment{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN:zh"}} << both
            << listedToo;
        // Without en_US there is no language to list, so the variable is removed instead of
        // replaced.
        QList<LocaleVariable> listGone = formatsIn("C.UTF-8");
        listGone.append(LocaleVariable{"LANGUAGE", std::nullopt});
        QTest::newRow("English under a Chinese language list without en_US")
            << "en" << Environment{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN:zh"}}
            << QByteArrayList{"C.UTF-8"} << listGone;
        QList<LocaleVariable> listOnly = formatsIn("en_US.UTF-8");
        listOnly.append(LocaleVariable{"LANGUAGE", "en_US"});
        QTest::newRow("only the language list is Chinese")
            << "en" << Environment{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en_US"}} << both
            << listOnly;
        // Only the first language decides, and en_GB comes before zh_CN.
        QTest::newRow("a language list that agrees stays")
            << "en" << Environment{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "en_GB:zh_CN"}} << both
            << QList<LocaleVariable>{};
        QTest::newRow("Chinese on a Chinese system")
            << "zh_CN" << Environment{{"LANG", "zh_CN.UTF-8"}} << both << QList<LocaleVariable>{};
    }

    void changes()
    {
        QFETCH(QString, language);
        QFETCH(Environment, environment);
        QFETCH(QByteArrayList, installed);
        QFETCH(QList<LocaleVariable>, expected);
        // A variable missing from the hash reads as an empty value, so unset and empty look alike
        // here.
        const auto read = [&environment](const char *name) { return environment.value(name); };
        const auto has = [&installed](const QByteArray &name) { return installed.contains(name); };
        QCOMPARE(localeEnvironmentFor(language, read, has), expected);
    }
};

QTEST_GUILESS_MAIN(TestLocaleEnvironment)
#include "tst_localeenvironment.moc"

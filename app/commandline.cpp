/*
 * Turns the program's arguments into a StartRequest or into the help text; acting on the answer is
 * left to the caller. parseCommandLine and commandLineHelp each build a fresh Parser, whose
 * constructor registers the program's options and Qt's own, so no parsing state passes between the
 * calls. Parser::parse returns at the first thing that settles the answer: a malformed line, then
 * help, then version, then a bad port, language or number of files. Only arguments that get
 * through all of that come back with the default Run action.
 */
#include "app/commandline.h"

#include "common/language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString PortNeedsPath = QStringLiteral("--port needs a path, for example --port /dev/pts/3");

// The options Qt's application classes take out of the arguments themselves, with whether each
// takes a value.
const struct
{
    const char *name;
    // Must match how Qt reads the option: were style marked false, "-style fusion" would leave
    // "fusion" over as the file to open.
    bool takesValue;
} QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"sync", false},
};

class Parser
{
public:
    Parser()
    {
        // Qt's own options are written with one dash, and "-reverse" must not read as "-r -e -v".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QStringLiteral(
            "A desktop client for a glossmeter on a USB serial port: measures specular gloss, "
            "judges samples against a reference and exchanges tables with Excel workbooks."));
        parser.addOptions({help, version, port, lang});
        // Registered only so that the parser accepts them; their values are never read here.
        for (const auto &option : QtOptions) {
            QCommandLineOption qtOption(QString::fromLatin1(option.name));
            // A value name is what makes QCommandLineParser expect a value; without one the option
            // is a plain switch.
            if (option.takesValue)
                qtOption.setValueName(QStringLiteral("value"));
            qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(qtOption);
        }
        parser.addPositionalArgument(
            QStringLiteral("file"),
            QStringLiteral("A document to open, or an Excel workbook (.xlsx) to import."),
            QStringLiteral("[file]"));
    }

    StartRequest parse(const QStringList &arguments);
    QString helpText() const { return parser.helpText(); }

private:
    QString portProblem(const QString &path) const;

    QCommandLineParser parser;
    // The option members are initialised before the constructor body runs, so it can register
    // them. Lookups go by the option's names, so -h and --help both set this one.
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit.")};
    const QCommandLineOption version{QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit.")};
    const QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Also offer PATH as a USB serial port in every port scan (repeatable); "
                       "for the simulator and serial devices the system does not list as USB."),
        QStringLiteral("PATH")};
    const QCommandLineOption lang{
        QStringLiteral("lang"),
        QStringLiteral("Use this user interface language for this run only: zh_CN or en."),
        QStringLiteral("language")};
};

// The parser reports an option by its bare name; the message shows it as the user wrote it.
QString asTyped(const QString &name, const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        QStringView bare(option);
        while (bare.startsWith(QLatin1Char('-')))
            bare = bare.mid(1);
        // The dash is required so that a file called "foo" is not taken for the option "--foo".
        if (option.startsWith(QLatin1Char('-')) && bare == name)
            return option;
    }
    return name;
}

StartRequest answer(StartRequest::Action action, const QString &message = QString())
{
    StartRequest request;
    request.action = action;
    request.message = message;
    return request;
}

StartRequest failure(const QString &message)
{
    return answer(StartRequest::Fail, message);
}

StartRequest Parser::parse(const QStringList &arguments)
{
    // Syntax comes before everything else, so an unknown option is reported even when --help is
    // given too.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(QStringLiteral("unknown option '%1'; velmora --help lists the options")
                               .arg(asTyped(unknown.constFirst(), arguments)));
        // The only other fault is an option that wants a value and ends the line.
        const QString last = arguments.constLast();
        if (last == QLatin1String("--port") || last == QLatin1String("-port"))
            return failure(PortNeedsPath);
        if (last == QLatin1String("--lang") || last == QLatin1String("-lang"))
            return failure(QStringLiteral("--lang needs a language: zh_CN or en"));
        // Qt's own text serves for the rest, for example "-style" at the end of the line.
        return failure(parser.errorText());
    }
    // Help and version are answered before any value is checked, so "--help --port /missing" still
    // shows the help.
    if (parser.isSet(help))
        return answer(StartRequest::ShowHelp);
    // The name and version are static application properties, readable without an application
    // object but only filled in if they were set before this call.
    if (parser.isSet(version))
        return answer(StartRequest::ShowVersion,
                      QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion()));

    StartRequest request;
    const QStringList paths = parser.values(port);
    // Paths are kept in the order given, repeats included. The first bad one fails the whole
    // request, and the ports gathered so far are dropped with it.
    for (const QString &path : paths) {
        const QString problem = portProblem(path);
        if (!problem.isEmpty())
            return failure(problem);
        request.ports << path;
    }
    if (parser.isSet(lang)) {
        request.language = parser.value(lang);
        if (!uilanguage::all().contains(request.language))
            return failure(
                QStringLiteral("--lang takes zh_CN or en, not '%1'").arg(request.language));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return failure(QStringLiteral("one file at a time: '%1' and '%2' were both given")
                           .arg(files.at(0), files.at(1)));
    if (!files.isEmpty())
        request.file = files.constFirst();
    return request;
}

// Returns the message for an unusable path, or an empty string when the path is accepted; parse
// relies on that emptiness.
QString Parser::portProblem(const QString &path) const
{
    // Reached by "--port=", which does carry a value, though an empty one. Tested first, or the
    // message would say that '' does not exist.
    if (path.isEmpty())
        return PortNeedsPath;
    // A port name may not hold parentheses: the port selector cuts the name out of
    // "serial(name)".
    if (path.contains(QLatin1Char('(')) || path.contains(QLatin1Char(')')))
        return QStringLiteral("port path '%1' must not contain parentheses").arg(path);
    // Existence is all that is tested; whether the path opens as a serial port shows only when it
    // is used.
    if (!QFileInfo::exists(path))
        return QStringLiteral("port path '%1' does not exist").arg(path);
    return QString();
}

} // namespace

StartRequest parseCommandLine(const QStringList &arguments)
{
    return Parser().parse(arguments);
}

QString commandLineHelp()
{
    return Parser().helpText();
}

/*
 * Turns the command line into SimulatorOptions: declares the options, lets QCommandLineParser
 * split the arguments, then checks and copies the values. The first unusable value ends the work
 * with a message and an empty result. Help, version and unknown options don't get that far, as the
 * parser prints its text and exits the program itself.
 */
#include "tools/sim/simoptions.h"

#include "tools/sim/replyencoder.h"

#include <QCommandLineParser>

#include <random>

namespace {

// Leaves the value untouched when the option is absent, so the caller must fill in the default
// beforehand. Both limits are themselves accepted.
bool readNumber(const QCommandLineParser &parser, const QCommandLineOption &option, double low,
                double high, double *value, QString *error)
{
    // isSet() is false for an option that merely has a declared default, so the default strings of
    // gloss, scatter and heartbeat are not read here.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const double number = parser.value(option).toDouble(&ok);
    // The typed text goes into the last arg() call, so a %1 inside it is not taken for a
    // placeholder.
    if (!ok || number < low || number > high) {
        *error = QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\"")
                     .arg(option.names().constFirst())
                     .arg(low)
                     .arg(high)
                     .arg(parser.value(option));
        return false;
    }
    *value = number;
    return true;
}

} // namespace

std::optional<SimulatorOptions> parseSimulatorOptions(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A glossmeter on a pseudo-terminal. Prints the path of its serial end on the first line; "
        "reads console commands (measure, scan RATE, stop, save, read, fail, ok, gloss VALUE, "
        "scatter VALUE, calibrate, heartbeat, quit) on standard input."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption gloss(QStringLiteral("gloss"),
                                   QStringLiteral("Mean gloss of the readings, in GU."),
                                   QStringLiteral("value"), QStringLiteral("86.2"));
    const QCommandLineOption scatter(QStringLiteral("scatter"),
                                     QStringLiteral("Standard deviation of the readings, in GU."),
                                     QStringLiteral("value"), QStringLiteral("0.3"));
    const QCommandLineOption heartbeat(QStringLiteral("heartbeat"),
                                       QStringLiteral("Seconds between heartbeats; 0 for none."),
                                       QStringLiteral("seconds"), QStringLiteral("3"));
    // Without a value name this is a plain switch, read with isSet().
    const QCommandLineOption fail(QStringLiteral("fail-standardisation"),
                                  QStringLiteral("Answer standardisation with a failure."));
    const QCommandLineOption link(
        QStringLiteral("link"), QStringLiteral("Also make PATH a symbolic link to the serial end."),
        QStringLiteral("path"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("Serial number in the product information."),
                                    QStringLiteral("text"), QStringLiteral("VM2024001"));
    const QCommandLineOption style(QStringLiteral("style"),
                                   QStringLiteral("Model in the product information."),
                                   QStringLiteral("text"), QStringLiteral("VG-60"));
    // Has no default, because an absent seed is replaced by a random one below.
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the scatter, for repeatable readings."),
                                  QStringLiteral("number"));
    parser.addOptions({gloss, scatter, heartbeat, fail, link, serial, style, seed});
    // Expects the program's name as the first entry and skips it.
    parser.process(arguments);

    SimulatorOptions options;
    // The program takes options only, so a stray word is reported instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"")
                     .arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    // readNumber() writes a double while the option is an int, hence the detour. Starting from the
    // struct's value keeps 3 seconds when the option is absent.
    double heartbeatSeconds = options.heartbeatSeconds;
    // MaxGloss is in tenths, the option in whole units: 20000 / 10.0 allows up to 2000. The chain
    // stops at the first failure, so its message is not overwritten.
    if (!readNumber(parser, gloss, 0, instrument::MaxGloss / 10.0, &options.settings.gloss,
                    error) ||
        !readNumber(parser, scatter, 0, 100, &options.settings.scatter, error) ||
        !readNumber(parser, heartbeat, 0, 3600, &heartbeatSeconds, error))
        return std::nullopt;
    // The fraction is dropped: 2.9 becomes 2, and anything below 1 becomes 0, which means no
    // heartbeats.
    options.heartbeatSeconds = int(heartbeatSeconds);
    options.settings.failStandardisation = parser.isSet(fail);
    // Empty when the option is absent. For the serial and the style, value() falls back on the
    // defaults declared above.
    options.link = parser.value(link);
    options.settings.serial = parser.value(serial);
    options.settings.style = parser.value(style);
    // The name has no option of its own, so --style sets both.
    options.settings.name = options.settings.style;
    if (parser.isSet(seed)) {
        bool ok = false;
        // toUInt() refuses signs such as -1, fractions, and numbers beyond 32 bits.
        options.seed = parser.value(seed).toUInt(&ok);
        if (!ok) {
            *error =
                QStringLiteral("--seed takes a whole number, not \"%1\"").arg(parser.value(seed));
            return std::nullopt;
        }
    } else {
        // A new seed for each run, so readings repeat only when --seed is given.
        options.seed = std::random_device{}();
    }
    return options;
}

/*
 * Turns the host's command line into a HostOptions. Unknown or malformed options, a request for
 * help, the language and the company are handled in that order, and the first that applies fills
 * the error and returns false. The remaining options are copied only after these checks, so after
 * a false return the options may be partly filled and should not be used.
 */
#include "HostOptions.h"

#include <QCommandLineParser>

namespace {

// Both bounds are inclusive, and out is written only on success. toInt rejects empty text,
// trailing letters and numbers too large for an int; with bounds 1 and 3, "3" is accepted and "4"
// is not.
bool readNumber(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) return false;
    out = value;
    return true;
}

} // namespace

bool parseHostOptions(const QStringList& arguments, HostOptions& options, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the cut-mix module and opens its list screen."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Database file, or a PostgreSQL server as postgresql://... or "
                                                     "\"host=... dbname=...\" (default: the demo database)."),
                                      QStringLiteral("path"));
    // The default is text, so it passes through the same range check as a typed value.
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Current company code."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"),
                                      QStringLiteral("Open the list screen without a modal loop."));
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Path of libmixcorte.so."),
                                    QStringLiteral("path"));
    const QCommandLineOption closeWhenShown(
        QStringLiteral("close-when-shown"),
        QStringLiteral("For automated runs: name each window on standard output once it is shown, then close it."));
    const QCommandLineOption exitWhenPainted(
        QStringLiteral("exit-when-painted"),
        QStringLiteral("For timed runs: once the first window is shown and painted, name it on standard output "
                       "and end the process at once."));
    parser.addOptions({database, language, company, nonModal, module, closeWhenShown, exitWhenPainted});
    parser.addHelpOption();

    // parse only reports problems, whereas process would print a message and end the program. It
    // also works on the given list alone, so it can run before a QApplication exists.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Checked before the numbers, so help is given even beside an invalid language or company.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return false;
    }
    if (!readNumber(parser.value(language), 1, 3, options.language)) {
        error = QStringLiteral("--language takes 1, 2 or 3.");
        return false;
    }
    if (!readNumber(parser.value(company), 1, 999999, options.company)) {
        error = QStringLiteral("--company takes a positive company code.");
        return false;
    }
    options.databasePath = parser.value(database);
    // The switch is negative and the field positive: without --non-modal the list opens modally.
    options.modal = !parser.isSet(nonModal);
    options.modulePath = parser.value(module);
    options.closeWhenShown = parser.isSet(closeWhenShown);
    options.exitWhenPainted = parser.isSet(exitWhenPainted);
    return true;
}

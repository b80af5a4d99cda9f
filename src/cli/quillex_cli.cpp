// quillex-cli: the pedal configuration from the command line, on the same
// reader, writer and check as the editor.
#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "config/u_const.h"
#include "config/u_log_files.h"
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "quillex_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// The process exit codes. Findings comes from the check command alone; Set refusing a text because
// of its findings still ends in Failed.
enum TExit { Ok = 0, Findings = 1, Failed = 2 };

// The converted bytes are a temporary that lives until the end of the statement, so the pointer
// given to fputs stays valid for the call.
void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Returns the exit code so that a caller can report and leave in one statement. The message comes
// without program name or line end; both are added here.
int Fail(const QString& message) {
    Print(stderr, QStringLiteral("quillex-cli: ") + message + u'\n');
    return Failed;
}

// The typed name is lowered before comparing, so LPEDAL finds lpedal. An unknown name gives
// nullopt, which main turns into an error.
std::optional<TPedalInput> InputNamed(const QString& name) {
    for (TPedalInput input : PedalInputs) {
        if (InputName(input) == name.toLower())
            return input;
    }
    return std::nullopt;
}

// The file named, or the pedal drive's configuration found as the editor
// finds it.
std::optional<QString> ConfigurationPath(const QStringList& arguments, qsizetype at,
                                         QString& error) {
    // For "show" alone the size is 1 and at is 1, so the drive is looked for; "show a.txt" has
    // size 2 and takes the file. Whether it exists is found out by Load.
    if (arguments.size() > at)
        return QFileInfo(arguments[at]).absoluteFilePath();
    // A drive root already set in the locations wins; mounted drives are searched only when it is
    // no pedal drive. Only show and check get here, as get and set must name a file.
    if (!IsPedalDrive(Locations().DriveRoot)) {
        const QList<TPedalDrive> drives = MountedPedalDrives();
        if (drives.isEmpty()) {
            error = QStringLiteral("no pedal drive found; name the configuration file");
            return std::nullopt;
        }
        // With several drives none is picked: the error lists their roots and the user has to name
        // the file.
        if (drives.size() > 1) {
            QStringList roots;
            for (const TPedalDrive& drive : drives)
                roots.append(drive.Root);
            error = QStringLiteral("several pedal drives (%1); name the configuration file")
                        .arg(roots.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        // Has to come before the return below, which reads the path from the locations.
        UseDriveRoot(drives.constFirst().Root);
    }
    return Locations().PedalsFilePath;
}

// The configuration read into the key lists; error says why it could not be.
bool Load(TConfiguration& document, const QString& path, QString& error) {
    // A missing file leaves error empty, so its text is made here; for a failed load the document
    // has already filled error in.
    switch (document.Load(path, error)) {
    case TConfiguration::TLoad::Loaded: return true;
    case TConfiguration::TLoad::Missing:
        error = path + QStringLiteral(": no such file");
        return false;
    case TConfiguration::TLoad::Failed: return false;
    }
    return false;
}

QString FindingLine(const QString& path, const TFinding& finding) {
    const QString input =
        finding.Input == TPedalInput::none ? QStringLiteral("-") : InputName(finding.Input);
    // Gives for example "pedals.txt:3: lpedal: message (offending text)". Input, message and
    // offending text go in by one call, so a "%1" inside one of them is not replaced again.
    return QStringLiteral("%1:%2: %3: %4 (%5)\n")
        .arg(path)
        .arg(finding.Line)
        .arg(input, finding.Message, finding.Offending);
}

// Plain text is printed input by input, three columns parted by tabs; JSON is gathered into one
// array and printed once after the loop.
int Show(const TConfiguration& document, const TKeyService& keys, bool json) {
    QJsonArray inputs;
    for (TPedalInput input : PedalInputs) {
        const TKeyList& list = document.InputList(input);
        const TDisplayText display = keys.KeyListToDisplayText(list);
        if (!json) {
            Print(stdout,
                  QStringLiteral("%1\t%2\t%3\n")
                      .arg(InputName(input),
                           list.IsMacro() ? QStringLiteral("macro") : QStringLiteral("single"),
                           display.Text));
            continue;
        }
        // Each range becomes a pair of its own, so the highlights are an array of [start, end]
        // arrays.
        QJsonArray ranges;
        for (const TPedalPos& range : display.Ranges)
            ranges.append(QJsonArray{range.StartPos, range.EndPos});
        inputs.append(QJsonObject{{QStringLiteral("input"), InputName(input)},
                                  {QStringLiteral("macro"), list.IsMacro()},
                                  {QStringLiteral("macroText"), keys.KeyListToMacroText(list).Text},
                                  {QStringLiteral("displayText"), display.Text},
                                  {QStringLiteral("highlights"), ranges}});
    }
    if (json)
        Print(stdout, QString::fromUtf8(QJsonDocument(inputs).toJson()));
    return Ok;
}

// Findings are this command's result, so they go to stdout, and the exit code alone tells a script
// whether there were some.
int Check(const TConfiguration& document, const QString& path) {
    const QList<TFinding> findings = document.Check();
    for (const TFinding& finding : findings)
        Print(stdout, FindingLine(path, finding));
    return findings.isEmpty() ? Ok : Findings;
}

// The document is not touched until the text has passed its own check and the other inputs' lines
// have been looked at, so a refusal leaves both document and file as they were.
int Set(TConfiguration& document, const TKeyService& keys, const QString& path, TPedalInput input,
        const QString& text, bool force) {
    // The first character decides: "{c}" is a macro, "[c]" a single action. An empty text begins
    // with neither and is refused.
    const bool isMacro = text.startsWith(u'{');
    if (!isMacro && !text.startsWith(u'['))
        return Fail(QStringLiteral("%1 is no macro text: it begins with \"{\" (a macro) or \"[\" "
                                   "(a single action)")
                        .arg(text));
    // The text as a line of its own goes through the same check as a file.
    TLines line;
    line.Append(TFileService::BuildPedalLine({text, isMacro}, input));
    TFileService alone;
    alone.LoadLines(std::move(line));
    const QList<TFinding> textFindings = CheckConfiguration(alone, keys);
    // TEXT stands where a file's path would, as these findings are about the argument. One finding
    // is enough to refuse, and --force does not change that.
    for (const TFinding& finding : textFindings)
        Print(stderr, FindingLine(QStringLiteral("TEXT"), finding));
    if (!textFindings.isEmpty())
        return Fail(QStringLiteral("%1 was not written").arg(path));

    // Saving rewrites every input line: lines of other inputs that would
    // change stop it, unless forced.
    QList<TFinding> others;
    // Left out are findings that belong to no input, those on the input being set, whose line is
    // replaced anyway, and those of the kind kept on save. Setting jack1 is thus stopped by a
    // finding on jack2 but not by one on jack1.
    for (const TFinding& finding : document.Check()) {
        if (finding.Input != TPedalInput::none && finding.Input != input &&
            finding.Kind != TFindingKind::KeptOnSave)
            others.append(finding);
    }
    // Printed with --force too, so the user still sees which lines the save changes.
    for (const TFinding& finding : std::as_const(others))
        Print(stderr, FindingLine(path, finding));
    if (!others.isEmpty() && !force)
        return Fail(QStringLiteral("saving would change the lines above; %1 was not written (use "
                                   "--force to write anyway)")
                        .arg(path));

    TKeyList& list = document.InputList(input);
    // The check above saw the text as typed; the key list gets it in lower case, "{C}" as "{c}".
    keys.LoadKeyList(list, {text.toLower(), isMacro});
    // Without the mark an input that has no line in the file would not get one on saving.
    document.MarkChanged(input);
    QString error;
    if (!document.Save(error))
        return Fail(error);
    Print(stdout, keys.KeyListToDisplayText(list).Text + u'\n');
    return Ok;
}

} // namespace

// Options and arguments are judged before a configuration is looked for, so a mistyped command
// never reaches a file. Then the layout is set, the file loaded and the command run.
int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit a write fails and is reported, as in the editor.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillex-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLEX_VERSION));
    // Needs the application object made above, since applicationFilePath depends on it.
    InitLocations(QString::fromLocal8Bit(argv[0]), QCoreApplication::applicationFilePath());
    SetReportsEnabled(false);
    SetErrorBoxHandler({});

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Tredlon foot switch's configuration from the command line.\n\n"
        "  show [FILE]             what each input does\n"
        "  check [FILE]            what the pedal or the editor will not read as written\n"
        "  get FILE INPUT          an input's macro text, as saving writes it\n"
        "  set FILE INPUT TEXT     re-programs an input, e.g. set pedals.txt lpedal "
        "'{-ctrl}{c}{+ctrl}'\n\n"
        "INPUT is lpedal, mpedal, rpedal, jack1, jack2, jack3 or jack4. Without FILE, the "
        "pedal drive's configuration."));
    // Our own help option: Qt's would print its text itself, naming the
    // program by the path it was started with.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    // The parser is run with parse, which, unlike process, does not act on this option itself; it
    // is tested by hand below.
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("show: as JSON."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("set: write even when other lines will change."));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral("show, set: character keys as the keyboard layout NAME types them "
                       "(us, gb, de, fr, es, it, ch, ch(fr), dk, fi, no, se, or any other "
                       "xkeyboard-config layout); by default as the US keyboard prints them."),
        QStringLiteral("NAME"));
    parser.addOptions({json, force, layout});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("show, check, get or set."));
    // A mistaken option is a failure like a mistaken command.
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(parser.errorText());
    if (parser.isSet(help)) {
        Print(stdout, NameInUsage(parser.helpText(), QStringLiteral("quillex-cli")));
        return Ok;
    }
    // showVersion prints and ends the process, so nothing after it runs. Help is tested first and
    // wins when both are given.
    if (parser.isSet(version))
        parser.showVersion();

    const QStringList arguments = parser.positionalArguments();
    // value gives an empty string when there is no argument, which the message below tells apart
    // from an unknown command.
    const QString command = arguments.value(0);
    const QStringList commands{QStringLiteral("show"), QStringLiteral("check"),
                               QStringLiteral("get"), QStringLiteral("set")};
    if (!commands.contains(command))
        return Fail(command.isEmpty()
                        ? QStringLiteral("a command is needed; see --help")
                        : QStringLiteral("no command \"%1\"; see --help").arg(command));
    // The count includes the command itself: "set FILE INPUT TEXT" is 4.
    const qsizetype wanted = command == QStringLiteral("set")   ? 4
                             : command == QStringLiteral("get") ? 3
                                                                : 1;
    // show and check take 1 or 2 arguments, the file being optional; get takes exactly 3 and set
    // exactly 4.
    if (arguments.size() < wanted || arguments.size() > std::max<qsizetype>(wanted, 2))
        return Fail(QStringLiteral("wrong number of arguments for %1; see --help").arg(command));

    // Filled for get and set only, the two commands that dereference it below.
    std::optional<TPedalInput> input;
    if (wanted >= 3) {
        input = InputNamed(arguments[2]);
        if (!input)
            return Fail(QStringLiteral("no input \"%1\": lpedal, mpedal, rpedal, jack1, jack2, "
                                       "jack3 or jack4")
                            .arg(arguments[2]));
    }
    // Declared before the document, which keeps a reference to it and so must be destroyed first.
    TKeyService keys;
    if (parser.isSet(layout)) {
        const auto keyboard = TKeyboardLayout::FromName(parser.value(layout));
        if (!keyboard)
            return Fail(QStringLiteral("no keyboard layout \"%1\"").arg(parser.value(layout)));
        keys.SetLayout(keyboard);
    }
    QString error;
    const std::optional<QString> path = ConfigurationPath(arguments, 1, error);
    if (!path)
        return Fail(error);
    TConfiguration document(keys);
    if (!Load(document, *path, error))
        return Fail(error);

    if (command == QStringLiteral("show"))
        return Show(document, keys, parser.isSet(json));
    if (command == QStringLiteral("check"))
        return Check(document, *path);
    if (command == QStringLiteral("get")) {
        Print(stdout, keys.KeyListToMacroText(document.InputList(*input)).Text + u'\n');
        return Ok;
    }
    // Only set is left here, and the count above made sure that arguments[3] exists.
    return Set(document, keys, *path, *input, arguments[3], parser.isSet(force));
}

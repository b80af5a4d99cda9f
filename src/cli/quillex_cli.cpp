// quillex-cli: the pedal configuration from the command line, on the same
// reader, writer and check as the editor.
#include "config/u_configuration.h"
#include "config/u_configuration_check.h"
#include "config/u_const.h"
#include "config/u_drive_finder.h"
#include "config/u_file_service.h"
#include "config/u_log_files.h"
#include "keys/u_key_service.h"
#include "keys/u_keyboard_layout.h"
#include "keys/u_layout_choice.h"
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "keys/u_x11_keyboard.h"
#endif
#include "keys/u_macro_items.h"
#include "keys/u_shown_text.h"
#include "keys/u_spoken_words.h"
#include "keys/u_typed_text.h"
#include "quillex_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// The process exit codes. Findings comes from the check command alone; Set refusing a text because
// of its findings still ends in Failed.
enum TExit { Ok = 0, Findings = 1, Failed = 2 };

const QString ExitStatus = QStringLiteral(
    "Exit status: 0 done (check: nothing to report); 1 check found lines that the pedal or the "
    "editor will not read as written; 2 an error, told in one line on standard error (nothing "
    "was written).");

// A save that finds the file changed by another program loads it again and
// makes its change on what it holds then, this many times at most.
constexpr int SetAttempts = 10;

struct TCommand {
    QString Name;
    QString Arguments; // as the usage line shows them
    qsizetype Least;   // arguments after the command's name
    qsizetype Most;
    QString Summary; // for the list of commands
    QString Details; // for the command's own help
    QStringList Options;
};

const QString WithoutFile =
    QStringLiteral("Without FILE, the pedal drive's configuration (active/pedals.txt): the drive "
                   "the program runs from, the drive the working folder is on, or the one pedal "
                   "drive mounted.");

const QList<TCommand>& Commands() {
    static const QList<TCommand> commands{
        {QStringLiteral("show"),
         QStringLiteral("[FILE]"),
         0,
         1,
         QStringLiteral("what each input does"),
         QStringLiteral("Prints each input's name, whether it is a single action or a macro, and "
                        "what it does as the editor shows it. ") +
             WithoutFile,
         {QStringLiteral("json"), QStringLiteral("layout")}},
        {QStringLiteral("check"),
         QStringLiteral("[FILE]"),
         0,
         1,
         QStringLiteral("what the pedal or the editor will not read as written"),
         QStringLiteral("Prints one line for each thing in the file that the pedal or the "
                        "editor will not read as written, and what saving does to it; one line "
                        "when there is nothing to report. ") +
             WithoutFile,
         {}},
        {QStringLiteral("get"),
         QStringLiteral("[FILE] INPUT"),
         1,
         2,
         QStringLiteral("an input's macro text, as saving writes it"),
         QStringLiteral("Prints the macro text of INPUT as saving writes it. ") + WithoutFile,
         {}},
        {QStringLiteral("set"),
         QStringLiteral("[FILE] INPUT TEXT"),
         2,
         3,
         QStringLiteral("re-programs an input, e.g. set lpedal '{-ctrl}{c}{+ctrl}'"),
         QStringLiteral(
             "Re-programs INPUT with TEXT and writes the file as the editor's Save does. TEXT "
             "is a macro, {...} items such as '{-ctrl}{c}{+ctrl}', or a single action, one "
             "[...] item such as '[F5]'; '' empties the input as a macro, '[]' as a single "
             "action. It may also be written as show prints it: 'git status{enter}', "
             "'{ctrl+c}'. Key names are written as 'quillex-cli keys' lists them, or in lower "
             "case; "
             "a capital letter is typed with shift: '{-shift}{g}{+shift}'. A text with a "
             "mistake is refused, and so is a file whose other lines saving would change, "
             "unless --force. When another program changes the file meanwhile, the change is "
             "made again on what it holds then. ") +
             WithoutFile,
         {QStringLiteral("force"), QStringLiteral("layout")}},
        {QStringLiteral("type"),
         QStringLiteral("INPUT TEXT [FILE]"),
         2,
         3,
         QStringLiteral("re-programs an input to type a text, e.g. type jack1 'Dear Sir,' "
                        "--layout de"),
         QStringLiteral(
             "Re-programs INPUT with the keys that type TEXT on the keyboard layout that "
             "--layout names (by default the US keyboard), as a macro, and writes the file as "
             "set does: the switch sends keys, and the computer's layout makes the characters, "
             "so name the layout the computer uses. A character that takes Shift is typed "
             "with it ('{-shift}{d}{+shift}'), one that only AltGr types with the right Alt "
             "key ('{-ralt}{q}{+ralt}' for @ on de), an accent with the layout's dead key before "
             "the "
             "letter, a line end with Return. A text with a character that no key of the "
             "layout types is refused, the character quoted, and nothing is written. ") +
             WithoutFile,
         {QStringLiteral("force"), QStringLiteral("layout")}},
        {QStringLiteral("keys"),
         QString(),
         0,
         0,
         QStringLiteral("every key name, with the name shown and what the key is"),
         QStringLiteral("Lists every key name that macro texts use, as {name}, with the name the "
                        "editor shows (with --layout, as that layout types it) and what the key "
                        "is, tab-separated."),
         {QStringLiteral("layout")}},
    };
    return commands;
}

const TCommand* CommandNamed(const QString& name) {
    for (const TCommand& command : Commands()) {
        if (command.Name == name)
            return &command;
    }
    return nullptr;
}

// The converted bytes are a temporary that lives until the end of the statement, so the pointer
// given to fputs stays valid for the call.
void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Bytes as they are: JSON is UTF-8 whatever the locale.
void PrintBytes(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The layout of the computer this runs on, as the window would show it.
std::shared_ptr<const TKeyboardLayout> ComputerLayout() {
    const TFoundLayout found = FindComputerLayout([]() -> std::shared_ptr<const TKeyboardLayout> {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        return TX11Keyboard().Read();
#else
        return {};
#endif
    });
    if (!found.Note.isEmpty())
        Print(stderr, QStringLiteral("quillex-cli: note: ") + found.Note + u'\n');
    return found.Layout;
}

int Fail(const QString& message) {
    QString line = message;
    line.replace(u'\n', u' ');
    Print(stderr, QStringLiteral("quillex-cli: ") + line + u'\n');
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

// The pedal drive's configuration, the drive found as the editor finds it, or
// on the working folder's drive.
std::optional<QString> DrivePath(const TCommand& command, QString& error) {
    const TDriveFinding found =
        FindPedalDrive({Locations().DriveRoot, QDir::currentPath(), MountedPedalDrives});
    const QString nameIt =
        QStringLiteral("; name the file: quillex-cli %1 %2")
            .arg(command.Name, QString(command.Arguments)
                                   .replace(QStringLiteral("[FILE]"), QStringLiteral("FILE")));
    switch (found.Found) {
    case TDriveFound::Several: {
        QStringList roots;
        for (const TPedalDrive& drive : found.Drives)
            roots.append(drive.Root);
        error = QStringLiteral("several pedal drives are mounted (%1)")
                    .arg(roots.join(QStringLiteral(", "))) +
                nameIt;
        return std::nullopt;
    }
    case TDriveFound::None:
        error = QStringLiteral("no pedal drive found: none is mounted, and the working folder is "
                               "not on one") +
                nameIt;
        return std::nullopt;
    case TDriveFound::Program:
    case TDriveFound::WorkingFolder:
    case TDriveFound::Mounted:
    case TDriveFound::ProgramFolder: break;
    }
    UseDriveRoot(found.Root);
    return Locations().PedalsFilePath;
}

bool LoadFile(TFileService& file, const QString& path, QString& error) {
    if (!TFileService::CheckFileExists(path)) {
        error = path + QStringLiteral(": no such file");
        return false;
    }
    file.LoadFile(path, error);
    return error.isEmpty();
}

QString FindingLine(const QString& path, const TFinding& finding) {
    const QString input =
        finding.Input == TPedalInput::none ? QStringLiteral("-") : InputName(finding.Input);
    return QStringLiteral("%1:%2: %3: %4 (%5)")
        .arg(path)
        .arg(finding.Line)
        .arg(input, finding.Message, finding.Offending);
}

// One input at a time: a list is made for an input, shown and let go. The
// whole macro is printed, without the words a screen reader would say of
// each action, which would cost far more than the text for a long one.
int Show(const TFileService& file, const TKeyService& keys, bool json) {
    QJsonArray inputs;
    for (TPedalInput input : PedalInputs) {
        QJsonObject shown{{QStringLiteral("input"), InputName(input)}};
        TDisplayText display;
        {
            TKeyList list;
            keys.LoadKeyList(list, file.Pedal(input));
            // Each text is made when it goes out, and the list let go before
            // the last: a macro may be the size of the file.
            if (json) {
                shown.insert(QStringLiteral("macro"), list.IsMacro());
                shown.insert(QStringLiteral("macroText"), keys.KeyListToMacroText(list).Text);
            } else {
                Print(stdout,
                      QStringLiteral("%1\t%2\t")
                          .arg(InputName(input), list.IsMacro() ? QStringLiteral("macro")
                                                                : QStringLiteral("single")));
            }
            display = keys.KeyListToDisplayText(list, std::numeric_limits<qsizetype>::max(),
                                                TKeyService::TActions::None);
        }
        if (!json) {
            Print(stdout, display.Text);
            Print(stdout, QStringLiteral("\n"));
            continue;
        }
        QJsonArray ranges;
        for (const TPedalPos& range : display.Ranges)
            ranges.append(QJsonArray{range.StartPos, range.EndPos});
        shown.insert(QStringLiteral("displayText"), display.Text);
        shown.insert(QStringLiteral("highlights"), ranges);
        inputs.append(shown);
    }
    if (json)
        PrintBytes(QJsonDocument(inputs).toJson());
    return Ok;
}

// The check reads key lists only for inputs with a finding.
int Check(const TFileService& file, const TKeyService& keys, const QString& path) {
    const QList<TFinding> findings = CheckConfiguration(file, keys);
    for (const TFinding& finding : findings)
        Print(stdout, FindingLine(path, finding) + u'\n');
    if (!findings.isEmpty())
        return Findings;
    Print(stdout, path + QStringLiteral(": nothing to report; the pedal and the editor read every "
                                        "line as written\n"));
    return Ok;
}

int Get(const TFileService& file, const TKeyService& keys, TPedalInput input) {
    TKeyList list;
    keys.LoadKeyList(list, file.Pedal(input));
    Print(stdout, keys.KeyListToMacroText(list).Text + u'\n');
    return Ok;
}

int ListKeys(const TKeyService& keys) {
    QSet<QString> listed;
    for (const TKeyRow& key : keys.KeyTable()) {
        // A token names the first key of the table that has it.
        if (listed.contains(key.Token))
            continue;
        listed.insert(key.Token);
        Print(stdout, QStringLiteral("{%1}\t%2\t%3\n")
                          .arg(key.Token, keys.Shown(TKey(key.KeyCode)).DisplayName,
                               SpokenKey(key, keys.Names())));
    }
    return Ok;
}

// A key name in letters other than its own or lower case: "{G}" would read
// as "g", which whoever wrote a capital did not mean.
std::optional<QString> MiscasedName(const TKeyService& keys, QStringView text, bool isMacro) {
    const auto check = [&](QStringView item, QStringView body) -> std::optional<QString> {
        const TKeyRow* key = keys.FindKeyByToken(body);
        if (!key || body == key->Token || body == key->Token.toLower())
            return std::nullopt;
        QString error =
            QStringLiteral("\"%1\" is no key name: key names are written as 'quillex-cli keys' "
                           "lists them, here \"%2\"")
                .arg(item, key->Token);
        if (isMacro && key->IsCharacter && body.size() == 1 && body.front().isUpper())
            error += QStringLiteral("; a capital is typed with shift: {-shift}{%1}{+shift}")
                         .arg(key->Token);
        return error;
    };
    if (!isMacro) {
        const qsizetype close = text.indexOf(u']');
        return close > 0 ? check(text.first(close + 1), text.sliced(1, close - 1)) : std::nullopt;
    }
    for (qsizetype position = 0;;) {
        const std::optional<TMacroItemText> item = FindMacroItem(text, position);
        if (!item || !item->Closed)
            return std::nullopt;
        if (std::optional<QString> error = check(item->Item, item->Body))
            return error;
        position = item->End;
    }
}

// What set writes for a macro text, or why it is refused.
std::optional<TPedalText> MacroTextToSet(const TKeyService& keys, TPedalInput input,
                                         const QString& text, QString& error) {
    // The empty forms, which the check would call an empty item.
    if (text.isEmpty())
        return TPedalText{QString(), true};
    if (text == QStringLiteral("[]"))
        return TPedalText{QString(), false};
    const bool isMacro = text.startsWith(u'{');
    if (!isMacro && !text.startsWith(u'[')) {
        error = QStringLiteral("\"%1\" is no macro text: it begins with \"{\" (a macro) or \"[\" "
                               "(a single action); nothing was written")
                    .arg(text);
        return std::nullopt;
    }
    if (const std::optional<QString> miscased = MiscasedName(keys, text, isMacro)) {
        error = *miscased + QStringLiteral("; nothing was written");
        return std::nullopt;
    }
    // The text as a line of its own goes through the same check as a file.
    TLines line;
    line.Append(TFileService::BuildPedalLine({text, isMacro}, input));
    TFileService alone;
    alone.LoadLines(std::move(line));
    const QList<TFinding> findings = CheckConfiguration(alone, keys);
    if (!findings.isEmpty()) {
        const TFinding& first = findings.constFirst();
        error = QStringLiteral("the text is refused at \"%1\": %2; nothing was written")
                    .arg(first.Offending, first.Message.section(u';', 0, 0));
        return std::nullopt;
    }
    return TPedalText{text.toLower(), isMacro};
}

// What set writes for the text given, as the file writes it or as show
// prints it, or why it is refused. A bare key name ("escape") is no text
// that types it: the person meant the key.
std::optional<TPedalText> TextToSet(const TKeyService& keys, TPedalInput input, const QString& text,
                                    QString& error) {
    if (std::optional<TPedalText> written = MacroTextToSet(keys, input, text, error))
        return written;
    if (keys.FindKeyByToken(text)) {
        error = QStringLiteral("\"%1\" is no macro text: the key is written {%1} in a macro, [%1] "
                               "as a single action; nothing was written")
                    .arg(text);
        return std::nullopt;
    }
    QString offending;
    if (const std::optional<TKeyList> shown = ReadShownText(keys, text, offending)) {
        error.clear();
        return keys.KeyListToMacroText(*shown);
    }
    // A text in the file's notation is told what is wrong there; one in
    // show's, here.
    if (!text.startsWith(u'{') && !text.startsWith(u'['))
        error = QStringLiteral("the text is refused at \"%1\": %2; nothing was written")
                    .arg(offending, offending.size() <= 2 && !offending.front().isSpace()
                                        ? QStringLiteral("no key types it")
                                        : QStringLiteral("not read as show prints keys"));
    return std::nullopt;
}

// Saving rewrites every input line: lines of other inputs that would change
// stop it, unless forced. Empty when none would.
QString OtherLinesThatChange(const TConfiguration& document, const QString& path,
                             TPedalInput input) {
    QList<TFinding> others;
    for (const TFinding& finding : document.Check()) {
        if (finding.Input != TPedalInput::none && finding.Input != input &&
            finding.Kind != TFindingKind::KeptOnSave)
            others.append(finding);
    }
    if (others.isEmpty())
        return {};
    qsizetype more = -1;
    for (const TFinding& finding : std::as_const(others))
        more += 1 + finding.More;
    return QStringLiteral("saving would change other lines too: %1%2; nothing was written (--force "
                          "writes anyway)")
        .arg(FindingLine(path, others.constFirst()),
             more > 0 ? QStringLiteral(", and %1 more (see quillex-cli check)").arg(more)
                      : QString());
}

int Set(const TKeyService& keys, const QString& path, TPedalInput input, const QString& text,
        bool force) {
    QString error;
    const std::optional<TPedalText> wanted = TextToSet(keys, input, text, error);
    if (!wanted)
        return Fail(error);
    for (int attempt = 0; attempt < SetAttempts; ++attempt) {
        TConfiguration document(keys);
        switch (document.Load(path, error)) {
        case TConfiguration::TLoad::Loaded: break;
        case TConfiguration::TLoad::Missing: return Fail(path + QStringLiteral(": no such file"));
        case TConfiguration::TLoad::Failed: return Fail(error);
        }
        if (const QString others = OtherLinesThatChange(document, path, input);
            !others.isEmpty() && !force)
            return Fail(others);
        TKeyList& list = document.InputList(input);
        keys.LoadKeyList(list, *wanted);
        document.MarkChanged(input);
        if (document.Save(error)) {
            Print(stdout, keys.KeyListToDisplayText(list).Text + u'\n');
            return Ok;
        }
        if (!document.ChangedSinceRead())
            return Fail(error);
    }
    return Fail(QStringLiteral("another program changed %1 each time it was to be saved (%2 "
                               "times); nothing was written")
                    .arg(path)
                    .arg(SetAttempts));
}

// Paragraphs cut into lines that fit a terminal, as Qt does for the options.
QString Wrapped(const QString& text) {
    constexpr qsizetype Width = 79;
    QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    for (QString& paragraph : paragraphs) {
        QString wrapped;
        qsizetype lineStart = 0;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (wrapped.size() > lineStart &&
                wrapped.size() - lineStart + 1 + word.size() > Width) {
                wrapped += u'\n';
                lineStart = wrapped.size();
            } else if (wrapped.size() > lineStart) {
                wrapped += u' ';
            }
            wrapped += word;
        }
        paragraph = wrapped;
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString CommandList() {
    QString list = QStringLiteral("The Tredlon foot switch's configuration from the command "
                                  "line.\n\nCommands:\n");
    for (const TCommand& command : Commands()) {
        const QString usage = QString(command.Name + u' ' + command.Arguments).trimmed();
        list += QStringLiteral("  %1%2\n").arg(usage.leftJustified(24), command.Summary);
    }
    return list + u'\n' +
           Wrapped(QStringLiteral("INPUT is lpedal, mpedal, rpedal, jack1, jack2, jack3 or "
                                  "jack4. ") +
                   WithoutFile +
                   QStringLiteral(" 'quillex-cli COMMAND --help' tells more of each.\n\n") +
                   ExitStatus);
}

// The help of one command: its usage line, what it does, its options.
QString CommandHelp(const TCommand& command, const QList<QCommandLineOption>& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Wrapped(command.Details + QStringLiteral("\n\n") + ExitStatus));
    parser.addPositionalArgument(command.Name, command.Summary,
                                 QString(command.Name + u' ' + command.Arguments).trimmed());
    for (const QCommandLineOption& option : options) {
        if (option.names().contains(QStringLiteral("help")) ||
            command.Options.contains(option.names().constLast()))
            parser.addOption(option);
    }
    return parser.helpText();
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Past a file-size limit a write fails and is reported, as in the editor.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillex-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLEX_VERSION));
    InitLocations(QString::fromLocal8Bit(argv[0]), QCoreApplication::applicationFilePath());
    SetReportsEnabled(false);
    SetErrorBoxHandler({});

    QCommandLineParser parser;
    parser.setApplicationDescription(CommandList());
    // Our own help option: Qt's would print its text itself, naming the
    // program by the path it was started with.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("show: as JSON."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("set: write even when other lines will change."));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral(
            "show, set, type, keys: character keys as the keyboard layout NAME types them, "
            "by its xkeyboard-config name and variant: de, de(nodeadkeys), fr(afnor)... "
            "(Help -> Keyboard layout in the window lists them all). By default the "
            "computer's: the X display's keyboard, else the layout the desktop is set "
            "to (XKB_DEFAULT_LAYOUT, XKB_DEFAULT_VARIANT, /etc/default/keyboard), "
            "else as the US keyboard prints them."),
        QStringLiteral("NAME"));
    const QList<QCommandLineOption> options{help, json, force, layout};
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("show, check, get, set, type or keys."));
    // A mistaken option is a failure like a mistaken command.
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(parser.errorText());

    const QStringList arguments = parser.positionalArguments();
    const QString name = arguments.value(0);
    const TCommand* command = CommandNamed(name);
    if (!name.isEmpty() && !command)
        return Fail(QStringLiteral("no command \"%1\": show, check, get, set, type or keys (see "
                                   "quillex-cli "
                                   "--help)")
                        .arg(name));
    if (parser.isSet(help)) {
        Print(stdout, NameInUsage(command ? CommandHelp(*command, options) : parser.helpText(),
                                  QStringLiteral("quillex-cli")));
        return Ok;
    }
    if (parser.isSet(version))
        parser.showVersion();
    if (!command)
        return Fail(QStringLiteral("a command is needed: show, check, get, set, type or keys (see "
                                   "quillex-cli --help)"));
    const qsizetype given = arguments.size() - 1;
    if (given < command->Least || given > command->Most)
        return Fail(QStringLiteral("%1 takes %2 (see quillex-cli %1 --help)")
                        .arg(command->Name, command->Arguments.isEmpty()
                                                ? QStringLiteral("no arguments")
                                                : command->Arguments));

    TKeyService keys;
    if (parser.isSet(layout)) {
        const auto keyboard = TKeyboardLayout::FromName(parser.value(layout));
        if (!keyboard)
            return Fail(QStringLiteral("no keyboard layout \"%1\"").arg(parser.value(layout)));
        keys.SetLayout(keyboard);
    }
    // The computer's layout is looked for only where it is shown, once the
    // file is read: a failure is told alone.
    const auto showByComputer = [&] {
        if (!parser.isSet(layout))
            keys.SetLayout(ComputerLayout());
    };
    if (command->Name == QStringLiteral("keys")) {
        showByComputer();
        return ListKeys(keys);
    }

    // The file is named when all the command's arguments are given: first,
    // or last for a text to type, which reads as a sentence.
    const bool named = given == command->Most;
    const bool typing = command->Name == QStringLiteral("type");
    QStringList rest = arguments.mid(1);
    const QString fileNamed = !named ? QString() : typing ? rest.takeLast() : rest.takeFirst();
    std::optional<TPedalInput> input;
    if (!rest.isEmpty()) {
        input = InputNamed(rest[0]);
        // A file and an input, and what is to follow them missing.
        if (!input && rest.size() > 1 && InputNamed(rest[1]))
            return Fail(QStringLiteral("%1 takes %2 (see quillex-cli %1 --help)")
                            .arg(command->Name, command->Arguments));
        if (!input)
            return Fail(QStringLiteral("no input \"%1\": lpedal, mpedal, rpedal, jack1, jack2, "
                                       "jack3 or jack4")
                            .arg(rest[0]));
    }
    QString error;
    QString text = rest.value(1);
    if (typing) {
        // Typed as on this computer unless another is named; as on US
        // keyboards where the computer's cannot be read (a note says so).
        std::shared_ptr<const TKeyboardLayout> computer;
        const TKeyboardLayout* keyboard = keys.Layout(); // the one named
        if (!keyboard) {
            computer = ComputerLayout();
            if (!computer)
                computer = TKeyboardLayout::FromName(QStringLiteral("us"));
            keyboard = computer.get();
        }
        const TTypedText typed = KeysThatType(*keyboard, text);
        if (!typed.Untypable.isEmpty())
            return Fail(QStringLiteral("\"%1\" cannot be typed: no key of the %2 keyboard "
                                       "types it; nothing was written")
                            .arg(typed.Untypable, LayoutName(keyboard)));
        text = keys.KeyListToMacroText(typed.Keys).Text;
    }
    const std::optional<QString> path =
        named ? std::optional(QFileInfo(fileNamed).absoluteFilePath()) : DrivePath(*command, error);
    if (!path)
        return Fail(error);
    if (command->Name == QStringLiteral("set") || typing)
        return Set(keys, *path, *input, text, parser.isSet(force));

    TFileService file;
    if (!LoadFile(file, *path, error))
        return Fail(error);
    if (command->Name == QStringLiteral("show")) {
        showByComputer();
        return Show(file, keys, parser.isSet(json));
    }
    if (command->Name == QStringLiteral("check"))
        return Check(file, keys, *path);
    return Get(file, keys, *input);
}

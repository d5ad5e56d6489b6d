/*
 * Takes the batch program from its arguments to an exit status. Options are parsed and both input
 * texts read whole first, so a bad option or path ends the run before anything is computed.
 * RunVariants then computes while SIGINT is routed to a flag it polls; answers are checked against
 * its results, and WriteCsv or WriteJson writes the report. The decimal separator is settled
 * before the rows are read, because the reader, the computation, the answers and the report share
 * it.
 */
#include "BatchMain.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <unistd.h>

#include <QCommandLineParser>
#include <QStringList>

#include "BatchOutput.h"
#include "BatchRun.h"
#include "DecimalSeparator.h"
#include "RegionalSeparator.h"
#include "VariantFile.h"

namespace {
constexpr int kAllComputed = 0;
constexpr int kSomeNotComputed = 1;
constexpr int kBadUse = 2;
// 128 plus SIGINT's number 2, the status a shell gives for a program ended by Ctrl+C.
constexpr int kInterrupted = 130;

// Set by the signal handler, read by the computing threads through options.interrupt and by
// BatchMain for the exit status.
std::atomic<bool> interrupted{false};
// A handler may touch an atomic only if it is lock-free; one built on a lock could deadlock when
// the signal lands on the thread that holds it.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Nothing but the store belongs here: stream output, allocation and locking are not allowed in a
// signal handler.
extern "C" void OnInterrupt(int) { interrupted.store(true); }

// The whole of a file, or nothing with the reason in `why`.
bool ReadWhole(const std::string& path, std::istream& standardInput, std::string& text, std::string& why)
{
    std::ostringstream whole;
    // BatchMain passes an empty path when no file is named, so that case and "-" both mean the
    // standard input.
    if (path.empty() || path == "-") {
        whole << standardInput.rdbuf();
        if (standardInput.bad()) {
            why = "ошибка чтения";
            return false;
        }
        text = whole.str();
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    // A folder opens but does not read.
    if (file.peek() == std::ifstream::traits_type::eof() && file.bad()) {
        why = "ошибка чтения";
        return false;
    }
    file.clear();
    whole << file.rdbuf();
    if (file.bad() || (!file.eof() && file.fail() && whole.tellp() > 0)) {
        why = "ошибка чтения";
        return false;
    }
    if (whole.tellp() == 0 && file.fail() && !file.eof()) {
        why = std::strerror(EISDIR);
        return false;
    }
    text = whole.str();
    return true;
}

// The separator an option gives: one ASCII character that no number's text
// could hold otherwise, and not the files' field separator.
bool SeparatorFromOption(const std::string& text, char& separator)
{
    // The text comes as UTF-8, where a character outside ASCII takes two bytes or more and so
    // fails here.
    if (text.size() != 1)
        return false;
    const char c = text[0];
    // The comparison with the space also drops control characters; signs and the letter e are
    // refused because numbers such as -1e-5 hold them.
    if (static_cast<unsigned char>(c) >= 0x80 || c <= ' ' || c == ';' || c == '"' || c == '+' || c == '-' ||
        c == 'e' || c == 'E' || (c >= '0' && c <= '9'))
        return false;
    separator = c;
    return true;
}
}  // namespace

// Written by hand, since the options in BatchMain are declared without descriptions: a new option
// has to be added in both places.
std::string BatchHelp()
{
    return "Использование: goldmin-batch [ПАРАМЕТРЫ] [ФАЙЛ]\n"
           "\n"
           "Находит локальные минимумы f(x) = e^x/x^3 − 30·cos x для каждого варианта\n"
           "из ФАЙЛА (без ФАЙЛА или с «-» — со стандартного ввода) так же, как окно\n"
           "goldmin, и проверяет их по истинным минимумам f.\n"
           "\n"
           "Строка файла — один вариант: [имя;]a;b;h;eps, поля через «;», числа как в\n"
           "полях окна. Первая строка может быть заголовком.\n"
           "\n"
           "Параметры:\n"
           "  --json                       отчёт в JSON вместо CSV\n"
           "  --passes                     проходы золотого сечения каждого минимума\n"
           "                               и причина конца поиска\n"
           "  --answers ФАЙЛ               сверить ответы студентов: имя варианта;\n"
           "                               минимумы, как их пишет список\n"
           "  --decimal-separator ЗНАК     десятичный разделитель чисел (по умолчанию\n"
           "                               из LC_NUMERIC)\n"
           "  --no-limit                   считать и долгие варианты\n"
           "  -h, --help                   показать эту справку\n"
           "  -v, --version                показать версию\n"
           "\n"
           "Код выхода: 0 — все варианты посчитаны; 1 — у какого-то варианта ошибка\n"
           "ввода или он пропущен; 2 — неверные параметры или файл не читается;\n"
           "130 — прервано (Ctrl+C).\n"
           "Подробнее: man goldmin-batch\n";
}

int BatchMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err)
{
    QCommandLineParser parser;
    // Makes -json mean --json; by default Qt would read it as the short options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption passes(QStringLiteral("passes"));
    const QCommandLineOption answers(QStringLiteral("answers"), QString(), QStringLiteral("file"));
    const QCommandLineOption separatorOption(QStringLiteral("decimal-separator"), QString(), QStringLiteral("c"));
    const QCommandLineOption noLimit(QStringLiteral("no-limit"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({json, passes, answers, separatorOption, noLimit, help, version});
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    QStringList qArguments;
    for (const std::string& argument : arguments)
        qArguments << QString::fromLocal8Bit(argument.c_str());
    // Bad options and unreadable files all end here, with one form of message and status 2.
    const auto badUse = [&](const std::string& what) {
        err << "goldmin-batch: " << what << "\nСправка: goldmin-batch --help\n";
        return kBadUse;
    };
    // parse only reports an error, whereas process would print it and exit by itself, past err and
    // the returned status.
    if (!parser.parse(qArguments))
        return badUse("неверные параметры: " + parser.errorText().toStdString());
    if (parser.isSet(help)) {
        out << BatchHelp();
        return kAllComputed;
    }
    if (parser.isSet(version)) {
        out << "goldmin-batch " GOLDMIN_VERSION "\n";
        return kAllComputed;
    }
    if (parser.positionalArguments().size() > 1)
        return badUse("можно задать только один файл вариантов");

    char separator = ReadRegionalDecimalSeparator();
    if (parser.isSet(separatorOption) &&
        !SeparatorFromOption(parser.value(separatorOption).toStdString(), separator))
        return badUse("--decimal-separator: нужен один знак ASCII, не цифра, не знак числа, не «e» и не «;»");
    // The core writes the lines with the process-wide separator.
    SetDecimalSeparator(separator);

    // Turned back into the local 8-bit encoding the arguments came in, so that the path opens as
    // it was typed. Empty stands for the standard input.
    const std::string path =
        parser.positionalArguments().isEmpty() ? std::string() : parser.positionalArguments()[0].toLocal8Bit().toStdString();
    std::string text, why;
    if (!ReadWhole(path, in, text, why))
        return badUse("не удаётся прочитать файл «" + path + "»: " + why);
    std::string answersText;
    const std::string answersPath = parser.value(answers).toLocal8Bit().toStdString();
    if (parser.isSet(answers) && !ReadWhole(answersPath, in, answersText, why))
        return badUse("не удаётся прочитать файл ответов «" + answersPath + "»: " + why);

    std::istringstream variantsIn(text);
    const std::vector<TVariantRow> rows = ReadVariants(variantsIn, separator);
    // Malformed rows are named here but kept: RunVariant turns each into an inputError, so the
    // report still has a record of it.
    for (const TVariantRow& row : rows)
        if (row.malformed)
            err << "goldmin-batch: " << *row.malformed << "\n";

    TVariantOptions options;
    options.separator = separator;
    // Without a limit RunVariant skips both the refusal by estimate and the stop by the clock.
    if (parser.isSet(noLimit))
        options.limitSeconds.reset();
    options.passes = parser.isSet(passes);
    options.interrupt = &interrupted;
    // The flag outlives a call, so an interrupt of an earlier run in the same process would
    // otherwise stop this one.
    interrupted = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);

    // Progress rewrites one line with a carriage return, which suits only a terminal. A caller
    // that passes another stream as err gets none, even when stderr is a terminal.
    const bool terminal = isatty(STDERR_FILENO) == 1 && &err == &std::cerr;
    auto lastShown = std::chrono::steady_clock::now();
    const auto progress = [&](std::size_t done) {
        const auto now = std::chrono::steady_clock::now();
        // Calls within 200 ms of the last line shown are dropped, except the full count, which
        // also ends the line. RunVariants makes one call at a time, so lastShown needs no lock.
        if (done < rows.size() && now - lastShown < std::chrono::milliseconds(200))
            return;
        lastShown = now;
        err << "\rВариантов посчитано: " << done << " из " << rows.size() << (done == rows.size() ? "\n" : "")
            << std::flush;
    };
    TBatchReport report;
    report.variants = RunVariants(rows, options, terminal ? std::function<void(std::size_t)>(progress) : nullptr);
    // Put back as soon as the computing ends, so Ctrl+C while the report is being written acts as
    // it did before the call.
    sigaction(SIGINT, &previous, nullptr);
    report.separator = separator;
    report.passes = options.passes;

    if (parser.isSet(answers)) {
        report.withAnswers = true;
        // Holds pointers into report.variants, which must not change while the map is in use.
        // Where names repeat, emplace keeps the first variant.
        std::map<std::string, const TVariantResult*> byName;
        for (const TVariantResult& v : report.variants)
            byName.emplace(v.row.name, &v);
        std::istringstream answersIn(answersText);
        for (const TAnswerRow& row : ReadAnswers(answersIn)) {
            const auto it = byName.find(row.name);
            report.answers.push_back(
                CheckAnswers(row.name, row.answers, it == byName.end() ? nullptr : it->second, separator));
            if (it == byName.end())
                err << "goldmin-batch: ответы, строка " << row.line << ": варианта «" << row.name
                    << "» нет в файле вариантов\n";
        }
    }
    if (parser.isSet(json))
        WriteJson(out, report);
    else
        WriteCsv(out, report);
    out.flush();

    // Tested before the statuses, so an interrupted run gives 130 and not 1. On a terminal the
    // extra line break leaves the unfinished progress line.
    if (interrupted) {
        err << (terminal ? "\n" : "") << "goldmin-batch: прервано; записаны варианты, посчитанные до того: "
            << report.variants.size() << " из " << rows.size() << "\n";
        return kInterrupted;
    }
    for (const TVariantResult& v : report.variants)
        if (v.status != TVariantStatus::computed)
            return kSomeNotComputed;
    return kAllComputed;
}

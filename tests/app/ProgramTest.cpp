#include "models/WindowConfigModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRect>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int Generous = 120000; // ms: start-up under the sanitizers on a loaded machine

// The program's own settings folder inside a fresh configuration folder.
class SettingsFolder
{
public:
    SettingsFolder() { QDir(_config.path()).mkpath(QStringLiteral("Orvanta")); }
    QString ConfigPath() const { return _config.path(); }
    QString Path() const { return _config.path() + QStringLiteral("/Orvanta"); }
    QString WindowDocument() const { return Path() + QStringLiteral("/ApplicationWindow.json"); }

    void Store(const QByteArray& text) const
    {
        QFile file(WindowDocument());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray Stored() const
    {
        QFile file(WindowDocument());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir _config;
};

// Whether process `pid` has handlers for every signal in `mask` (bit n-1 for signal n).
bool Catches(qint64 pid, quint64 mask)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & mask) == mask;
    }
    return false;
}

struct Outcome
{
    bool exitedNormally = false;
    int exitCode = -1;
    QByteArray errors;
};

// Starts the program on `settings`, waits until it handles the quit signals, sends `number` and
// waits for the end. `childSetup` runs in the child before the program starts; `launcher` is a
// command that runs the program (and ends up as the program itself, as nsenter does).
Outcome StartAndSignal(const SettingsFolder& settings, int number, std::function<void()> childSetup = {},
                       const QStringList& arguments = {}, const QStringList& launcher = {})
{
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.ConfigPath());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    if (childSetup)
        program.setChildProcessModifier(childSetup);
    const QString orvanta = QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta");
    if (launcher.isEmpty())
        program.start(orvanta, arguments);
    else
        program.start(launcher.front(), launcher.mid(1) + QStringList{orvanta} + arguments);
    Outcome run;
    if (!program.waitForStarted(Generous))
        return run;
    const quint64 quitSignals = (1u << (SIGTERM - 1)) | (1u << (SIGINT - 1)) | (1u << (SIGHUP - 1));
    QDeadlineTimer deadline(Generous);
    while (!Catches(program.processId(), quitSignals) && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(10);
    // Sent at once: a signal that comes before the event loop runs waits for it.
    ::kill(static_cast<pid_t>(program.processId()), number);
    if (!program.waitForFinished(Generous)) {
        program.kill();
        program.waitForFinished();
        run.errors = "(killed: no end " + QByteArray::number(Generous) + " ms after the signal)\n" +
                     program.readAllStandardError();
        return run;
    }
    run.exitedNormally = program.exitStatus() == QProcess::NormalExit;
    run.exitCode = program.exitCode();
    run.errors = program.readAllStandardError();
    return run;
}

// Runs `program` with `arguments` to its end.
Outcome RunToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome run;
    if (!process.waitForFinished(Generous)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

// The path of a shared library this process has loaded whose file name contains `name`.
QString LoadedLibrary(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.mid(slash).contains(name))
            return QString::fromLocal8Bit(line.mid(slash));
    }
    return {};
}

// A small file system of the test's own in a mount namespace of its own: a tmpfs over a folder that
// the test can fill up or make read-only, which nothing outside the namespace sees and nothing
// outlives. Programs run in it through nsenter; the test reaches its files through
// /proc/<holder>/root.
class PrivateDisk
{
public:
    PrivateDisk(const QString& folder, int kib) : _folder(folder)
    {
        _holder.start(QStringLiteral("unshare"),
                      {"--mount", "--propagation", "private", "sh", "-c",
                       R"(mount -t tmpfs -o size="$1"k,mode=0700 orvanta-test "$0" && echo mounted && exec sleep 900)",
                       folder, QString::number(kib)});
        _mounted = _holder.waitForReadyRead(Generous) && _holder.readAllStandardOutput().contains("mounted");
    }
    ~PrivateDisk()
    {
        _holder.kill();
        _holder.waitForFinished();
    }

    // False where this process may not mount.
    bool Mounted() const { return _mounted; }
    // A file of the folder, reached from outside the namespace.
    QString File(const QString& name) const
    {
        return QStringLiteral("/proc/%1/root%2/%3").arg(_holder.processId()).arg(_folder, name);
    }
    QStringList Files() const
    {
        return QDir(File(QString())).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QStringList Launcher() const
    {
        return {QStringLiteral("nsenter"), QStringLiteral("--mount=/proc/%1/ns/mnt").arg(_holder.processId()),
                QStringLiteral("--")};
    }
    // Fills the disk up with the file "filler".
    bool Fill() const { return Run(R"(dd if=/dev/zero of="$0/filler" bs=1024 2>/dev/null; test -s "$0/filler")"); }
    bool MakeReadOnly() const { return Run(R"(mount -o remount,ro "$0")"); }

private:
    bool Run(const QString& script) const
    {
        QProcess shell;
        shell.start(Launcher().front(), Launcher().mid(1) + QStringList{"sh", "-c", script, _folder});
        return shell.waitForFinished(Generous) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    }

    QString _folder;
    QProcess _holder;
    bool _mounted = false;
};

constexpr const char* SavedDocuments[] = {"the window geometry", "the layout", "the receiver settings",
                                          "the global settings"};

} // namespace

TEST(Program, TheServerRunsWithoutAnyWindowSystem)
{
    SettingsFolder settings;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.ConfigPath());
    // A window system that is not there: any attempt at a window would end the program.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A port the system just handed out and took back, so that tests running at once do not meet on it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    const Outcome run = RunToEnd(QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta"),
                                 {"--server", QStringLiteral("--port=%1").arg(port), "--duration=1"}, environment);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_FALSE(QFile::exists(settings.WindowDocument())) << "no window, no geometry";
}

TEST(Program, EveryOtherFirstArgumentStartsTheWindow)
{
    const QStringList cases[] = {{}, {"--Server"}, {"--server=1"}, {"--server "}, {"--port=1", "--server"}};
    for (const QStringList& arguments : cases) {
        SettingsFolder settings;
        // Only the window handles the quit signals and stores its geometry when it closes.
        const Outcome run = StartAndSignal(settings, SIGTERM, {}, arguments);
        EXPECT_TRUE(run.exitedNormally) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << run.errors.constData();
        EXPECT_TRUE(QFile::exists(settings.WindowDocument())) << arguments.join(' ').toStdString();
    }
}

TEST(Program, AnEngineLibraryThatIsMissingOrDoesNotLoadEndsWithAMessageInBothModes)
{
    // A copy of the program outside the build tree, with no library beside it or one of that name
    // which is not the engine.
    for (const bool present : {false, true}) {
        QTemporaryDir folder;
        const QString program = folder.path() + QStringLiteral("/orvanta");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta"), program));
        if (present) {
            const QString other = LoadedLibrary("libz.so");
            ASSERT_FALSE(other.isEmpty());
            ASSERT_TRUE(QFile::copy(other, folder.path() + QStringLiteral("/libswig_bindings.so")));
        }
        SettingsFolder settings;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.ConfigPath());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        for (const QStringList& arguments : {QStringList{}, QStringList{"--server", "--duration=1"}}) {
            const std::string what =
                (present ? "another library: " : "no library: ") + arguments.join(' ').toStdString();
            const Outcome run = RunToEnd(program, arguments, environment);
            EXPECT_TRUE(run.exitedNormally) << what;
            EXPECT_EQ(run.exitCode, 1) << what;
            EXPECT_TRUE(run.errors.contains("orvanta: ") && run.errors.contains("swig_bindings"))
                << what << ": " << run.errors.constData();
        }
        EXPECT_FALSE(QFile::exists(settings.WindowDocument())) << "nothing is stored";
    }
}

TEST(Program, QuitSignalsCloseTheWindowAsItsCloseButtonDoesAndSaveItsGeometry)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SettingsFolder settings;
        // As wide as the offscreen screen (800 by 800): a wider window would be fitted to it.
        settings.Store(R"({"X":0,"Y":30,"Width":800,"Height":700})");
        const Outcome run = StartAndSignal(settings, number);
        EXPECT_TRUE(run.exitedNormally) << number;
        EXPECT_EQ(run.exitCode, 0) << number << run.errors.constData();
        const QByteArray stored = settings.Stored();
        EXPECT_NE(stored, R"({"X":0,"Y":30,"Width":800,"Height":700})") << number << ": written again";
        const auto window = WindowConfigModel::FromJson(QString::fromUtf8(stored));
        ASSERT_TRUE(window) << number << stored.constData();
        EXPECT_EQ(QRect(window->X, window->Y, window->Width, window->Height), QRect(0, 30, 800, 700)) << number;
    }
}

TEST(Program, AFailedSaveIsReportedAndTheProgramEndsNormallyWithTheOldDocument)
{
    if (::geteuid() == 0 && ::prctl(PR_CAPBSET_READ, CAP_SETPCAP) != 1)
        GTEST_SKIP() << "root without CAP_SETPCAP: no folder can be read-only here";
    const struct
    {
        const char* name;
        std::function<void()> childSetup;
        bool readOnly;
    } cases[] = {
        {"a read-only folder",
         [] {
             // Root writes anywhere: without these capabilities the folder's mode holds.
             for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                 ::prctl(PR_CAPBSET_DROP, capability);
         },
         true},
        {"a full folder",
         [] {
             ::signal(SIGXFSZ, SIG_IGN); // writes past the limit fail as on a full disk
             const rlimit limit{16, 16};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         false},
    };
    const QByteArray old = R"({"X":40,"Y":30,"Width":500,"Height":400})";
    for (const auto& c : cases) {
        SettingsFolder settings;
        settings.Store(old);
        if (c.readOnly)
            QFile::setPermissions(settings.Path(), QFile::ReadOwner | QFile::ExeOwner);
        const Outcome run = StartAndSignal(settings, SIGTERM, c.childSetup);
        QFile::setPermissions(settings.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(run.exitedNormally) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name << run.errors.constData();
        for (const char* document : {"the window geometry", "the layout", "the global settings"}) {
            EXPECT_TRUE(run.errors.contains(QByteArray(document) + " could not be saved"))
                << c.name << ": " << document << run.errors.constData();
        }
        EXPECT_EQ(settings.Stored(), old) << c.name;
        EXPECT_EQ(QDir(settings.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ApplicationWindow.json"})
            << c.name << ": nothing left behind";
    }
}

TEST(Program, AFullOrReadOnlyDiskIsReportedForEachDocumentAndTheOldOnesStayAsTheyWere)
{
    const QByteArray old = R"({"X":40,"Y":30,"Width":500,"Height":400})";
    const struct
    {
        const char* name;
        bool full;
        const char* reason;
    } cases[] = {{"a full disk", true, "No space left on device"},
                 {"a read-only disk", false, "Read-only file system"}};
    for (const auto& c : cases) {
        SettingsFolder settings;
        PrivateDisk disk(settings.Path(), 256);
        if (!disk.Mounted())
            GTEST_SKIP() << "no file system can be mounted here";
        {
            QFile document(disk.File(QStringLiteral("ApplicationWindow.json")));
            ASSERT_TRUE(document.open(QIODevice::WriteOnly));
            ASSERT_EQ(document.write(old), old.size());
        }
        ASSERT_TRUE(c.full ? disk.Fill() : disk.MakeReadOnly()) << c.name;
        const QStringList before = disk.Files();

        const Outcome run = StartAndSignal(settings, SIGTERM, {}, {}, disk.Launcher());
        EXPECT_TRUE(run.exitedNormally) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name << run.errors.constData();
        for (const char* document : SavedDocuments) {
            EXPECT_TRUE(run.errors.contains(QByteArray(document) + " could not be saved"))
                << c.name << ": " << document;
        }
        EXPECT_TRUE(run.errors.contains(c.reason)) << c.name << run.errors.constData();
        QFile document(disk.File(QStringLiteral("ApplicationWindow.json")));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(document.readAll(), old) << c.name;
        EXPECT_EQ(disk.Files(), before) << c.name << ": nothing left behind";
    }
}

TEST(Program, AFileInTheSettingsFoldersPlaceIsReportedAndLeftAsItIs)
{
    SettingsFolder settings;
    ASSERT_TRUE(QDir(settings.Path()).removeRecursively());
    const QByteArray text = "notes of mine\n";
    {
        QFile file(settings.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const Outcome run = StartAndSignal(settings, SIGTERM);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    for (const char* document : SavedDocuments) {
        EXPECT_TRUE(run.errors.contains(QByteArray(document) + " could not be saved")) << document;
    }
    EXPECT_TRUE(run.errors.contains("cannot create the folder " + settings.Path().toUtf8() + ": Not a directory"))
        << run.errors.constData();
    QFile file(settings.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

TEST(Program, ANearlyFullDiskStillTakesTheDocumentsThatFit)
{
    SettingsFolder settings;
    // Room for the small documents, not for the layout and the receiver's state.
    const Outcome run = StartAndSignal(settings, SIGTERM, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_TRUE(run.errors.contains("the layout could not be saved")) << run.errors.constData();
    EXPECT_TRUE(run.errors.contains("the receiver settings could not be saved")) << run.errors.constData();
    EXPECT_FALSE(QFile::exists(settings.Path() + QStringLiteral("/DockWindow.json")));
    EXPECT_FALSE(QFile::exists(settings.Path() + QStringLiteral("/ApplicationState.json")));
    for (const char* document : {"ApplicationWindow.json", "ModuleSettings.json", "GlobalSettings.json"}) {
        QFile file(settings.Path() + QLatin1Char('/') + QLatin1String(document));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << document << " is stored";
        EXPECT_TRUE(file.readAll().startsWith('{')) << document;
    }
}

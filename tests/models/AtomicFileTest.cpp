#include "models/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, WritesAndReplacesWholeFilesAndCreatesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/folder/list.json"));
    QString why;
    ASSERT_TRUE(AtomicFile::Write(path, "first", &why)) << why.toStdString();
    ASSERT_TRUE(AtomicFile::Write(path, "second", &why)) << why.toStdString();
    EXPECT_EQ(ReadAll(path), "second");
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub/folder"))).entryList(QDir::Files), QStringList{"list.json"});

    const AtomicFile::Contents read = AtomicFile::Read(path, 100);
    EXPECT_EQ(read.status, AtomicFile::Contents::Status::Read);
    EXPECT_EQ(read.bytes, "second");
}

TEST(AtomicFile, WrittenFilesAreTheOwnersAloneAlsoWhereAnOlderOneWasNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.json"));
    const auto mode = [&path] {
        struct stat info
        {
        };
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    const mode_t previous = umask(0);
    const bool first = AtomicFile::Write(path, "first");
    umask(previous);
    ASSERT_TRUE(first);
    EXPECT_EQ(mode(), 0600u);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(AtomicFile::Write(path, "second"));
    EXPECT_EQ(mode(), 0600u);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.json"));
    ASSERT_TRUE(AtomicFile::Write(path, "kept"));

    // A full disk: writes past a file-size limit fail (as root too), with the signal ignored.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool written = AtomicFile::Write(path, QByteArray(4096, 'x'), &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(ReadAll(path), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.json"});

    // A folder that cannot be made.
    EXPECT_FALSE(AtomicFile::Write(dir.filePath(QStringLiteral("list.json/inside.json")), "x", &why));
    EXPECT_TRUE(why.contains(QStringLiteral("folder")));
}

TEST(AtomicFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.json"));
    ASSERT_TRUE(AtomicFile::Write(path, QByteArray(101, 'x')));
    EXPECT_EQ(AtomicFile::Read(path, 100).status, AtomicFile::Contents::Status::Unreadable);
    EXPECT_EQ(AtomicFile::Read(path, 101).bytes.size(), 101);
    EXPECT_EQ(AtomicFile::Read(dir.filePath(QStringLiteral("none.json")), 100).status,
              AtomicFile::Contents::Status::Missing);

    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const AtomicFile::Contents read = AtomicFile::Read(fifo, 100);
    EXPECT_EQ(read.status, AtomicFile::Contents::Status::Unreadable);
    EXPECT_EQ(read.why, QStringLiteral("not a regular file"));
}

TEST(AtomicFile, MovesAsideUnderNamesThatNeverReplaceEachOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.json"));
    QStringList asides;
    for (const char* text : {"one", "two"}) {
        ASSERT_TRUE(AtomicFile::Write(path, text));
        QString aside;
        ASSERT_TRUE(AtomicFile::MoveAside(path, &aside));
        EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".corrupt-")));
        asides << aside;
    }
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_NE(asides[0], asides[1]);
    EXPECT_EQ(ReadAll(asides[0]), "one");
    EXPECT_EQ(ReadAll(asides[1]), "two");
}

TEST(AtomicFile, KeepsACopyAsideUnderTheNamesOfMovedAsideFilesAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DockWindow.json"));
    ASSERT_TRUE(AtomicFile::Write(path, "stored"));
    QStringList asides;
    for (const char* text : {"first", "second"}) {
        QString aside;
        ASSERT_TRUE(AtomicFile::WriteAside(path, text, &aside));
        EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".corrupt-"))) << aside.toStdString();
        asides << aside;
    }
    ASSERT_NE(asides[0], asides[1]);
    EXPECT_EQ(ReadAll(asides[0]), "first");
    EXPECT_EQ(ReadAll(asides[1]), "second");
    EXPECT_EQ(ReadAll(path), "stored");
    // No temporary is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

    QString why;
    EXPECT_FALSE(AtomicFile::WriteAside(dir.filePath(QStringLiteral("missing/x.json")), "x", nullptr, &why));
    EXPECT_FALSE(why.isEmpty());
}

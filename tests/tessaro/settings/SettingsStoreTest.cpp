/*
 * Checks how the settings store treats files it cannot fully read, and what it leaves behind when
 * it writes. The tests put files straight into the settings folder, go through the store's read
 * and write calls, and then look at the folder itself. The common rule is that reading moves
 * nothing, while writing over content that would be lost first moves the old file to a name with
 * ".corrupt-" in it. Leftover temporary files are removed by a write too, under narrow conditions.
 */
#include "tessaro/settings/SettingsStore.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using tessaro::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    // Points the settings folder into a temporary directory, away from the user's own. The members
    // are built before this body runs, so the redirection relies on _store looking up its folder
    // when it is used.
    SettingsStoreTest() { setenv("XDG_CONFIG_HOME", _dir.path().toUtf8().constData(), 1); }

    std::string Path(const std::string& name) const { return _store.Folder() + "/" + name; }

    // Writes all bytes of the text, NUL included, and replaces an existing file. The stream is a
    // temporary, so the file is closed when the statement ends.
    void Put(const std::string& name, const std::string& text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The names in the settings folder that start with `prefix`.
    std::vector<std::string> Named(const std::string& prefix) const
    {
        // Names come in directory order, which is not fixed, so a caller that compares several
        // must sort them.
        std::vector<std::string> names;
        DIR* dir = opendir(_store.Folder().c_str());
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind(prefix, 0) == 0)
                names.emplace_back(entry->d_name);
        closedir(dir);
        return names;
    }

    QTemporaryDir _dir;
    SettingsStore _store;
};

} // namespace

TEST_F(SettingsStoreTest, AnUnreadableDocumentReadsAsNullAndIsMovedAsideBeforeItIsReplaced)
{
    const std::string name = tessaro::ApplicationWindowDocument;
    struct Case
    {
        const char* what;
        // Returns void because ASSERT_EQ needs that; a failed assertion leaves only the lambda,
        // not the test.
        std::function<void()> make;
        std::string reads;    // what the document reads as
        mode_t kind;          // of the file kept aside
        std::string keptText; // its contents, for a regular file
    };
    const std::string corrupt = "{\"Width\": 80";
    // The length is given because a plain literal would stop at the NUL: 13 characters of JSON,
    // the NUL and the x make 15.
    const std::string nul("{\"Width\": 80}\0x", 15);
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0); }, "null", S_IFIFO, ""},
        // Sparse: 100 MB that take no room.
        {"a huge file",
         [&] {
             Put(name, "[");
             ASSERT_EQ(truncate(Path(name).c_str(), 100'000'000), 0);
         },
         "null", S_IFREG, ""},
        {"a link to a device", [&] { ASSERT_EQ(symlink("/dev/zero", Path(name).c_str()), 0); }, "null", S_IFLNK, ""},
        {"not JSON", [&] { Put(name, corrupt); }, corrupt, S_IFREG, corrupt},
        // The parser would take the NUL byte for the end of the text.
        {"JSON, a NUL byte and more", [&] { Put(name, nul); }, nul, S_IFREG, nul},
    };
    for (const Case& c : cases) {
        c.make();
        // Broken text comes back unchanged; "null" stands for what is no regular file or is too
        // large. A plain open of the FIFO would wait for a writer, and /dev/zero has no end.
        EXPECT_EQ(_store.ReadDocument(name), c.reads) << c.what;
        EXPECT_TRUE(_store.WriteDocument(name, "{}")) << c.what;
        EXPECT_EQ(_store.ReadDocument(name), "{}") << c.what;
        const auto aside = Named(name + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        struct stat info
        {
        };
        // lstat looks at the link itself; stat would follow it and report the device.
        ASSERT_EQ(lstat(Path(aside[0]).c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & S_IFMT, c.kind) << c.what;
        // An empty keptText on a regular file marks the huge one, which is checked by its size
        // instead of being read into memory.
        if (c.kind == S_IFREG && !c.keptText.empty()) {
            EXPECT_EQ(Contents(Path(aside[0])), c.keptText) << c.what;
        } else if (c.kind == S_IFREG) {
            EXPECT_EQ(info.st_size, 100'000'000) << c.what;
        }
        // Both names are cleared so that the next case can create its file and again find exactly
        // one copy aside.
        unlink(Path(aside[0]).c_str());
        unlink(Path(name).c_str());
    }
}

TEST_F(SettingsStoreTest, AnEmptyDocumentHoldsNothingToKeepAndIsReplacedWithoutACopy)
{
    // Neither an empty file nor one of white space alone counts as content worth keeping.
    for (const char* text : {"", " \n\t"}) {
        Put("DockWindow.json", text);
        EXPECT_TRUE(_store.WriteDockDocument("{}", "0")) << '"' << text << '"';
        EXPECT_TRUE(Named("DockWindow.json.corrupt-").empty()) << '"' << text << '"';
    }
}

TEST_F(SettingsStoreTest, ASecondUnreadableFileNeverReplacesTheFirstCopy)
{
    // Both within the same second: the time stamp alone would give the same name.
    Put(tessaro::ApplicationWindowDocument, "first");
    EXPECT_TRUE(_store.WriteDocument(tessaro::ApplicationWindowDocument, "{}"));
    Put(tessaro::ApplicationWindowDocument, "second");
    EXPECT_TRUE(_store.WriteDocument(tessaro::ApplicationWindowDocument, "{}"));
    std::vector<std::string> kept;
    for (const std::string& aside : Named(std::string(tessaro::ApplicationWindowDocument) + ".corrupt-"))
        kept.push_back(Contents(Path(aside)));
    // Sorted because the directory may list the two copies in either order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));

    // The server list, which the store reads itself, stays where it is when it is read, and goes
    // aside when it is written over.
    Put("Servers.json", "{\"Servers\": [");
    EXPECT_TRUE(_store.ReadServers().empty());
    EXPECT_TRUE(Named("Servers.json.corrupt-").empty());
    EXPECT_TRUE(_store.WriteServers({}));
    // mkfifo fails on a name that exists, and the write above has just left a Servers.json. The
    // FIFO is made under another name and renamed over it.
    mkfifo(Path("Servers.json.fifo").c_str(), 0600);
    rename(Path("Servers.json.fifo").c_str(), Path("Servers.json").c_str());
    EXPECT_TRUE(_store.ReadServers().empty());
    EXPECT_TRUE(_store.WriteServers({}));
    // One copy is the broken text and the other the FIFO; the list written between them was
    // readable and left no copy.
    EXPECT_EQ(Named("Servers.json.corrupt-").size(), 2u);
}

// Read with repairs, as the program reads it: what reads is kept, and the list as it was goes aside
// when it is next written; one that reads as it stands is written over.
TEST_F(SettingsStoreTest, AServerListReadWithRepairsKeepsWhatReadsAndGoesAsideWhenItIsWritten)
{
    // The entry goes inside the server object after its last member, so it has to begin with a
    // comma. A member given there a second time overrides the first.
    const auto list = [](const std::string& entry) {
        return "{\"Servers\": [{\"DisplayName\": \"Shack\", \"HostName\": \"\", \"IpAddress\": \"10.0.0.7\", "
               "\"Port\": 7000, \"UserName\": \"\", \"Password\": \"\", \"NZeph\": false" +
               entry + "}]}";
    };
    const struct
    {
        std::string text;
        std::size_t servers;
        // Each byte of invalid UTF-8 becomes one U+FFFD, the bytes EF BF BD: the lone E9 gives one
        // and the cut-off E2 82 gives two, while the valid C3 A9 stays.
        const char* name; // of the first server
        std::uint16_t port;
        // Set when reading had to repair or drop something: a repeated member, a wrong type, bad
        // UTF-8, or anything but white space after the list. An unknown member or a null value
        // does not count.
        bool keptAside;
    } cases[] = {
        {list(""), 1, "Shack", 7000, false},
        {list(", \"Port\": 65535"), 1, "Shack", 65535, true}, // given twice
        {"{\"Servers\": [{\"DisplayName\": \"Caf\xE9 \xC3\xA9\xE2\x82\"}]}", 1,
         "Caf\xEF\xBF\xBD \xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD", 0, true},
        {"{\"Servers\": [{\"DisplayName\": \"Bare\", \"Unknown\": [1], \"UserName\": null}]}", 1, "Bare", 0, false},
        {"{\"Servers\": [{\"DisplayName\": \"Zeph\", \"NZeph\": \"yes\"}]}", 1, "Zeph", 0, true},
        {"{\"Servers\": [1, {\"DisplayName\": \"Second\"}]}", 1, "Second", 0, true},
        {"{}", 0, "", 0, false},
        {"null", 0, "", 0, false},
        {"{\"Servers\": {}}", 0, "", 0, true},
        {"[]", 0, "", 0, true},
        // What follows the list is left out.
        {list("") + "x", 1, "Shack", 7000, true},
        {list("") + std::string(1, '\0') + "x", 1, "Shack", 7000, true},
        {list("") + std::string(1, '\0'), 1, "Shack", 7000, true},
        {list("") + "{}", 1, "Shack", 7000, true},
        {list("") + "\n", 1, "Shack", 7000, false},
    };
    for (const auto& c : cases) {
        const std::string trace = c.text;
        Put("Servers.json", c.text);
        const auto servers = _store.ReadServers();
        ASSERT_EQ(servers.size(), c.servers) << trace;
        if (c.servers > 0) {
            EXPECT_EQ(servers[0].display_name, c.name) << trace;
            EXPECT_EQ(servers[0].port, c.port) << trace;
        }
        EXPECT_EQ(Contents(Path("Servers.json")), c.text) << "not moved by the read: " << trace;
        // Writes back just what was read, so a copy aside is due to the old text and not to a
        // change in the servers.
        EXPECT_TRUE(_store.WriteServers(servers)) << trace;
        const auto aside = Named("Servers.json.corrupt-");
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u) << trace;
        if (c.keptAside) {
            EXPECT_EQ(Contents(Path(aside[0])), c.text) << trace;
        }
        for (const auto& name : aside)
            unlink(Path(name).c_str());
    }
    // A port that is no port keeps the default of 0, the rest of the server is kept.
    for (const char* port : {"70000", "-1", "-0", "500.5", "7e3", "18446744073709551616", "6553518446744073709551616",
                             "1e300", "\"7000\""}) {
        Put("Servers.json", list(std::string(", \"Port\": ") + port));
        const auto servers = _store.ReadServers();
        ASSERT_EQ(servers.size(), 1u) << port;
        // list() already gives port 7000, so 0 shows that the bad second value cancels the first
        // one too. It also shows that 70000 is not cut to 16 bits, which would give 4464.
        EXPECT_EQ(servers[0].port, 0) << port;
        EXPECT_EQ(servers[0].ip_address, "10.0.0.7") << port;
    }
}

TEST_F(SettingsStoreTest, WritingRemovesTheStaleTemporariesOfThatDocumentOnly)
{
    const std::string name = tessaro::ApplicationWindowDocument;
    auto make = [&](const std::string& file, mode_t mode, std::time_t age) {
        Put(file, "part");
        chmod(Path(file).c_str(), mode);
        const timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
        utimensat(AT_FDCWD, Path(file).c_str(), times, 0);
    };
    struct Case
    {
        std::string file;
        mode_t mode;
        std::time_t age;
        bool removed;
    };
    // The first file meets all the conditions: this document's name, a dot and six characters,
    // mode 0600, and an age of 600 seconds. Each of the others breaks just one of them; "backup1"
    // has seven characters.
    const Case cases[] = {
        {name + ".Ab3xYz", 0600, 600, true},              // left by an interrupted write
        {name + ".Qq9QQ1", 0600, 0, false},               // may be another process's write in progress
        {name + ".Cd4wVu", 0644, 600, false},             // not one of the store's temporaries
        {name + ".backup1", 0600, 600, false},            // not a temporary's name
        {"GlobalSettings.json.Ef5tUs", 0600, 600, false}, // another document's
    };
    // make sets the times last, because writing the text would make the file look new again. All
    // five files exist before the single write below, which must tell them apart.
    for (const Case& c : cases)
        make(c.file, c.mode, c.age);
    EXPECT_TRUE(_store.WriteDocument(name, "{}"));
    for (const Case& c : cases)
        EXPECT_EQ(access(Path(c.file).c_str(), F_OK) != 0, c.removed) << c.file;
    EXPECT_EQ(_store.ReadDocument(name), "{}");
}

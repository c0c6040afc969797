// The settings file shared with the family-tree program and other instances of this one: no
// writer's key is lost to another's, the file keeps its owner, group and mode, and a file that
// its users may write in a folder they may not is still written.
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "platform/IniFile.h"
#include "platform/IniText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKeysEach = 80;

std::string KeyName(const std::string &writer, int i) { return writer + std::to_string(i); }

// Adds one key as a careful Windows program under Wine would, through a classic POSIX record
// lock (the kind Wine gives a LockFile): lock, make sure the path still names the locked file,
// read, then replace the file by a rename or write it in place.
bool AddKeyLikeALockingProgram(const std::string &path, const std::string &key, bool inPlace)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0)
            return false;
        struct flock lock { };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLKW, &lock) != 0) {
            ::close(fd);
            return false;
        }
        struct stat open { };
        struct stat atPath { };
        if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &atPath) != 0 || open.st_ino != atPath.st_ino) {
            ::close(fd);
            continue;
        }
        std::string text(static_cast<std::size_t>(open.st_size), '\0');
        if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            ::close(fd);
            return false;
        }
        const std::string changed = *IniText::Set(text, "Main", key, "1");
        bool ok = false;
        if (inPlace) {
            ok = ::pwrite(fd, changed.data(), changed.size(), 0) == static_cast<ssize_t>(changed.size())
                && ::ftruncate(fd, static_cast<off_t>(changed.size())) == 0;
        } else {
            const std::string temp = path + ".standin";
            zztest::WriteFile(temp, changed);
            ok = ::rename(temp.c_str(), path.c_str()) == 0;
        }
        ::close(fd);
        return ok;
    }
}

bool LockAndWait(int fd)
{
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLKW, &lock) == 0;
}

// A busy writer: for `howLong` it replaces the file with a copy of itself again and again, each
// copy locked before it is renamed into place and the version before let go, so that the file
// at the path is never free for another writer until it stops.
bool KeepReplacingUnderLock(const std::string &path, std::chrono::milliseconds howLong)
{
    const auto until = std::chrono::steady_clock::now() + howLong;
    const std::string temp = path + ".standin";
    int held = ::open(path.c_str(), O_RDWR);
    bool ok = held >= 0 && LockAndWait(held);
    while (ok && std::chrono::steady_clock::now() < until) {
        struct stat st { };
        ok = ::fstat(held, &st) == 0;
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        ok = ok && ::pread(held, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
        const int next = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ok = ok && next >= 0 && LockAndWait(next)
            && ::pwrite(next, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())
            && ::rename(temp.c_str(), path.c_str()) == 0;
        ::close(held);
        held = next;
    }
    if (held >= 0)
        ::close(held);
    return ok;
}

// Runs each writer in a process of its own, all at once; true when every one of them saw every
// write of its own succeed.
bool RunAtOnce(const std::vector<std::function<bool()>> &writers)
{
    std::vector<pid_t> children;
    for (const auto &writer : writers) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(writer() ? 0 : 1);
        children.push_back(pid);
    }
    bool allDone = true;
    for (const pid_t pid : children) {
        int status = 0;
        allDone
            = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

class SharedSettingsFile : public testing::Test {
protected:
    zztest::TempFolder folder;
    std::string path = (folder / "vkl.INI").string();

    void ExpectEveryKey(const std::vector<std::string> &writers) const
    {
        const IniFile ini(path);
        int missing = 0;
        for (const std::string &writer : writers) {
            for (int i = 0; i < kKeysEach; ++i)
                missing += ini.ReadString("Main", KeyName(writer, i)) == "1" ? 0 : 1;
        }
        EXPECT_EQ(missing, 0) << "keys lost of " << writers.size() * kKeysEach;
        EXPECT_EQ(ini.ReadString("Display", "Font"), "Arial");
        EXPECT_EQ(zztest::FolderListing(folder.Path()), "vkl.INI\n");
    }
};

TEST_F(SharedSettingsFile, WritersAtOnceLoseNoKey)
{
    const auto ownWrites = [this](const std::string &writer) {
        return [this, writer] {
            const IniFile ini(path);
            bool ok = true;
            for (int i = 0; i < kKeysEach; ++i)
                ok = ini.WriteString("Main", KeyName(writer, i), "1") && ok;
            return ok;
        };
    };
    const auto lockingProgram = [this](const std::string &writer, bool inPlace) {
        return [this, writer, inPlace] {
            bool ok = true;
            for (int i = 0; i < kKeysEach; ++i)
                ok = AddKeyLikeALockingProgram(path, KeyName(writer, i), inPlace) && ok;
            return ok;
        };
    };
    const struct {
        const char *name;
        std::function<bool()> other;
    } cases[] = {
        { "two instances of this program", ownWrites("B") },
        { "a locking program that renames", lockingProgram("B", false) },
        { "a locking program that writes in place", lockingProgram("B", true) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zztest::WriteFile(path, "[Display]\r\nFont=Arial\r\n[Main]\r\nDBPath=custom\r\n");
        EXPECT_TRUE(RunAtOnce({ ownWrites("A"), c.other }));
        ExpectEveryKey({ "A", "B" });
    }
}

// A writer that keeps taking its turn for a while (each time having made its change) is waited
// out: the write goes in once it stops, however many turns it won meanwhile.
TEST_F(SharedSettingsFile, AWriteOutlastsAWriterThatKeepsReplacingTheFile)
{
    zztest::WriteFile(path, "[Display]\r\nFont=Arial\r\n[Main]\r\nDBPath=custom\r\n");
    const pid_t busy = ::fork();
    if (busy == 0)
        ::_exit(KeepReplacingUnderLock(path, std::chrono::milliseconds(800)) ? 0 : 1);
    ::usleep(50 * 1000);
    EXPECT_TRUE(IniFile(path).WriteString("Main", "A0", "1"));
    int status = 0;
    ASSERT_EQ(::waitpid(busy, &status, 0), busy);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectEveryKey({});
    EXPECT_EQ(IniFile(path).ReadString("Main", "A0"), "1");
}

// A writer that holds the file's lock and does not let go: the write is reported as failed and
// changes nothing, never reported as done.
TEST_F(SharedSettingsFile, AWriteThatCannotGetTheLockFailsAndChangesNothing)
{
    const std::string before = "[Main]\r\nNoRem=7,5,3,1998;\r\n";
    zztest::WriteFile(path, before);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock lock { };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLKW, &lock) == 0;
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        ::sleep(10); // ended by the test before that
        ::_exit(0);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, '1');
    EXPECT_FALSE(IniFile(path).WriteString("Main", "NoRem", ""));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(zztest::ReadFile(path), before);
    EXPECT_EQ(zztest::FolderListing(folder.Path()), "vkl.INI\n");
}

// A file of another user and a group its users share (5000:6000, 0664), written by a member of
// that group, keeps its owner, group and mode: the writer cannot give a new file those, so the
// file is written in place. Root's write keeps them through the rename.
TEST_F(SharedSettingsFile, AWriteKeepsTheOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const struct {
        const char *name;
        uid_t uid;
        gid_t gid;
    } writers[] = { { "a member of the group", 4242, 4242 }, { "root", 0, 0 } };
    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.name);
        zztest::WriteFile(path, "[Main]\nNoRem=7,5,3,1998;\n");
        ASSERT_EQ(::chown(path.c_str(), 5000, 6000), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
        EXPECT_TRUE(zztest::RunAsUser(writer.uid, writer.gid, { 6000 },
            [this] { return IniFile(path).WriteString("Main", "NoRem", ""); }));
        struct stat st { };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 5000u);
        EXPECT_EQ(st.st_gid, 6000u);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(zztest::ReadFile(path), "[Main]\nNoRem=\n");
        EXPECT_EQ(zztest::FolderListing(folder.Path()), "vkl.INI\n");
    }
}

// A system-wide program folder that its users may not write, holding a settings file that they
// may: the write goes into the file itself.
TEST_F(SharedSettingsFile, AWritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    zztest::WriteFile(path, "[Main]\r\nNoRem=7,5,3,1998;\r\nSizeRem=1,2,3,4,0\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    EXPECT_TRUE(zztest::RunUnprivileged([this] {
        const IniFile ini(path);
        return ini.WriteString("Main", "NoRem", "") && ini.WriteString("Main", "DBPath", "/home/me/kinloom");
    }));
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\r\nNoRem=\r\nSizeRem=1,2,3,4,0\r\nDBPath=/home/me/kinloom\r\n");
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(zztest::FolderListing(folder.Path()), "vkl.INI\n");
}

} // namespace

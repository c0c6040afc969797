/*
 * Starts programs and runs checks in child processes for the tests. RunProgram prepares the
 * environment, argument list and redirections, spawns the program, waits with an optional deadline
 * and reads the captured output back. The two functions that change user share RunInChild, which
 * forks, switches identity and passes the result back as an exit status. The last two functions
 * return paths set at build time.
 */
#include "RunProgram.h"

#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zztest {

namespace {

    std::vector<std::string> Environment(const RunOptions &options)
    {
        std::map<std::string, std::string> env;
        for (char **entry = environ; *entry != nullptr; ++entry) {
            const char *equals = std::strchr(*entry, '=');
            if (equals != nullptr)
                env[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
        }
        // Removals come before additions, so a name in both lists ends up set.
        for (const std::string &name : options.unsetEnv)
            env.erase(name);
        for (const auto &[name, value] : options.setEnv)
            env[name] = value;
        std::vector<std::string> out;
        for (const auto &[name, value] : env)
            out.push_back(name + "=" + value);
        return out;
    }

    // The pointers refer into the given strings, which must stay alive and unchanged until the
    // spawn. The closing null marks the end of the list for posix_spawn.
    std::vector<char *> Pointers(std::vector<std::string> &texts)
    {
        std::vector<char *> out;
        for (std::string &text : texts)
            out.push_back(text.data());
        out.push_back(nullptr);
        return out;
    }

} // namespace

ProgramResult RunProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
    const RunOptions &options)
{
    // Output goes to files rather than pipes: nothing can block however much the program writes.
    TempFolder capture("zzrun");
    const std::string inPath = (capture / "in").string();
    const std::string outPath = (capture / "out").string();
    const std::string errPath = (capture / "err").string();
    // Written even when the input is empty, so the program meets end of file instead of reading
    // the test's own standard input.
    WriteFile(inPath, options.input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the child in the order added and before the program is loaded, so a
    // relative program path is resolved from this directory.
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    std::vector<std::string> argv { program.string() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = Environment(options);
    std::vector<char *> argvPointers = Pointers(argv);
    std::vector<char *> envPointers = Pointers(envp);

    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));

    ProgramResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    for (;;) {
        // Without a timeout this blocks until the child ends; with one it returns 0 at once while
        // the child runs, and the loop polls every 5 ms.
        const pid_t done = waitpid(pid, &status, options.timeout.count() > 0 ? WNOHANG : 0);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("lost the child " + argv[0]);
        if (done == 0) {
            // The kill is sent once and the loop goes on, because the child must still be
            // collected by waitpid. A program killed here ends with exit code 128 + 9 = 137.
            if (std::chrono::steady_clock::now() >= deadline && !result.timedOut) {
                kill(pid, SIGKILL);
                result.timedOut = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    // Read only after the program has ended, and before the capture folder goes out of scope.
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

namespace {

    // Runs `check` in a forked child once `become` has made it the user it is to run as; true when
    // both succeed there.
    bool RunInChild(const std::function<bool()> &become, const std::function<bool()> &check)
    {
        // The child works on a copy of memory: whatever check changes in captured variables is
        // lost, and only its result comes back.
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            // _exit skips the exit handlers and stdio buffers inherited from the test process, so
            // nothing is flushed or reported twice. Status 2 means the user switch failed; the
            // parent turns it into false just like 1.
            if (!become())
                ::_exit(2);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

} // namespace

bool RunUnprivileged(const std::function<bool()> &check)
{
    // nobody / nogroup, when there is a privilege to give up
    return RunInChild(
        [] { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }, check);
}

bool RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<bool()> &check)
{
    if (::geteuid() != 0)
        return false;
    return RunInChild(
        [&] {
            // The user id goes last, since once root is given up the groups can no longer be
            // changed.
            return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
        },
        check);
}

std::filesystem::path KinloomDbTool()
{
#ifdef ZZ_KINLOOMDB_PATH
    // The macro comes from the build; without it the path is empty, which callers can test for.
    return ZZ_KINLOOMDB_PATH;
#else
    return {};
#endif
}

std::filesystem::path EngineLibrary()
{
#ifdef ZZ_ENGINE_PATH
    return ZZ_ENGINE_PATH;
#else
    return {};
#endif
}

} // namespace zztest

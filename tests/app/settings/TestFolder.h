#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// A fresh temporary folder, removed with everything in it when the object goes.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    const std::filesystem::path &Path() const noexcept { return m_path; }
    std::string File(std::string_view name) const { return (m_path / name).string(); }

    // Writes or reads a whole file byte for byte.
    static void Write(const std::string &path, std::string_view bytes);
    static std::string Read(const std::string &path);

    // Names of the entries of the folder, sorted.
    std::string Listing() const;

private:
    std::filesystem::path m_path;
};

// Runs `check` in a child process without root rights (the tests may run as root, which file
// permissions do not stop) and tells whether it returned true. Without root it runs in a
// child all the same, so that both cases behave alike.
bool RunUnprivileged(const std::function<bool()> &check);

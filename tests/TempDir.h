/*
 * Gives each test its own folder under the system temp directory, named from two random numbers.
 * The folder is created at construction and removed with everything in it when the object goes.
 */
#pragma once
// A fresh folder for one test, removed again at its end.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace tf::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random_device draws make clashing names between parallel tests unlikely;
        // create_directories throws when the folder cannot be made.
        m_path = std::filesystem::temp_directory_path() / ("tf-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / std::string(name); }

    // Writes the bytes to a file below the folder, creating its parents.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        auto p = m_path / std::string(name);
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary closed at the end of the statement, so the file is complete
        // once write returns.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing or unreadable file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tf::test

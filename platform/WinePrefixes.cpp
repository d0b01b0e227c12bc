/*
 * Builds the list of Wine prefixes by probing a fixed sequence of places. FindWinePrefixes hands
 * each place to a Collector, which adds prefixes in several ways: directly, from child folders
 * holding system.reg, from Lutris game files parsed by LutrisPrefix, or from Steam compatdata
 * folders, including the extra libraries read from libraryfolders.vdf. The Collector records every
 * folder and file it looks at in Consulted. It drops any prefix whose resolved path was already
 * added.
 */
#include "platform/WinePrefixes.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tf {

namespace fs = std::filesystem;

namespace {

// Bounds of a search that reads folders and files other programs keep.
constexpr size_t MaxEntries = 512;       // entries looked at in one folder
constexpr size_t MaxConfigBytes = 65536; // bytes read of one configuration file

fs::path envDir(const char* name, const fs::path& fallback) {
    const char* v = std::getenv(name);
    // Only an absolute value counts; an unset, empty or relative variable gives the fallback.
    return v && *v == '/' ? fs::path(v) : fallback;
}

fs::path homeDir() {
    return envDir("HOME", "/");
}

// The head of a configuration file; "" when it is missing, not a regular file or unreadable.
std::string readHead(const fs::path& file) {
    return ReadFileHead(file, MaxConfigBytes).value_or(std::string());
}

// The entries of a folder in name order, at most MaxEntries of them.
std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // The loop stops at the first error or after MaxEntries entries. Which entries are kept
    // follows the directory's iteration order, and only those kept are sorted.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && out.size() < MaxEntries; it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

bool holdsRegistry(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "system.reg", ec);
}

// Strips spaces and tabs at both ends and a carriage return at the end, so lines ending in CRLF
// compare like LF lines.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A YAML scalar as written after its key: quoted ('' and \" stand for a quote) or plain (a " #"
// starts a comment).
std::string scalar(std::string_view v) {
    v = trim(v);
    std::string out;
    if (!v.empty() && (v.front() == '\'' || v.front() == '"')) {
        const char q = v.front();
        for (size_t i = 1; i < v.size(); ++i) {
            if (v[i] == q) {
                // Example: 'it''s' gives it's, and "a\"b" gives a"b. A quote left unclosed returns
                // what was read up to the end.
                if (q == '\'' && i + 1 < v.size() && v[i + 1] == '\'') {
                    out.push_back(q);
                    ++i;
                    continue;
                }
                return out;
            }
            if (q == '"' && v[i] == '\\' && i + 1 < v.size()) ++i;
            out.push_back(v[i]);
        }
        return out;
    }
    // A plain value ends at " #"; when there is none, find gives npos and substr keeps the whole
    // value.
    const size_t comment = v.find(" #");
    return std::string(trim(v.substr(0, comment)));
}

// The Steam libraries that libraryfolders.vdf lists ("path" "<folder>").
std::vector<fs::path> steamLibraries(const std::string& vdf) {
    std::vector<fs::path> out;
    size_t pos = 0;
    // Each "path" key is followed by its quoted value, read up to the closing quote or the line's
    // end. A backslash takes the next character as it is, so "/mnt/games" gives /mnt/games. Only
    // absolute paths are kept.
    while ((pos = vdf.find("\"path\"", pos)) != std::string::npos && out.size() < MaxEntries) {
        pos += 6;
        const size_t open = vdf.find('"', pos);
        if (open == std::string::npos) break;
        std::string path;
        size_t i = open + 1;
        for (; i < vdf.size() && vdf[i] != '"' && vdf[i] != '\n'; ++i) {
            if (vdf[i] == '\\' && i + 1 < vdf.size()) ++i;
            path.push_back(vdf[i]);
        }
        // The search resumes after the value, so the same key is never found twice.
        pos = i;
        if (!path.empty() && path[0] == '/') out.emplace_back(path);
    }
    return out;
}

class Collector {
public:
    WinePrefixList list;

    void add(const fs::path& prefix) {
        std::error_code ec;
        // Duplicates are judged on the canonical path, with links resolved, or on the lexically
        // normalised path when that fails. The list keeps the path as it was found.
        fs::path real = fs::canonical(prefix, ec);
        if (ec) real = prefix.lexically_normal();
        if (std::find(m_seen.begin(), m_seen.end(), real) != m_seen.end()) return;
        m_seen.push_back(real);
        list.Prefixes.push_back(prefix);
    }
    // Each folder of `dir` that holds a registry.
    void addChildren(const fs::path& dir) {
        list.Consulted.push_back(dir);
        for (const fs::path& p : entries(dir))
            if (holdsRegistry(p)) add(p);
    }
    void addLutris(const fs::path& games) {
        list.Consulted.push_back(games);
        for (const fs::path& file : entries(games)) {
            if (file.extension() != ".yml") continue;
            list.Consulted.push_back(file);
            std::error_code ec;
            if (auto prefix = LutrisPrefix(readHead(file)); prefix && fs::is_directory(*prefix, ec)) add(*prefix);
        }
    }
    void addSteam(const fs::path& root) {
        const fs::path vdf = root / "steamapps/libraryfolders.vdf";
        list.Consulted.push_back(vdf);
        // The Steam root itself is searched as a library before those the vdf lists; a missing vdf
        // reads as "" and adds none.
        std::vector<fs::path> libraries{root};
        for (fs::path& lib : steamLibraries(readHead(vdf))) libraries.push_back(std::move(lib));
        for (const fs::path& lib : libraries) {
            const fs::path compat = lib / "steamapps/compatdata";
            list.Consulted.push_back(compat);
            for (const fs::path& game : entries(compat))
                if (holdsRegistry(game / "pfx")) add(game / "pfx");
        }
    }

private:
    std::vector<fs::path> m_seen;
};

} // namespace

std::optional<fs::path> LutrisPrefix(std::string_view yaml) {
    bool inGame = false;
    size_t pos = 0;
    while (pos < yaml.size()) {
        size_t eol = yaml.find('\n', pos);
        if (eol == std::string_view::npos) eol = yaml.size();
        const std::string_view line = yaml.substr(pos, eol - pos);
        pos = eol + 1;
        const std::string_view text = trim(line);
        // Blank lines and comment lines neither open nor close a section.
        if (text.empty() || text.front() == '#') continue;
        // Any unindented line opens or closes the game section; only indented "prefix:" lines
        // inside "game:" are read.
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (!indented) {
            inGame = text == "game:";
            continue;
        }
        if (!inGame || !text.starts_with("prefix:")) continue;
        std::string value = scalar(text.substr(7));
        // Example with HOME /home/a: "~/Games/x" becomes /home/a/Games/x. The first prefix key
        // decides, and a relative value returns nothing rather than looking further.
        if (value.starts_with("~/") || value == "~") value = homeDir().string() + value.substr(1);
        if (value.empty() || value[0] != '/') return std::nullopt;
        return fs::path(value);
    }
    return std::nullopt;
}

WinePrefixList FindWinePrefixes() {
    const fs::path home = homeDir();
    const fs::path data = envDir("XDG_DATA_HOME", home / ".local/share");
    const fs::path config = envDir("XDG_CONFIG_HOME", home / ".config");
    // The order of the calls below is the search order, so when two places lead to the same
    // prefix, the earlier one's path is the one listed.
    Collector c;
    std::error_code ec;
    // These two count whenever they are folders, with no system.reg check.
    for (const fs::path& p : {WinePrefix(), home / ".wine"}) {
        c.list.Consulted.push_back(p);
        if (fs::is_directory(p, ec)) c.add(p);
    }
    c.addChildren(home / ".var/app/com.usebottles.bottles/data/bottles/bottles");
    c.addChildren(data / "bottles/bottles");
    c.addChildren(home / ".PlayOnLinux/wineprefix");
    for (const fs::path& games :
         {config / "lutris/games", data / "lutris/games", home / ".var/app/net.lutris.Lutris/config/lutris/games",
          home / ".var/app/net.lutris.Lutris/data/lutris/games"})
        c.addLutris(games);
    c.addChildren(home / ".cxoffice");
    for (const fs::path& root :
         {data / "Steam", home / ".steam/steam", home / ".steam/root",
          home / ".var/app/com.valvesoftware.Steam/.local/share/Steam", home / "snap/steam/common/.local/share/Steam"})
        c.addSteam(root);
    return std::move(c.list);
}

} // namespace tf

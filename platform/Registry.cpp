#include "platform/Registry.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tf {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t RegNone = 0, RegSz = 1, RegExpandSz = 2, RegBinary = 3, RegDword = 4;

// One value as the registry stores it: its type and its bytes (strings as UTF-16LE with their NUL).
struct Value {
    std::u16string Name;
    uint32_t Type = RegNone;
    std::string Data;
};

// A parsed .reg file: its text and, per upper-cased key path, where the key's value lines lie. The
// values of a key are parsed when the key is read.
struct RegFile {
    std::string Text;
    bool Win64 = false; // the prefix runs 64-bit programs beside 32-bit ones ("#arch=win64")
    std::unordered_map<std::string, std::pair<size_t, size_t>> Keys;
};

struct CacheEntry {
    uintmax_t Size = 0;
    int64_t Time = 0; // nanoseconds since the Unix epoch
    std::shared_ptr<const RegFile> File;
};

// The largest registry file read. Registry files count nothing, so no count bounds them: this is
// tenfold the largest a Wine prefix with many programs installed keeps.
constexpr uint64_t RegFileMax = 256u << 20;

fs::path& prefixSet() {
    static fs::path p;
    return p;
}

std::map<fs::path, CacheEntry>& cache() {
    static std::map<fs::path, CacheEntry> c;
    return c;
}

void putUtf8(std::u16string& out, const std::string& s, size_t& i) {
    // One character of the file's UTF-8; a byte that starts no valid sequence stands for itself.
    const auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    uint32_t cp = b;
    size_t len = 1;
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        len = 3;
    } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
             ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An escaped text of the file from `i` up to the unescaped `end` character (a quote or "]"); `i`
// is left after it. Nothing when the text is not closed.
std::optional<std::u16string> parseEscaped(const std::string& s, size_t& i, char end) {
    std::u16string out;
    while (i < s.size()) {
        const char c = s[i];
        if (c == end) {
            ++i;
            return out;
        }
        if (c == '\n') return std::nullopt;
        if (c != '\\') {
            putUtf8(out, s, i);
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        const char e = s[i++];
        switch (e) {
        case 'a':
            out.push_back(u'\a');
            break;
        case 'b':
            out.push_back(u'\b');
            break;
        case 'e':
            out.push_back(u'\x1b');
            break;
        case 'f':
            out.push_back(u'\f');
            break;
        case 'n':
            out.push_back(u'\n');
            break;
        case 'r':
            out.push_back(u'\r');
            break;
        case 't':
            out.push_back(u'\t');
            break;
        case 'v':
            out.push_back(u'\v');
            break;
        case 'x': {
            uint32_t v = 0;
            int n = 0;
            while (n < 4 && i < s.size() && hexDigit(s[i]) >= 0) v = v * 16 + uint32_t(hexDigit(s[i++])), ++n;
            out.push_back(char16_t(v));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                uint32_t v = uint32_t(e - '0');
                for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n)
                    v = v * 8 + uint32_t(s[i++] - '0');
                out.push_back(char16_t(v));
            } else {
                // "\\", "\"" and any other escaped character stand for themselves.
                --i;
                putUtf8(out, s, i);
            }
        }
    }
    return std::nullopt;
}

std::string upperKey(const std::u16string& name) {
    return UCase(Utf16ToCp1252(name));
}

std::string utf16Bytes(const std::u16string& s, bool withNul) {
    std::string out;
    out.reserve(s.size() * 2 + 2);
    for (char16_t c : s) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    if (withNul) out.append(2, '\0');
    return out;
}

std::shared_ptr<const RegFile> parseFile(std::string text) {
    auto file = std::make_shared<RegFile>();
    file->Text = std::move(text);
    const std::string& s = file->Text;
    file->Win64 = s.substr(0, 4096).find("\n#arch=win64") != std::string::npos;
    std::string current;
    size_t start = 0;
    bool inKey = false;
    auto close = [&](size_t end) {
        if (inKey) file->Keys.try_emplace(current, start, end);
    };
    for (size_t pos = 0; pos < s.size();) {
        size_t eol = s.find('\n', pos);
        if (eol == std::string::npos) eol = s.size();
        if (s[pos] == '[') {
            close(pos);
            size_t i = pos + 1;
            auto name = parseEscaped(s, i, ']');
            inKey = name.has_value();
            if (inKey) {
                current = upperKey(*name);
                start = eol;
            }
        }
        pos = eol + 1;
    }
    close(s.size());
    return file;
}

// The files as a RegSnapshot found them (nullptr: missing), while one lives.
struct Snapshot {
    int depth = 0;
    std::map<fs::path, std::shared_ptr<const RegFile>> files;
};
Snapshot& snapshot() {
    static Snapshot s;
    return s;
}

std::shared_ptr<const RegFile> statAndLoad(const fs::path& path) {
    // One call for the size and the time: on a slow mount every call counts.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const auto size = uintmax_t(st.st_size);
    const int64_t time = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    CacheEntry& entry = cache()[path];
    if (entry.File && entry.Size == size && entry.Time == time) return entry.File;
    std::optional<std::string> text = ReadWholeFile(path, RegFileMax);
    if (!text) return nullptr;
    entry = CacheEntry{size, time, parseFile(std::move(*text))};
    return entry.File;
}

std::shared_ptr<const RegFile> loadFile(const fs::path& path) {
    Snapshot& snap = snapshot();
    if (snap.depth == 0) return statAndLoad(path);
    auto it = snap.files.find(path);
    if (it == snap.files.end()) it = snap.files.emplace(path, statAndLoad(path)).first;
    return it->second;
}

// The bytes of "hex:" data from `i` to the line's end, continuation lines included.
std::string parseHex(const std::string& s, size_t& i, size_t end) {
    std::string out;
    while (i < end) {
        const char c = s[i];
        if (c == '\\') {
            // The data continues on the next line, after its indentation.
            size_t nl = s.find('\n', i);
            if (nl == std::string::npos) break;
            i = nl + 1;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
            continue;
        }
        if (c == '\n' || c == ';') break;
        if (hexDigit(c) >= 0 && i + 1 < s.size() && hexDigit(s[i + 1]) >= 0) {
            out.push_back(char(hexDigit(c) * 16 + hexDigit(s[i + 1])));
            i += 2;
            continue;
        }
        ++i;
    }
    return out;
}

// The values of a key, in file order.
std::vector<Value> keyValues(const RegFile& file, std::pair<size_t, size_t> range) {
    std::vector<Value> values;
    const std::string& s = file.Text;
    for (size_t pos = range.first; pos < range.second;) {
        if (s[pos] == '\n' || s[pos] == '\r') {
            ++pos;
            continue;
        }
        size_t eol = s.find('\n', pos);
        if (eol == std::string::npos || eol > range.second) eol = range.second;
        size_t i = pos;
        Value v;
        bool ok = true;
        if (s[i] == '@') {
            ++i;
        } else if (s[i] == '"') {
            ++i;
            auto name = parseEscaped(s, i, '"');
            if (name) v.Name = std::move(*name);
            ok = name.has_value();
        } else {
            ok = false;
        }
        if (ok && i < s.size() && s[i] == '=') {
            ++i;
            if (s.compare(i, 1, "\"") == 0) {
                ++i;
                auto text = parseEscaped(s, i, '"');
                if (text) {
                    v.Type = RegSz;
                    v.Data = utf16Bytes(*text, true);
                } else {
                    ok = false;
                }
            } else if (s.compare(i, 4, "str(") == 0) {
                i += 4;
                v.Type = uint32_t(std::strtoul(s.c_str() + i, nullptr, 16));
                size_t q = s.find("):\"", i);
                if (q != std::string::npos && q < eol) {
                    i = q + 3;
                    auto text = parseEscaped(s, i, '"');
                    if (text) v.Data = utf16Bytes(*text, true);
                    ok = text.has_value();
                } else {
                    ok = false;
                }
            } else if (s.compare(i, 6, "dword:") == 0) {
                const uint32_t n = uint32_t(std::strtoul(s.c_str() + i + 6, nullptr, 16));
                v.Type = RegDword;
                for (int b = 0; b < 4; ++b) v.Data.push_back(char((n >> (8 * b)) & 0xFF));
            } else if (s.compare(i, 4, "hex:") == 0) {
                i += 4;
                v.Type = RegBinary;
                v.Data = parseHex(s, i, s.size());
            } else if (s.compare(i, 4, "hex(") == 0) {
                i += 4;
                v.Type = uint32_t(std::strtoul(s.c_str() + i, nullptr, 16));
                size_t q = s.find("):", i);
                if (q != std::string::npos && q < eol) {
                    i = q + 2;
                    v.Data = parseHex(s, i, s.size());
                } else {
                    ok = false;
                }
            } else {
                ok = false;
            }
            if (ok) values.push_back(std::move(v));
            // Hex data may have run on over continuation lines.
            if (i > eol) {
                eol = s.find('\n', i - 1);
                if (eol == std::string::npos) eol = range.second;
            }
        }
        pos = eol + 1;
    }
    return values;
}

struct Place {
    fs::path File;
    std::string Key; // upper-cased
};

std::string normKey(std::string_view key) {
    std::string k = UCase(key);
    for (char& c : k)
        if (c == '/') c = '\\';
    while (!k.empty() && k.back() == '\\') k.pop_back();
    while (!k.empty() && k.front() == '\\') k.erase(0, 1);
    return k;
}

// Where a key of a root may lie, in the order of reading; nothing for no root.
std::optional<std::vector<Place>> places(std::string_view root, std::string_view key) {
    const uint32_t handle = RegGetRoot(root);
    if (!handle) return std::nullopt;
    const fs::path prefix = RegPrefix();
    const std::string k = normKey(key);
    std::vector<Place> out;
    switch (handle) {
    case 0x80000002u: {
        constexpr std::string_view sw = "SOFTWARE\\";
        if (k.rfind(sw, 0) == 0)
            out.push_back({prefix / "system.reg", "SOFTWARE\\WOW6432NODE\\" + k.substr(sw.size())});
        out.push_back({prefix / "system.reg", k});
        break;
    }
    case 0x80000001u:
        out.push_back({prefix / "user.reg", k});
        break;
    case 0x80000003u: {
        constexpr std::string_view def = ".DEFAULT";
        if (k == def) out.push_back({prefix / "userdef.reg", ""});
        if (k.rfind(".DEFAULT\\", 0) == 0) out.push_back({prefix / "userdef.reg", k.substr(def.size() + 1)});
        break;
    }
    case 0x80000000u:
        out.push_back({prefix / "user.reg", "SOFTWARE\\CLASSES\\" + k});
        out.push_back({prefix / "system.reg", "SOFTWARE\\CLASSES\\" + k});
        break;
    default:
        break;
    }
    return out;
}

// The values of the first place whose key exists.
std::optional<std::vector<Value>> findKey(const Place& place) {
    auto file = loadFile(place.File);
    if (!file) return std::nullopt;
    auto it = file->Keys.find(place.Key);
    if (it == file->Keys.end()) return std::nullopt;
    return keyValues(*file, it->second);
}

// A name asked for in cp1252 matches a stored name of the same characters, in any case.
const Value* findValue(const std::vector<Value>& values, std::string_view name) {
    const std::string want = UCase(name);
    for (const Value& v : values) {
        bool lossless = true;
        const std::string stored = Utf16ToCp1252(v.Name, &lossless);
        if (lossless && UCase(stored) == want) return &v;
    }
    return nullptr;
}

// The text of a string value up to its first NUL, as stored.
std::u16string valueWide(const Value& v) {
    std::u16string u;
    for (size_t i = 0; i + 1 < v.Data.size(); i += 2) {
        const char16_t c = char16_t(uint8_t(v.Data[i]) | (uint8_t(v.Data[i + 1]) << 8));
        if (c == 0) break;
        u.push_back(c);
    }
    return u;
}

int64_t littleEndian(const std::string& data) {
    int64_t n = 0;
    for (size_t i = data.size(); i-- > 0;) n = n * 256 + uint8_t(data[i]);
    return n;
}

// Expanded strings name other variables, which may name others again: a chain longer than this is
// taken to loop and is left as it stands.
constexpr int MaxExpandDepth = 8;
// Windows expands to at most 32767 characters; a variable that would go past them stays as written.
constexpr size_t MaxExpanded = 32767;

std::u16string expandEnv(std::u16string_view text, int depth);

// The text of a string value, a REG_EXPAND_SZ one with its variables replaced; `depth` is that of
// the variable whose value it is (0 for none).
std::u16string stringValue(const Value& v, int depth) {
    return v.Type == RegExpandSz ? expandEnv(valueWide(v), depth + 1) : valueWide(v);
}

// A string value as stored, a REG_EXPAND_SZ one with its variables replaced.
int32_t readWide(std::string_view root, std::string_view key, std::string_view name, std::u16string& value, int depth) {
    auto where = places(root, key);
    if (!where) return RegNoRoot;
    for (const Place& place : *where) {
        auto values = findKey(place);
        if (!values) continue;
        const Value* v = findValue(*values, name);
        if (!v) continue;
        if (v->Type != RegSz && v->Type != RegExpandSz) return RegBadType;
        if (v->Data.empty()) return RegOk;
        value = stringValue(*v, depth);
        return RegOk;
    }
    return RegNotFound;
}

// A registry text, else `fallback` with its own variables replaced.
std::u16string regOr(std::string_view root, std::string_view key, std::string_view name, std::u16string_view fallback,
                     int depth) {
    std::u16string v;
    if (readWide(root, key, name, v, depth) == RegOk && !v.empty()) return v;
    return expandEnv(fallback, depth + 1);
}

std::u16string unixUser() {
    const char* u = std::getenv("USER");
    if (!u || !*u) return u"user";
    try {
        return fs::path(u).u16string();
    } catch (const std::exception&) {
        return u"user";
    }
}

// The value of an environment variable as a program of the prefix sees it: the user's and the
// system's environment keys first, then the folders Wine gives a 32-bit program (the programs
// searched for are all 32-bit). Nothing for a variable Wine does not set.
std::optional<std::u16string> envVar(const std::string& name, int depth) {
    constexpr std::string_view nt = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    constexpr std::string_view cur = "Software\\Microsoft\\Windows\\CurrentVersion";
    constexpr std::string_view shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    std::u16string v;
    if (readWide("HKCU", "Environment", name, v, depth) == RegOk && !v.empty()) return v;
    if (readWide("HKLM", "System\\CurrentControlSet\\Control\\Session Manager\\Environment", name, v, depth) == RegOk &&
        !v.empty())
        return v;
    const auto system = loadFile(RegPrefix() / "system.reg");
    const bool win64 = system && system->Win64;
    const std::u16string programs = win64 ? u"%SystemDrive%\\Program Files (x86)" : u"%SystemDrive%\\Program Files";
    const std::string n = UCase(name);
    if (n == "SYSTEMDRIVE") return u"C:";
    if (n == "SYSTEMROOT" || n == "WINDIR") return regOr("HKLM", nt, "SystemRoot", u"%SystemDrive%\\windows", depth);
    if (n == "PROGRAMDATA" || n == "ALLUSERSPROFILE")
        return regOr("HKLM", std::string(nt) + "\\ProfileList", "ProgramData", u"%SystemDrive%\\ProgramData", depth);
    // HKLM\Software is read in its 32-bit view first, so these are the folders of 32-bit programs.
    if (n == "PROGRAMFILES") return regOr("HKLM", cur, "ProgramFilesDir", programs, depth);
    if (n == "PROGRAMFILES(X86)" && win64)
        return regOr("HKLM", cur, "ProgramFilesDir (x86)", u"%SystemDrive%\\Program Files (x86)", depth);
    if (n == "COMMONPROGRAMFILES") return regOr("HKLM", cur, "CommonFilesDir", programs + u"\\Common Files", depth);
    // Wine names the user's profile after the Unix user.
    if (n == "USERPROFILE") return expandEnv(u"%SystemDrive%\\users\\" + unixUser(), depth + 1);
    if (n == "APPDATA") return regOr("HKCU", shell, "AppData", u"%USERPROFILE%\\AppData\\Roaming", depth);
    if (n == "LOCALAPPDATA") return regOr("HKCU", shell, "Local AppData", u"%USERPROFILE%\\AppData\\Local", depth);
    return std::nullopt;
}

std::u16string expandEnv(std::u16string_view text, int depth) {
    if (depth > MaxExpandDepth) return std::u16string(text);
    std::u16string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(u'%', pos);
        const size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) break;
        out += text.substr(pos, open - pos);
        bool lossless = true;
        const std::string name = Utf16ToCp1252(text.substr(open + 1, close - open - 1), &lossless);
        const std::optional<std::u16string> v =
            lossless && !name.empty() ? envVar(name, depth) : std::optional<std::u16string>();
        if (v && out.size() + v->size() <= MaxExpanded) {
            out += *v;
            pos = close + 1;
        } else {
            // An unknown name stays as written; its closing "%" may open the next name.
            out += text.substr(open, close - open);
            pos = close;
        }
    }
    out += text.substr(std::min(pos, text.size()));
    return out;
}

} // namespace

uint32_t RegGetRoot(std::string_view root) {
    const std::string r = UCase(root);
    if (r == "HKCU") return 0x80000001u;
    if (r == "HKLM") return 0x80000002u;
    if (r == "HKU") return 0x80000003u;
    if (r == "HKCC") return 0x80000005u;
    if (r == "HKDD") return 0x80000006u;
    if (r == "HKCR") return 0x80000000u;
    return 0;
}

int32_t RegGetVal(std::string_view root, std::string_view key, std::string_view name, std::string_view type,
                  RegValue& value) {
    auto where = places(root, key);
    if (!where) return RegNoRoot;
    const std::string letter = UCase(type);
    for (const Place& place : *where) {
        auto values = findKey(place);
        if (!values) continue;
        if (letter != "S" && letter != "B" && letter != "D") return RegOk;
        const Value* v = findValue(*values, name);
        if (!v) continue;
        if (letter == "S") {
            if (v->Type != RegSz && v->Type != RegExpandSz) return RegBadType;
            bool lossless = true;
            std::string text = Utf16ToCp1252(stringValue(*v, 0), &lossless);
            if (!lossless) continue;
            if (!v->Data.empty()) value.Text = std::move(text);
            return RegOk;
        }
        const size_t room = letter == "B" ? 2 : 4;
        if (v->Data.size() > room) return RegMoreData;
        const int64_t n = littleEndian(v->Data);
        value.Number = letter == "B" ? (n != 0 ? -1 : 0) : int32_t(uint32_t(n));
        return RegOk;
    }
    return RegNotFound;
}

int32_t RegGetWide(std::string_view root, std::string_view key, std::string_view name, std::u16string& value) {
    return readWide(root, key, name, value, 0);
}

int32_t RegGetSect(std::string_view root, std::string_view key, std::u16string& text) {
    text.clear();
    auto where = places(root, key);
    if (!where) return RegNoRoot;
    for (const Place& place : *where) {
        auto values = findKey(place);
        if (!values) continue;
        for (const Value& v : *values) {
            std::u16string item;
            if (v.Type == RegNone) {
                // A value without data is listed with an empty text.
            } else if (v.Type == RegSz) {
                item = valueWide(v);
            } else if (v.Type == RegBinary && v.Data.size() <= 2) {
                item = Cp1252ToUtf16(std::to_string(littleEndian(v.Data)));
            } else if (v.Type == RegDword && v.Data.size() == 4) {
                item = Cp1252ToUtf16(std::to_string(int32_t(uint32_t(littleEndian(v.Data)))));
            } else {
                continue;
            }
            text += v.Name + u"=" + item;
            text.push_back(u'\0');
        }
        text.push_back(u'\0');
        if (text.size() == 1) text.push_back(u'\0');
        return RegOk;
    }
    return RegNotFound;
}

void RegSetPrefix(const fs::path& prefix) {
    prefixSet() = prefix;
}

fs::path RegPrefix() {
    return prefixSet().empty() ? WinePrefix() : prefixSet();
}

std::u16string RegExpandEnv(std::u16string_view text) {
    return expandEnv(text, 0);
}

fs::path RegPathToFolder(std::u16string_view winPath) {
    // "\\?\" hands the rest to the file system as it stands: no part is trimmed or taken as a step.
    const bool verbatim = winPath.starts_with(u"\\\\?\\");
    if (verbatim) winPath.remove_prefix(4);
    if (winPath.size() < 2 || winPath[1] != u':') return {};
    const char16_t letter = winPath[0] >= u'A' && winPath[0] <= u'Z' ? char16_t(winPath[0] + 32) : winPath[0];
    if (letter < u'a' || letter > u'z') return {};
    std::u16string_view rest = winPath.substr(2);
    if (!rest.empty() && rest[0] != u'\\' && rest[0] != u'/') return {};
    const bool endsInSeparator = !rest.empty() && (rest.back() == u'\\' || rest.back() == u'/');

    std::vector<std::u16string> parts;
    while (!rest.empty()) {
        const size_t sep = rest.find_first_of(u"\\/");
        std::u16string part(rest.substr(0, sep));
        rest = sep == std::u16string_view::npos ? std::u16string_view() : rest.substr(sep + 1);
        if (part.empty()) continue;
        if (verbatim) {
            if (part == u"." || part == u"..") return {};
        } else if (part == u".") {
            continue;
        } else if (part == u"..") {
            // Windows stops at the drive's root.
            if (!parts.empty()) parts.pop_back();
            continue;
        } else if (part.size() > 1 && part.back() == u'.' && part[part.size() - 2] != u'.') {
            // "name." is "name"; "..." stays a name.
            part.pop_back();
        }
        parts.push_back(std::move(part));
    }
    // The last part of a path that does not end in a separator loses its trailing blanks and dots.
    if (!verbatim && !endsInSeparator && !parts.empty()) {
        std::u16string& last = parts.back();
        while (!last.empty() && (last.back() == u' ' || last.back() == u'.')) last.pop_back();
        if (last.empty()) parts.pop_back();
    }

    // Every drive, C: among them, is the dosdevices link that winecfg keeps; a prefix without one
    // for C: has it in drive_c.
    const fs::path prefix = RegPrefix();
    const std::string drive{char(letter), ':'};
    fs::path dir = prefix / "dosdevices" / drive;
    std::error_code ec;
    if (letter == u'c' && !fs::exists(fs::symlink_status(dir, ec))) dir = prefix / "drive_c";
    for (const std::u16string& part : parts) {
        fs::path name;
        try {
            name = fs::path(part);
        } catch (const std::exception&) {
            // A lone surrogate names no folder on disk.
            return {};
        }
        fs::path found = ResolveCi(dir, name.string());
        dir = found.empty() ? dir / name : found;
    }
    return dir;
}

RegSnapshot::RegSnapshot() {
    ++snapshot().depth;
}

RegSnapshot::~RegSnapshot() {
    if (--snapshot().depth == 0) snapshot().files.clear();
}

void RegClearCache() {
    cache().clear();
    snapshot().files.clear();
    prefixSet().clear();
}

} // namespace tf

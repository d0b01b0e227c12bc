#pragma once
// Byte builders for the files of other stitching programs, laid out field by field so that a test
// shows what each byte is. Shared by the tests and the benchmarks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf::test {

class Bytes {
public:
    Bytes& raw(std::string_view v) {
        m_s.append(v);
        return *this;
    }
    // v followed by copies of c up to w characters, cut to w.
    Bytes& fill(std::string_view v, size_t w, char c = ' ') {
        std::string f(v.substr(0, w));
        f.resize(w, c);
        return raw(f);
    }
    Bytes& u8(int v) {
        m_s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i16(int v) { return u8(v & 255).u8((v >> 8) & 255); }
    Bytes& i32(int64_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) u8(static_cast<int>((u >> (8 * i)) & 255));
        return *this;
    }
    Bytes& zeros(size_t n) { return raw(std::string(n, '\0')); }
    // A Tajima text: its length with the closing NUL, the text, the NUL.
    Bytes& z(std::string_view v) { return i16(static_cast<int>(v.size()) + 1).raw(v).u8(0); }
    const std::string& str() const { return m_s; }
    operator std::string() const { return m_s; }

private:
    std::string m_s;
};

struct ColRec {
    std::string ref, desc;
    int r, g, b;
};

// A PCStitch colour list: 12 unread header bytes for versions 70000..70099, 24 otherwise.
inline std::string ColFile(int32_t version, std::string_view key, std::string_view name,
                           const std::vector<ColRec>& recs) {
    Bytes b;
    b.fill("PCStitch Floss List", 30).fill(key, 3).i32(version).fill(name, 50);
    b.zeros(version >= 70000 && version <= 70099 ? 12 : 24);
    int16_t i = 0;
    for (const ColRec& r : recs) {
        ++i;
        b.fill(r.ref, 10).fill(r.desc, 30).i16(r.r).i16(r.g).i16(r.b).i16(i).i16(i).i16(0).u8(32);
    }
    return b;
}

struct RngRec {
    std::string text;
    int r, g, b;
};

inline std::string RngFile(std::string_view name, int count, const std::vector<RngRec>& recs) {
    Bytes b;
    b.fill(name, 29, '\0').i16(count);
    for (const RngRec& r : recs) b.fill(r.text, 29, '\0').u8(r.r).u8(r.g).u8(r.b);
    return b;
}

struct MasterRec {
    std::string ref, desc;
    int32_t colour;
};

inline constexpr uint32_t MasterSig = 0x98765431u;

inline std::string MasterFile(uint32_t sig, int count, int layout, const std::vector<MasterRec>& recs) {
    Bytes b;
    b.i32(sig).i16(count).i16(layout);
    for (const MasterRec& r : recs) {
        if (layout == 1) b.raw("abc").fill(r.desc, 21, '\0').i32(r.colour);
        if (layout == 4) b.raw("x").fill(r.ref, 11, '\0').fill(r.desc, 41, '\0').i32(r.colour).fill("", 54, '\x55');
        if (layout == 5) b.raw("xyz").fill(r.ref, 11, '\0').fill(r.desc, 41, '\0').i32(r.colour).fill("", 64, '\x55');
    }
    return b;
}

struct TdbRec {
    std::string shortDesc, desc, ref;
    int r, g, b;
};

inline std::string TdbFile(std::string_view sig, std::string_view name, int64_t count,
                           const std::vector<TdbRec>& recs) {
    Bytes b;
    b.raw(sig).u8(1).i32(0).z(name).i32(count);
    for (const TdbRec& r : recs)
        b.u8(1).i32(0).z(r.shortDesc).z(r.desc).z(r.ref).zeros(6).u8(8).u8(64).i32(3).u8(r.r).u8(r.g).u8(r.b);
    return b;
}

struct WingsRec {
    int r, g, b;
    std::string label;
};

// Every byte after the count is combined with a key that starts at 10 and runs on through all
// records.
inline std::string WingsFile(int64_t count, const std::vector<WingsRec>& recs) {
    Bytes plain;
    for (const WingsRec& r : recs) plain.u8(r.r).u8(r.g).u8(r.b).zeros(2).fill(r.label, 31, '\0');
    std::string s = plain;
    uint8_t key = 10;
    for (char& c : s) c = static_cast<char>(static_cast<uint8_t>(c) ^ key++);
    return Bytes().i32(count).raw(s);
}

} // namespace tf::test

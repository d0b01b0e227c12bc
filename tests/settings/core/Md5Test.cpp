/*
 * Checks GetFileMD5 and the MD5Init, MD5Update, MD5Final and MD5Hex steps it is built from,
 * against the RFC 1321 digests and against what the system's md5sum gives for the same bytes.
 * Digests are 32 upper-case hex digits, and a file that cannot be read gives the empty text.
 * Progress is tested through HashClock, HashLabel and HashTextId, which the tests replace with a
 * fake clock and a recording label. The fixture resets the MD5 state before and after each test.
 */
#include "settings/core/Md5.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "tests/SpecialFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace tf;

namespace {

struct Md5 : ::testing::Test {
    test::TempDir dir;
    void SetUp() override { ResetMD5(); }
    void TearDown() override {
        ResetMD5();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
};

// Bytes of every value, in an order that is not a simple count.
std::string Pattern(size_t len) {
    std::string s(len, '\0');
    // Multiplying by 131 spreads neighbouring indices apart, and i / 251 shifts the sequence every
    // 251 bytes: byte 0 is 7, byte 1 is 138.
    for (size_t i = 0; i < len; ++i) s[i] = char((i * 131 + i / 251 + 7) & 0xFF);
    return s;
}

// The digest `md5sum` gives for the file, upper-cased; "" when it cannot be run.
std::string Md5sum(const std::filesystem::path& p) {
    // md5sum reads standard input, so its output starts with the 32 hex digits and holds no path.
    std::string cmd = "md5sum < '" + p.string() + "'";
    std::FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return "";
    char out[33] = {};
    // Only the first 32 characters are read; fewer means md5sum did not run, and the callers check
    // for 32.
    size_t n = std::fread(out, 1, 32, pipe);
    pclose(pipe);
    std::string s(out, n);
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

TEST_F(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileMD5(dir.write("suite.txt", c.text)), c.digest) << '"' << c.text << '"';
}

TEST_F(Md5, LengthsAroundBlockAndReadBoundariesMatchMd5sum) {
    std::vector<size_t> lengths;
    // MD5 pads with one 0x80 byte and an 8-byte length, so 55 bytes still fit one 64-byte block
    // and 56 need a second; 119 to 129 cover the same edge one block later, and the HashChunkSize
    // lengths cover the edges of the file reads.
    for (size_t n = 55; n <= 65; ++n) lengths.push_back(n);
    for (size_t n = 119; n <= 129; ++n) lengths.push_back(n);
    for (size_t n : {HashChunkSize - 1, HashChunkSize, HashChunkSize + 1, 2 * HashChunkSize + 77}) lengths.push_back(n);
    for (size_t n : lengths) {
        auto p = dir.write("len.bin", Pattern(n));
        std::string expected = Md5sum(p);
        ASSERT_EQ(expected.size(), 32u) << "md5sum is needed for this test";
        EXPECT_EQ(GetFileMD5(p), expected) << n << " bytes";
    }
}

TEST_F(Md5, UpdateInPiecesGivesTheDigestOfTheWhole) {
    std::string data = Pattern(300);
    std::string whole = GetFileMD5(dir.write("whole.bin", data));
    // Every split sums to 300 bytes, with pieces that cross the 64-byte block edge, zero-length
    // updates and a last piece of one byte.
    const std::vector<std::vector<size_t>> splits = {
        {1, 63, 64, 65, 107}, {64, 64, 64, 64, 44}, {0, 300, 0}, {55, 1, 8, 56, 180}, {299, 1},
    };
    for (const auto& pieces : splits) {
        MD5Init();
        size_t at = 0;
        for (size_t len : pieces) {
            MD5Update(reinterpret_cast<const uint8_t*>(data.data()) + at, len);
            at += len;
        }
        ASSERT_EQ(at, data.size());
        MD5Final();
        EXPECT_EQ(MD5Hex(), whole) << "first piece " << pieces[0];
    }
}

TEST_F(Md5, MissingFileFolderOrFifoGivesTheEmptyText) {
    EXPECT_EQ(GetFileMD5(dir / "missing.bin"), "");
    EXPECT_EQ(GetFileMD5(dir.path()), "");
    const auto fifo = dir / "setup.exe";
    // Opening a FIFO with no writer for reading would block; ReturnsWithin requires the call to
    // come back, and the digest must be empty.
    ASSERT_TRUE(test::Fifo(fifo));
    std::string digest = "not asked";
    EXPECT_TRUE(test::ReturnsWithin(fifo, [&] { digest = GetFileMD5(fifo); }));
    EXPECT_EQ(digest, "");
}

TEST_F(Md5, LockedFileGivesTheEmptyText) {
    auto locked = dir.write("locked.bin", "abc");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Where the process can still open the file despite no permissions, the file cannot be made
    // unreadable and the test is skipped.
    if (std::ifstream(locked).is_open()) GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(GetFileMD5(locked), "");
}

// The fake clock advances by `step` seconds at every reading; the receiver notes when it was called
// and checks the percentage against the bytes hashed so far.
TEST_F(Md5, ProgressAtMostEveryHalfSecondOfTheClock) {
    const size_t size = 20 * HashChunkSize + 5;
    auto p = dir.write("big.bin", Pattern(size));
    const std::string expected = Md5sum(p);
    ASSERT_EQ(expected.size(), 32u);
    // The shipped texts, so that the progress text is known to exist with its percentage.
    LngDir = std::filesystem::path(TF_SOURCE_DIR) / "data" / "Languages";
    optLanguage = "English";
    LdLang();
    ASSERT_NE(GetText(0x1007, "37").find("37"), std::string::npos) << GetText(0x1007, "37");

    struct Case {
        double step;
        size_t minCalls;
    } cases[] = {{0.0, 0}, {0.1, 2}, {0.25, 3}, {0.3, 3}, {0.6, 9}};
    for (const Case& c : cases) {
        double now = 0, last = 0;
        // Each reading returns the time before the step and then advances it, so the first reading
        // is 0 and the k-th is (k-1)*step seconds; `last` keeps the time the hash saw last.
        HashClock = [&] {
            last = now;
            now += c.step;
            return std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(last)));
        };
        std::vector<double> calls;
        int lastPercent = -1;
        HashTextId = 0x1007;
        HashLabel = [&](const std::string& text) {
            // The percentage expected from MD5Count, the bytes hashed so far, over the file size;
            // it must never go down between calls.
            int value = int(MD5Count * 100 / size);
            EXPECT_EQ(text, GetText(0x1007, Str(value)));
            EXPECT_GE(value, lastPercent);
            lastPercent = value;
            calls.push_back(last);
        };
        EXPECT_EQ(GetFileMD5(p), expected);
        EXPECT_GE(calls.size(), c.minCalls) << "step " << c.step;
        // The start is noted at time 0.
        double previous = 0;
        for (double t : calls) {
            // Each call comes more than half a second of the fake clock after the previous one,
            // the first after the start at 0.
            EXPECT_GT(t - previous, 0.5) << "step " << c.step;
            previous = t;
        }
    }
}

TEST_F(Md5, QuickDigestLeavesTheLabelAlone) {
    int calls = 0;
    HashLabel = [&](const std::string&) { ++calls; };
    // A file of three chunks is hashed before any progress text is due, so the counter stays 0.
    auto p = dir.write("small.bin", Pattern(3 * HashChunkSize));
    EXPECT_EQ(GetFileMD5(p), Md5sum(p));
    EXPECT_EQ(calls, 0);
}

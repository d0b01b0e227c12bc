/*
 * Tests the stock file functions. StockBytes gives the bytes for a set of records, WriteStock
 * writes them to a path from GetStkPath, and ReadStock returns an optional holding the records
 * read and a Whole flag. Each record pairs a reference with a stock entry of Have, Qty, Unit and
 * Remark. The fixture points the program, data and temporary folders at a fresh temporary
 * directory and resets them afterwards.
 */
#include "library/StockFile.h"

#include "foundation/Folders.h"
#include "tests/TempDir.h"
#include "tests/WriteBlock.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace std::string_literals;

namespace {

struct StockFile : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
    }
    void TearDown() override { ResetFolders(); }
};

// Header opens every file the tests build; StockBytes of no records is this plus two zero bytes.
const std::string Header = "STX\x64\x00"s;

} // namespace

TEST_F(StockFile, RecordBytesAreTheDocumentedLayout) {
    // State 3, quantity 2.5, no unit, no remark.
    std::string bytes = StockBytes({{"B5200", {3, 2.5f, 0, ""}}, {"310", {1, 1, 4, "old"}}});
    EXPECT_EQ(bytes, Header + "\x02\x00"s +
                         "\xC5"
                         "B5200"
                         "\x03"
                         "\x00\x00\x20\x40"
                         "\x00"
                         "\x00"s +
                         "\x40\x36\x01"
                         "\x01"
                         "\x00\x00\x80\x3F"
                         "\x04"
                         "\x03"
                         "old"s);
    EXPECT_EQ(StockBytes({}), Header + "\x00\x00"s);
}

TEST_F(StockFile, ReadsEveryTagOfNumericReferences) {
    auto path = dir.write("dat/DMC.stx", Header + "\x03\x00"s + //
                                             "\x00\x07"
                                             "\x02"
                                             "\x00\x00\x80\x3F"
                                             "\x00"
                                             "\x00"s + // tag 0x00: 7
                                             "\x40\x36\x01"
                                             "\x05"
                                             "\x00\x00\x00\x40"
                                             "\x08"
                                             "\x02"
                                             "ab"s +
                                             "\x80\x00\x80\x00\x00"
                                             "\x01"
                                             "\x00\x00\x40\x40"
                                             "\x01"
                                             "\x00"s);
    auto data = ReadStock(path);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Whole);
    ASSERT_EQ(data->Records.size(), 3u);
    // Each reference comes back as decimal text, whatever form it was stored in.
    EXPECT_EQ(data->Records[0].Ref, "7");
    EXPECT_EQ(data->Records[1].Ref, "310");
    EXPECT_EQ(data->Records[1].Stock.Have, 5);
    EXPECT_EQ(data->Records[1].Stock.Qty, 2.0f);
    EXPECT_EQ(data->Records[1].Stock.Unit, 8);
    EXPECT_EQ(data->Records[1].Stock.Remark, "ab");
    EXPECT_EQ(data->Records[2].Ref, "32768");
    EXPECT_EQ(data->Records[2].Stock.Qty, 3.0f);
}

TEST_F(StockFile, RefusedAndDamagedFiles) {
    std::string rec = "\xC1"
                      "A"
                      "\x01"
                      "\x00\x00\x80\x3F"
                      "\x00"
                      "\x00"s;
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        size_t records;
        bool whole;
    } cases[] = {
        {"wrong signature", "PLX\x64\x00\x01\x00"s + rec, true, 0, false},
        {"empty file", ""s, true, 0, false},
        {"one byte", "S"s, true, 0, false},
        {"two bytes of the signature", "ST"s, true, 0, false},
        {"only a signature", "STX"s, true, 0, false},
        {"negative count", Header + "\xFF\xFF"s + rec, true, 0, false},
        {"cut inside the second record", Header + "\x02\x00"s + rec + rec.substr(0, 4), true, 1, false},
        {"remark longer than the file",
         Header + "\x01\x00"s + rec.substr(0, 8) +
             "\x09"
             "ab"s,
         true, 0, false},
        {"bytes after the last record", Header + "\x01\x00"s + rec + "junk", true, 1, true},
    };
    // Every damaged file in these cases still yields a value: the records before the damage are
    // kept and Whole is false, while bytes after the last counted record leave Whole true.
    for (const Case& c : cases) {
        auto data = ReadStock(dir.write("dat/ANC.stx", c.bytes));
        ASSERT_EQ(data.has_value(), c.read) << c.name;
        if (!data) continue;
        EXPECT_EQ(data->Records.size(), c.records) << c.name;
        EXPECT_EQ(data->Whole, c.whole) << c.name;
    }
    // A missing file gives no value at all.
    EXPECT_FALSE(ReadStock(DatDir / "XYZ.stx"));
}

TEST_F(StockFile, PathOfACodeAndCaseOfTheName) {
    EXPECT_EQ(GetStkPath("U0A"), DatDir / "U0A.stx");
    // A code that climbs out of the data folder yields an empty path.
    EXPECT_EQ(GetStkPath("../x"), std::filesystem::path());
    // The file name's case differs from the code, and ReadStock still finds it.
    dir.write("dat/dmc.STX", Header + "\x00\x00"s);
    auto data = ReadStock(GetStkPath("DMC"));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Records.empty());
}

TEST_F(StockFile, WriteRoundTripsAndAFailedWriteKeepsTheOldFile) {
    std::vector<StockRecord> recs = {{"Ecru", {2, 0.5f, 3, "on the bobbin"}}, {"0310", {1, 12, 0, ""}}};
    auto path = GetStkPath("DMC");
    ASSERT_TRUE(WriteStock(path, recs));
    auto data = ReadStock(path);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Records.size(), 2u);
    EXPECT_EQ(data->Records[0].Ref, "Ecru");
    EXPECT_EQ(data->Records[0].Stock.Remark, "on the bobbin");
    EXPECT_EQ(data->Records[1].Ref, "0310");
    EXPECT_EQ(data->Records[1].Stock.Qty, 12.0f);

    std::string before = test::ReadAll(path);
    // A 64-character reference and a 256-character remark are refused; the final comparison shows
    // the file also survived these calls.
    EXPECT_FALSE(WriteStock(path, {{std::string(64, 'x'), {1, 1, 0, ""}}}));
    EXPECT_FALSE(WriteStock(path, {{"A", {1, 1, 0, std::string(256, 'r')}}}));
    // The file cannot be written.
    test::WriteBlock block(path);
    EXPECT_FALSE(WriteStock(path, recs));
    // The blocked write leaves the earlier bytes in place.
    EXPECT_EQ(test::ReadAll(path), before);
}

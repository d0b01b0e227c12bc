/*
 * Tests StkCsvText, which turns a palette list and its stock records into CSV text, together with
 * CsvField and StkCsvPath. A fixture helper enters stock row by row through the same globals and
 * UpdStkRow the editor uses. readCsv parses the output back, so that descriptions holding
 * separators, quotes or line breaks can be compared field by field. The output is a header line,
 * then one record per row, each line ended by CR LF.
 */
#include "editors/core/StockCsv.h"

#include "foundation/TextUtil.h"

#include "tests/editors/core/EditorsFixture.h"

using namespace tf;
using namespace std::string_literals;

namespace {

struct StockCsv : test::EditorsFixture {
    void SetUp() override {
        EditorsFixture::SetUp();
        // The stock globals are shared state, and resetting them on both sides keeps one test's
        // entries out of the next.
        ResetStockEdit();
    }
    void TearDown() override {
        ResetStockEdit();
        EditorsFixture::TearDown();
    }
    // A list with stock entered as the editor does.
    MemRowList stocked(const std::vector<std::tuple<std::string, int, float, int, std::string>>& items) {
        MemRowList list;
        for (auto& it : items) list.AddItem(std::get<0>(it), 0);
        // StkRecs needs one record per list row before UpdStkRow writes into it.
        StkRecs.Resize(list.ListCount());
        for (int r = 0; r < list.ListCount(); ++r) {
            // Each tuple holds the row text, state, quantity, unit and remark, loaded into the
            // globals that UpdStkRow reads.
            auto& [text, have, qty, unit, remark] = items[size_t(r)];
            StkHave = static_cast<int16_t>(have);
            StkQty = qty;
            StkUnit = static_cast<int16_t>(unit);
            StkRemark = remark;
            UpdStkRow(list, r);
        }
        return list;
    }
};

// A reader of RFC 4180 records: fields separated by `sep`, quoted fields with doubled quotes, records
// ended by CR LF (line breaks inside quotes belong to the field).
std::vector<std::vector<std::string>> readCsv(const std::string& text, char sep) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == sep) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(fields));
            fields.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && fields.empty()) << "the last line ends with CR LF";
    return records;
}

} // namespace

// With no state above 1 the state text is dropped: state 1 shows just quantity and unit, and state
// 0 leaves both columns empty.
TEST_F(StockCsv, OnlyStateOneIsUsed) {
    MemRowList list = stocked({{"310\tBlack", 1, 2, 1, "on a card"}, {"B5200\tSnow White", 0, 0, 0, ""}});
    EXPECT_EQ(StkCsvText(list, StkRecs, ';'), "Reference;Description;Quantity;Remark\r\n"
                                              "310;Black;2 skeins;on a card\r\n"
                                              "B5200;Snow White;;\r\n");
}

// Once a row has state 2, the state-1 row also keeps its state text, so it reads In stock 2.5.
TEST_F(StockCsv, AStateAboveOneKeepsTheStateTexts) {
    MemRowList list = stocked({{"310\tBlack", 1, 2.5f, 0, ""}, {"Ecru\tEcru", 2, 1, 2, ""}});
    EXPECT_EQ(StkCsvText(list, StkRecs, ','), "Reference,Description,Quantity,Remark\r\n"
                                              "310,Black,In stock 2.5,\r\n"
                                              "Ecru,Ecru,Running low 1 metre,\r\n");
}

TEST_F(StockCsv, DescriptionsAreWrittenUnchangedWhateverTheyHold) {
    const std::vector<std::string> descs = {"Red; dark",   "Red, dark",     "6\" skein", "two\r\nlines",
                                            "\xBB marked", "In stock blue", "plain"};
    std::vector<std::tuple<std::string, int, float, int, std::string>> items;
    // The reference is the row's index, so each parsed record can be matched back to its
    // description.
    for (size_t i = 0; i < descs.size(); ++i) items.push_back({Str(int64_t(i)) + "\t" + descs[i], 1, 3, 0, "a b"});
    MemRowList list = stocked(items);
    for (char sep : {';', ','}) {
        auto records = readCsv(StkCsvText(list, StkRecs, sep), sep);
        ASSERT_EQ(records.size(), descs.size() + 1);
        for (size_t i = 0; i < descs.size(); ++i) {
            const auto& r = records[i + 1];
            ASSERT_EQ(r.size(), 4u) << descs[i];
            EXPECT_EQ(r[0], Str(int64_t(i)));
            EXPECT_EQ(r[1], descs[i]);
            EXPECT_EQ(r[2], "3") << "\"\xBB \" and the state-1 text are removed from the stock only";
            EXPECT_EQ(r[3], "a b");
        }
    }
    // Quotes inside a field are doubled, and the whole field is put in quotes.
    EXPECT_EQ(CsvField("say \"hi\"", ';'), "\"say \"\"hi\"\"\"");
}

TEST_F(StockCsv, FileGoesToDocumentsNamedAfterThePalette) {
    auto path = StkCsvPath("DMC: Caf\xE9 & Co.", "U01");
    // The colon, the three spaces, the ampersand and the final point each become one underscore,
    // while the accented letter stays.
    EXPECT_EQ(path, dir / "docs" / "DMC__Café___Co_.csv");
    EXPECT_EQ(StkCsvPath("", "U01"), dir / "docs" / "U01.csv") << "an empty title names no hidden file";
    // StkCsvPath also creates the docs folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "docs"));
}

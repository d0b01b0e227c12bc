/*
 * Checks ReadUpdList, which scans a binary update list for the last record of the program's
 * product and fills UpdVer, UpdSetup, UpdNoteEn, UpdNoteFr, UpdSize and UpdMD5, along with the
 * helpers around it: FmtGrp, SetScheme, SetUpdUrl, the DnlProgressRule timing and DnlProgressText.
 * List writes records through BinOut the way the reader expects them, and Rec's fields let a test
 * break the count, lengths and notes on purpose. Read feeds those bytes to ReadUpdList through a
 * BinFile. Each test starts and ends with ResetUpdateList.
 */
#include "settings/core/UpdateList.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "settings/core/DownloadLabel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace tf;

namespace {

const std::string DigestA = "0123456789ABCDEF0123456789ABCDEF";
const std::string DigestB = "FEDCBA9876543210FEDCBA9876543210";

// One record of an update list as the tests write it.
struct Rec {
    // Product 2 is what GetUpdProd gives outside test mode; 11500 is read as version 1.15.00.
    int16_t product = 2;
    int32_t version = 11500;
    std::string block = {}; // the extension block's bytes
    // Spaces around the note show that the reader trims it.
    std::string en = "  new colours  ";
    std::string fr = "nouvelles couleurs";
    std::optional<int16_t> extLen = {}; // when set, written instead of the block's length
};

std::string Size(int32_t n) {
    BinOut o;
    o.int32(n);
    return o.bytes();
}

// A given count is written instead of the number of records, so a list can claim more records than
// it holds, or a negative count. Each record is product, version, block length and block, then
// four length-prefixed strings: the two notes, "x" and an empty one.
std::string List(const std::vector<Rec>& recs, std::optional<int16_t> count = {}) {
    BinOut o;
    o.int16(count ? *count : int16_t(recs.size()));
    for (const Rec& r : recs) {
        o.int16(r.product);
        o.int32(r.version);
        o.int16(r.extLen ? *r.extLen : int16_t(r.block.size()));
        o.chars(r.block);
        for (const std::string& note : {r.en, r.fr, std::string("x"), std::string()}) PutBinStr(o, LenStr16, note);
    }
    return o.bytes();
}

bool Read(const std::string& bytes) {
    BinFile f(bytes);
    return ReadUpdList(f);
}

class UpdateListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetUpdateList(); }
    void TearDown() override { ResetUpdateList(); }
};

} // namespace

TEST_F(UpdateListTest, ListsWithoutANewerReleaseOfOursOfferNothing) {
    // Other products (1, 0 and 3) and versions of 11400 and below are all passed over, and UpdVer
    // keeps its value when nothing is offered.
    const std::vector<std::vector<Rec>> lists = {
        {},
        {Rec{.product = 1}, Rec{.product = 0}, Rec{.product = 3, .version = 12000}},
        {Rec{.version = 11400}, Rec{.version = 11399}, Rec{.version = 10000}},
    };
    for (const auto& recs : lists) {
        UpdVer = "kept";
        EXPECT_FALSE(Read(List(recs)));
        EXPECT_EQ(UpdSetup, "");
        EXPECT_EQ(UpdVer, "kept");
    }
}

TEST_F(UpdateListTest, TheLastMatchWinsWhateverItsVersion) {
    // The 11401 record is the last of product 2 and wins over 11600; it reads as 1.14.01, and
    // without a block its size and digest are 0 and empty.
    ASSERT_TRUE(Read(List({Rec{.version = 11600, .block = Size(5000) + DigestA, .en = "first"},
                           Rec{.product = 1, .version = 19000}, Rec{.version = 11401, .en = "  second  "}})));
    EXPECT_EQ(UpdVer, "1.14.01");
    EXPECT_EQ(UpdSetup, "TessoraineFloss-1.14.01-setup.exe");
    EXPECT_EQ(UpdNoteEn, "second");
    EXPECT_EQ(UpdNoteFr, "nouvelles couleurs");
    EXPECT_EQ(UpdSize, 0);
    EXPECT_EQ(UpdMD5, "");
}

TEST_F(UpdateListTest, TheExtensionBlockGivesSizeAndDigestByItsLength) {
    struct Case {
        std::string block;
        int64_t size;
        std::string md5;
    };
    // The block's first 4 bytes give the size and the next 32 the digest, each only when the block
    // is long enough, so 35 bytes give the size alone; a digest must be 32 upper-case hex digits.
    const std::vector<Case> cases = {
        {"", 0, ""},
        {"abc", 0, ""},                                        // 1-3 bytes: nothing read
        {Size(1234), 1234, ""},                                // 4
        {Size(1234) + std::string(27, 'z'), 1234, ""},         // 31
        {Size(1234) + DigestA.substr(0, 28), 1234, ""},        // 32
        {Size(1234) + DigestA.substr(0, 31), 1234, ""},        // 35
        {Size(1234) + DigestA, 1234, DigestA},                 // 36
        {Size(1234) + DigestA + "more", 1234, DigestA},        // 40: the rest skipped
        {Size(-5) + DigestA, 0, DigestA},                      // a negative size is unknown
        {Size(9) + "0123456789abcdef0123456789ABCDEF", 9, ""}, // lower case is no digest
        {Size(9) + "0123456789ABCDEF0123456789ABCDEG", 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.size());
        // A second record after the block proves it was skipped by its length.
        ASSERT_TRUE(Read(List({Rec{.block = c.block}, Rec{.product = 7, .block = "x"}})));
        EXPECT_EQ(UpdSize, c.size);
        EXPECT_EQ(UpdMD5, c.md5);
        EXPECT_EQ(UpdNoteEn, "new colours");
    }
}

TEST_F(UpdateListTest, ADigestOfAnotherProductIsNotCarriedToABareMatch) {
    ASSERT_TRUE(Read(List({Rec{.product = 1, .version = 11900, .block = Size(77) + DigestB}, Rec{.version = 11500}})));
    EXPECT_EQ(UpdSize, 0);
    EXPECT_EQ(UpdMD5, "");
}

TEST_F(UpdateListTest, TestModeLooksForTheTestRelease) {
    UpdTest = true;
    EXPECT_EQ(GetUpdProd(), 0);
    // In test mode product 0 is looked for, so the later product-0 record wins over the 11800 one,
    // and the setup name changes with the mode.
    ASSERT_TRUE(Read(List({Rec{.version = 11800}, Rec{.product = 0, .version = 11500}})));
    EXPECT_EQ(UpdSetup, "_updates_test-1.15.00-setup.exe");
    UpdTest = false;
    EXPECT_EQ(GetUpdProd(), 2);
    EXPECT_EQ(GetUpdName(), "TessoraineFloss");
}

TEST_F(UpdateListTest, ABrokenListIsUnreadableEvenAfterAMatch) {
    const std::string good = List({Rec{.block = Size(10) + DigestA}, Rec{.version = 11700}});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside the second record", good.substr(0, good.size() - 3)},
        {"cut before the second record", List({Rec{}}, int16_t(2))},
        {"negative count", List({}, int16_t(-1))},
        {"negative block length", List({Rec{}, Rec{.block = "abcd", .extLen = int16_t(-4)}})},
        {"block longer than the file", List({Rec{}, Rec{.extLen = int16_t(3000)}})},
        {"empty file", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Any failure leaves no offer, and the version and notes set to "kept" must survive it.
        UpdVer = UpdNoteEn = UpdNoteFr = "kept";
        EXPECT_FALSE(Read(bytes));
        EXPECT_EQ(UpdSetup, "");
        EXPECT_EQ(UpdMD5, "");
        EXPECT_EQ(UpdSize, 0);
        EXPECT_EQ(UpdVer, "kept") << "no offer, so the version and the notes stay";
        EXPECT_EQ(UpdNoteEn, "kept");
        EXPECT_EQ(UpdNoteFr, "kept");
    }
    // A negative note length: the count of the note itself.
    BinOut o;
    // Count, product, version and an empty block are all valid; only the note's length that
    // follows is broken.
    o.int16(1);
    o.int16(2);
    o.int32(11500);
    o.int16(0);
    o.int16(-2);
    EXPECT_FALSE(Read(o.bytes()));
}

TEST_F(UpdateListTest, OnlyVersionsOfFiveDigitsAreOffered) {
    // 100000 and above have six digits and are skipped; 99999 reads as 9.99.99 and stays offered
    // even with a six-digit record after it.
    EXPECT_FALSE(Read(List({Rec{.version = 100000}, Rec{.version = 2000000000}})));
    EXPECT_TRUE(Read(List({Rec{.version = 99999}, Rec{.version = 123456}})));
    EXPECT_EQ(UpdVer, "9.99.99");
}

TEST_F(UpdateListTest, FmtGrpGroupsThreeDigits) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"},        {999, "999"},           {100, "100"},
        {1000, "1 000"}, {1234567, "1 234 567"}, {-1234, "-1 234"},
        {-123, "-123"},  {-123456, "-123 456"},  {5000000000, "5 000 000 000"},
    };
    // A space goes every three digits from the right and the sign stays in front: -123456 gives
    // "-123 456".
    for (const auto& [n, text] : cases) EXPECT_EQ(FmtGrp(n), text) << n;
}

TEST_F(UpdateListTest, SetSchemeAddsOrStripsHttp) {
    struct Case {
        const char* address;
        bool add;
        const char* result;
    };
    for (const Case& c : std::vector<Case>{
             {"example.org", true, "http://example.org"},
             {"http://example.org", true, "http://example.org"},
             {"https://example.org", true, "https://example.org"},
             {"HTTP://example.org", true, "http://HTTP://example.org"},
             {"", true, "http://"},
             {"http://example.org", false, "example.org"},
             {"https://example.org/a", false, "example.org/a"},
             {"HTTPS://example.org", false, "HTTPS://example.org"},
             {"ftp://example.org", false, "ftp://example.org"},
         })
        EXPECT_EQ(SetScheme(c.address, c.add), c.result) << c.address << " " << c.add;
}

TEST_F(UpdateListTest, TheBaseAddressComesFromTheSite) {
    UpdSite = "127.0.0.1:8080";
    SetUpdUrl();
    EXPECT_EQ(UpdBase, "http://127.0.0.1:8080/");
    UpdSite = "https://updates.example";
    SetUpdUrl();
    EXPECT_EQ(UpdBase, "https://updates.example/");
    UpdSite.clear();
    // An empty site still gives an http base ending in '/'.
    SetUpdUrl();
    EXPECT_EQ(UpdBase.rfind("http", 0), 0u);
    EXPECT_EQ(UpdBase.back(), '/');
    EXPECT_FALSE(ChkDevPC());
}

TEST_F(UpdateListTest, ProgressWithAKnownSizeFollowsWholePercentsOfFive) {
    using namespace std::chrono;
    const auto t0 = steady_clock::time_point{};
    // With a size of 1000 a read is due when its whole percentage, total * 100 / 1000, is a
    // multiple of 5: 59 gives 5 and is due, 60 gives 6 and is not; the time plays no part here.
    DnlProgressRule rule(1000, t0);
    // 49 bytes is 4 %, 50 is 5 %, 59 still 5 %, 60 is 6 %, 1000 is 100 %.
    const std::vector<std::pair<int64_t, bool>> reads = {{1, true},   {49, false},  {50, true},  {59, true},
                                                         {60, false}, {999, false}, {1000, true}};
    for (const auto& [total, due] : reads) EXPECT_EQ(rule.due(total, t0), due) << total;
}

TEST_F(UpdateListTest, ProgressWithAnUnknownSizeWaitsHalfASecond) {
    using namespace std::chrono;
    const auto t0 = steady_clock::time_point{} + seconds(10);
    // With size 0 a read is due only once more than 500 ms have passed since the last due read or
    // the start: 500 ms is not enough, 501 is, and 1002 is 501 ms after that.
    DnlProgressRule rule(0, t0);
    EXPECT_FALSE(rule.due(100, t0 + milliseconds(200)));
    EXPECT_FALSE(rule.due(200, t0 + milliseconds(500)));
    EXPECT_TRUE(rule.due(300, t0 + milliseconds(501)));
    EXPECT_FALSE(rule.due(400, t0 + milliseconds(900)));
    EXPECT_TRUE(rule.due(500, t0 + milliseconds(1002)));
}

TEST_F(UpdateListTest, ProgressTextsNeverShowAPlaceholder) {
    LngDir = std::filesystem::path(TF_SOURCE_DIR) / "data" / "Languages";
    optLanguage = "English";
    LdLang();
    DnlTextId = 0x1006;
    UpdVer = "1.15.00";
    // 3000000000 is beyond 32 bits and must still be grouped in full.
    UpdSize = 3000000000;
    EXPECT_EQ(DnlProgressText(1234567), "Downloading version 1.15.00: 1 234 567 of 3 000 000 000 bytes");
    UpdSize = 0;
    // With no size known the text shows only the bytes so far.
    EXPECT_EQ(DnlProgressText(0), "Downloading: 0 bytes");
    // The fixture's TearDown resets only the update list, so DnlTextId and the folders are put
    // back here.
    DnlTextId = 0;
    ResetFolders();
}

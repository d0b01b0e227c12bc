// The main window's first start (no options file) over the data folder that the build assembled.

#include "foundation/BinaryIo.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "mainwin/Main.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/SoundPlayer.h"
#include "tests/GuiTest.h"
#include "tests/ListRows.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace tf;
using tf::test::ListRefs;
using tf::test::ListRows;

namespace {

// A first start: the shipped data and empty folders of the user's own.
class FirstStart : public ::testing::Test {
protected:
    test::TempDir dir;
    void SetUp() override {
        ResetProgramState();
        StartDirs = {fs::path(TF_DATA_DIR), dir / "app", dir / "tmp"};
        PlaySoundHook = [](const fs::path&) {};
    }
    void TearDown() override {
        StartDirs = {};
        PlaySoundHook = nullptr;
        ResetProgramState();
    }
};

} // namespace

TEST_F(FirstStart, ConvertsTheFirstPaletteAnchorToDmcAndDeducesEveryOtherBrandThroughDmc) {
    Main m;
    m.Show();
    ASSERT_TRUE(test::WaitUntil([] { return Initialised; }));

    EXPECT_EQ(optCPalette, "ANC");
    EXPECT_EQ(m.cD0Frm.List(m.cD0Frm.ListIndex()), "Anchor Stranded Cotton");
    EXPECT_EQ(ListRows(m.cD0To), std::vector<std::string>{"DMC Stranded Cotton"});
    EXPECT_EQ(optCMapping, "ANC-DMC");
    // "Search in all" is on by default: it can be turned off now that there is a map.
    EXPECT_TRUE(m.cD0Opt(0).Enabled());

    // The first thread with its DMC equivalents from the map.
    ASSERT_GT(m.cD0Col(0).ListCount(), 0);
    const std::string first = GetRef(m.cD0Col(0).List(m.cD0Col(0).ListIndex()));
    auto map = ReadMap(MapDir / "ANC-DMC.mpx");
    ASSERT_TRUE(map);
    auto row = std::find_if(map->Rows.begin(), map->Rows.end(), [&](const MapRow& r) { return r.Src == first; });
    ASSERT_NE(row, map->Rows.end()) << first;
    EXPECT_EQ(ListRefs(m.cD0Col(1)), row->Targets);

    // "Deduce": DMC directly, every other brand through DMC.
    m.cD0Opt(4).SetValue(1);
    std::vector<std::string> keys;
    for (int i = 0; i < m.cD0To.ListCount(); ++i) keys.push_back(ToMaps.at(size_t(m.cD0To.ItemData(i))).Name);
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> want = {"ANC-DMC"};
    for (const char* code : {"APP", "COS", "JPC", "KRE", "LUC", "MAD", "OLY", "PRE", "SEM", "SUL", "YDT"})
        want.push_back(std::string("ANC-DMC\\DMC-") + code);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);
    EXPECT_GE(m.cD0To.Find("Cosmo Stranded Cotton (via DMC Stranded Cotton)"), 0);
}

TEST_F(FirstStart, TheHelpsFirstStepsCanBeFollowedInTheWindowAsItOpens) {
    Main m;
    m.Show();
    ASSERT_TRUE(test::WaitUntil([] { return Initialised; }));
    const auto caption = [](const Label& l) {
        std::string c = l.Caption();
        std::erase(c, '&');
        return c;
    };
    const std::string all = caption(m.eD0Opt(0)), to = caption(m.eD0Lgd(1));
    ASSERT_EQ(all, "Search in all");
    ASSERT_EQ(to, "Convert to");
    // What a first start shows: every brand at once, the brand box greyed.
    EXPECT_EQ(m.cD0Opt(0).Value(), 1);
    EXPECT_FALSE(m.cD0To.Enabled());

    const std::string page = ReadWholeFile(HlpDir / "TessoraineFloss-en.html").value_or("");
    static const std::regex steps(R"re(<h3>Converting a thread</h3>\s*<ol>([\s\S]*?)</ol>)re");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page, found, steps));
    std::string text = std::regex_replace(found.str(1), std::regex("<[^>]*>"), "");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    // The box is named only once the steps have said how to make it usable.
    const size_t untick = text.find("untick " + all);
    ASSERT_NE(untick, std::string::npos) << text;
    EXPECT_LT(text.find(all), text.find(to)) << text;
    EXPECT_LT(untick, text.rfind("in " + to)) << text;
    EXPECT_NE(text.find(all + " is ticked"), std::string::npos) << text;
}

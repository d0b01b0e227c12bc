// The help page that F1 and the Help buttons open, as the build assembled it.

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace tf;

namespace {

class HelpPage : public ::testing::Test {
protected:
    void SetUp() override {
        SetFolders(TF_DATA_DIR, TF_DATA_DIR "/no-user-data", TF_DATA_DIR "/no-temp");
        LdLang();
    }
    void TearDown() override {
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
};

TEST_F(HelpPage, IsInTheDataFolderWhereTheHelpLookupFindsIt) {
    EXPECT_EQ(GetHelpFile(), HlpDir / "TessoraineFloss-en.html");
}

TEST_F(HelpPage, TheQuestionBeforeItGivesAdviceThatCanHelp) {
    // The page opens in the default browser, and the "Old style" option has no effect here.
    const std::string question = QuestionText(4);
    EXPECT_EQ(question.find("Old style"), std::string::npos) << question;
    EXPECT_NE(question.find("browser"), std::string::npos) << question;
}

TEST_F(HelpPage, StandsAloneWithASectionForEveryWindow) {
    const std::string page = ReadWholeFile(HlpDir / "TessoraineFloss-en.html").value_or("");
    ASSERT_FALSE(page.empty());
    // Opens in any browser without a network or a script.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("javascript:"), std::string::npos);
    static const std::regex remote(R"re((src|href)\s*=\s*"(https?:)?//)re", std::regex::icase);
    EXPECT_FALSE(std::regex_search(page, remote));
    static const std::regex resource(R"re(<(img|link|iframe|object|embed)\b)re", std::regex::icase);
    EXPECT_FALSE(std::regex_search(page, resource));

    std::set<std::string> ids;
    static const std::regex idAttr(R"re(\bid="([^"]+)")re");
    for (std::sregex_iterator it(page.begin(), page.end(), idAttr), end; it != end; ++it) ids.insert((*it)[1]);
    for (const char* section :
         {"main", "buttons", "more", "palettes", "maps", "find", "palette-editor", "picker", "map-editor", "stock",
          "import", "export", "web", "options", "about", "updates", "files"})
        EXPECT_TRUE(ids.count(section)) << "no section " << section;
    // The help topics of the windows lead to a section (import 23..34, export 10..22).
    for (int topic = 0; topic <= 40; ++topic) {
        const std::string section(HelpSection(topic));
        EXPECT_EQ(section.empty(), topic < 10 || topic > 34) << topic;
        EXPECT_TRUE(section.empty() || ids.count(section)) << "topic " << topic << ": no section " << section;
    }
    // Every link inside the page leads to a section of it.
    static const std::regex anchor(R"re(href="#([^"]*)")re");
    for (std::sregex_iterator it(page.begin(), page.end(), anchor), end; it != end; ++it)
        EXPECT_TRUE(ids.count((*it)[1])) << "no target for #" << (*it)[1];
}

} // namespace

#include "platform/Modules.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(Modules, TheSoundAndHttpModulesLoadFromBesideTheProgram) {
    // The sound module from a background preload, the HTTP module on its first use.
    PreloadModule("tf-sound");
    EXPECT_NE(ModuleFunction("tf-sound", "tfPlaySound"), nullptr);
    EXPECT_NE(ModuleFunction("tf-sound", "tfPreloadSound"), nullptr);
    EXPECT_NE(ModuleFunction("tf-http", "tfNewHttpSession"), nullptr);
    EXPECT_EQ(ModuleFunction("tf-http", "noSuchFunction"), nullptr);
}

TEST(Modules, AMissingModuleGivesNoFunctionEveryTime) {
    PreloadModule("tf-missing");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ModuleFunction("tf-missing", "tfPlaySound"), nullptr);
}

#include <gtest/gtest.h>

#include "launcher/store/CLauncherConfig.h"
#include "launcher/store/WindowPlacement.h"
#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(WindowPlacementTest, ASavedPlacementComesBackAndTheOtherSettingsStay) {
    const TempFolder program;
    EXPECT_EQ(LoadWindowPlacement(program.Path()), std::nullopt);
    CLauncherConfig settings(program.Path());
    settings.Load();
    settings.SetUserName("Steve");
    ASSERT_TRUE(settings.Save());

    for (const WindowPlacement& placement :
         {WindowPlacement{-20, 35, 1024, 700, true}, WindowPlacement{10, 20, 800, 600, false}}) {
        ASSERT_TRUE(SaveWindowPlacement(placement, program.Path()));
        EXPECT_EQ(LoadWindowPlacement(program.Path()), placement);
    }
    CLauncherConfig reread(program.Path());
    reread.Load();
    EXPECT_EQ(reread.UserName(), "Steve");
    // The settings dialog's save leaves the placement alone.
    ASSERT_TRUE(reread.Save());
    EXPECT_EQ(LoadWindowPlacement(program.Path()), (WindowPlacement{10, 20, 800, 600, false}));
}

// The file may be edited by hand: a value that is not a plain, plausible number means no
// placement (the window then opens centred), never a window of a wild size.
TEST(WindowPlacementTest, AnEditedValueThatIsNoPlacementIsIgnored) {
    const TempFolder program;
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"WindowWidth", ""},
             {"WindowWidth", "abc"},
             {"WindowWidth", "800px"},
             {"WindowWidth", "0"},
             {"WindowHeight", "-600"},
             {"WindowLeft", "99999999999"},
             {"WindowTop", "1e3"},
         }) {
        ASSERT_TRUE(SaveWindowPlacement({10, 20, 800, 600, false}, program.Path()));
        ASSERT_TRUE(
            platform::WritePrivateProfileString("VlCfg", key, value, program.Path() + "VlCfg.ini"));
        EXPECT_EQ(LoadWindowPlacement(program.Path()), std::nullopt) << key << "=" << value;
    }
}

}  // namespace

// user_settings_test.cpp - what the live window remembers between runs, in
// a store of named texts: read back as written, the last files of each kind
// first and once, values that do not read as one taken as never written.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/live/user_settings.h"

namespace gaugeview {
namespace {

class MapStore final : public SettingsStore {
  public:
    std::optional<std::string> get(const std::string& name) const override {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void set(const std::string& name, const std::string& value) override { values[name] = value; }
    std::map<std::string, std::string> values;
};

TEST(UserSettings, WhatIsWrittenReadsBack) {
    MapStore store;
    UserSettings settings(store);
    EXPECT_FALSE(settings.placement());
    EXPECT_FALSE(settings.zoom());
    EXPECT_FALSE(settings.readout_shown());
    EXPECT_FALSE(settings.folder(FileKind::panel_cfg));
    settings.set_placement({-8, 20, 900, 700, true});
    settings.set_zoom(3);
    settings.set_readout_shown(false);
    settings.set_folder(FileKind::panel_cfg, "C:\\FS98\\Aircraft");
    EXPECT_EQ(settings.placement(), (WindowPlacement{-8, 20, 900, 700, true}));
    EXPECT_EQ(settings.zoom(), 3);
    EXPECT_EQ(settings.readout_shown(), false);
    EXPECT_EQ(settings.folder(FileKind::panel_cfg), "C:\\FS98\\Aircraft");
    EXPECT_FALSE(settings.folder(FileKind::gauge_library)); // each dialog its own
    EXPECT_EQ(store.values.at("Window place"), "-8,20,900,700,1");
}

TEST(UserSettings, ValuesThatDoNotReadAreNone) {
    const char* places[] = {"",          "1,2,3,4",   "1,2,3,4,1,6", "1,2,0,4,0", "1,2,3,-4,0",
                            "1,2,3,4,2", "1,2,x,4,0", "1,,3,4,0",    "1,2,3,4,0 "};
    for (const char* place : places) {
        MapStore store;
        store.values["Window place"] = place;
        EXPECT_FALSE(UserSettings(store).placement()) << place;
    }
    for (const char* zoom : {"0", "17", "2x", ""}) {
        MapStore store;
        store.values["Zoom"] = zoom;
        EXPECT_FALSE(UserSettings(store).zoom()) << zoom;
    }
    for (const char* shown : {"2", "-1", "yes", ""}) {
        MapStore store;
        store.values["Readout shown"] = shown;
        EXPECT_FALSE(UserSettings(store).readout_shown()) << shown;
    }
}

// The last first, each file once (names compared as Windows compares
// them), at most eight a kind; Recent files lists gauges, then panel.cfg
// files, then scenarios.
TEST(UserSettings, RecentFilesAreTheLastOfEachKind) {
    MapStore store;
    UserSettings settings(store);
    for (int n = 1; n <= 10; ++n) {
        settings.opened("C:\\g\\gauge" + std::to_string(n) + ".gau");
    }
    settings.opened("C:\\p\\panel.cfg");
    settings.opened("C:\\s\\climb.txt");
    settings.opened("C:\\G\\GAUGE4.GAU");  // again, in other letters
    settings.opened("C:\\x\\picture.png"); // no kind: not kept
    const std::vector<std::string> gauges = settings.recent(FileKind::gauge_library);
    EXPECT_EQ(gauges, (std::vector<std::string>{"C:\\G\\GAUGE4.GAU", "C:\\g\\gauge10.gau",
                                                "C:\\g\\gauge9.gau", "C:\\g\\gauge8.gau",
                                                "C:\\g\\gauge7.gau", "C:\\g\\gauge6.gau",
                                                "C:\\g\\gauge5.gau", "C:\\g\\gauge3.gau"}));
    const std::vector<std::string> all = settings.recent_files();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[8], "C:\\p\\panel.cfg");
    EXPECT_EQ(all[9], "C:\\s\\climb.txt");
    EXPECT_EQ(store.values.count("Recent gauge library 9"), 0u);
}

} // namespace
} // namespace gaugeview

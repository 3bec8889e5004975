// user_registry.h - the user's own part of the registry: the live window's
// remembered settings under HKEY_CURRENT_USER, key Software\gaugeview, and
// "Open with gaugeview" for .gau files under its key Software\Classes (for
// this user only; nothing is written beside the program).
#pragma once

#include <optional>
#include <string>

#include "../../engine/live/user_settings.h"

namespace gaugeview {

inline constexpr const wchar_t* SETTINGS_KEY = L"Software\\gaugeview";

// Values of SETTINGS_KEY, each a text (REG_SZ). One that cannot be read is
// as one never written; one that cannot be written is let go.
class RegistrySettings final : public SettingsStore {
  public:
    std::optional<std::string> get(const std::string& name) const override;
    void set(const std::string& name, const std::string& value) override;
};

// The command that opens a .gau with `program` ("program" "%1"), written
// as the class gaugeview.gau that .gau files offer to open with; nothing
// when it is written, else why not.
std::optional<std::string> register_open_with(const std::string& program);
std::optional<std::string> unregister_open_with();

} // namespace gaugeview

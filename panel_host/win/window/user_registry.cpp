// user_registry.cpp - the live window's settings and "Open with" in the
// user's registry.

#include "user_registry.h"

#include <windows.h>

#include <vector>

#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

constexpr const wchar_t* CLASS_KEY = L"Software\\Classes\\gaugeview.gau";
constexpr const wchar_t* EXTENSION_KEY = L"Software\\Classes\\.gau\\OpenWithProgids";

std::string failure(const char* what, LSTATUS status) {
    return std::string(what) + " failed (error " + std::to_string(status) + ")";
}

// A text value of `key`'s subkey `path` ("" for the key's default value).
LSTATUS write_text(const wchar_t* path, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    // Opens the key or creates it with any missing parents, so a deep path such as
    // shell\open\command needs no steps of its own.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // The size is in bytes and must count the terminating null: "abc" is stored as 8 bytes.
    status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status;
}

} // namespace

std::optional<std::string> RegistrySettings::get(const std::string& name) const {
    const std::wstring wide = widen(name);
    DWORD type = 0, size = 0;
    // With no buffer this call only asks for the size in bytes. A missing value, one that is not
    // REG_SZ, or one over 1048576 bytes reads as not set.
    if (RegGetValueW(HKEY_CURRENT_USER, SETTINGS_KEY, wide.c_str(), RRF_RT_REG_SZ, &type, nullptr,
                     &size) != ERROR_SUCCESS ||
        size > 1 << 20) {
        return std::nullopt;
    }
    // One character more than reported: 8 bytes give 5 characters. Should the value outgrow this
    // before the second call, that call fails and the result is nullopt.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, SETTINGS_KEY, wide.c_str(), RRF_RT_REG_SZ, &type,
                     text.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return narrow(text.data());
}

void RegistrySettings::set(const std::string& name, const std::string& value) {
    write_text(SETTINGS_KEY, widen(name).c_str(), widen(value));
}

std::optional<std::string> register_open_with(const std::string& program) {
    // Both parts are quoted so that paths with spaces stay single arguments.
    const std::wstring command = L"\"" + widen(program) + L"\" \"%1\"";
    const std::wstring open = std::wstring(CLASS_KEY) + L"\\shell\\open\\command";
    if (const LSTATUS s = write_text(CLASS_KEY, L"", L"Gauge library"); s != ERROR_SUCCESS) {
        return failure("writing the class gaugeview.gau", s);
    }
    if (const LSTATUS s = write_text(open.c_str(), L"", command); s != ERROR_SUCCESS) {
        return failure("writing its open command", s);
    }
    if (const LSTATUS s = write_text(EXTENSION_KEY, L"gaugeview.gau", L""); s != ERROR_SUCCESS) {
        return failure("offering it for .gau files", s);
    }
    return std::nullopt;
}

std::optional<std::string> unregister_open_with() {
    LSTATUS s = RegDeleteTreeW(HKEY_CURRENT_USER, CLASS_KEY);
    // A class that is already gone counts as removed, so unregistering twice succeeds.
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) {
        return failure("removing the class gaugeview.gau", s);
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, EXTENSION_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        // Other programs may list themselves under this key, so only this one value is deleted.
        s = RegDeleteValueW(key, L"gaugeview.gau");
        RegCloseKey(key);
        if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) {
            return failure("removing it from .gau files", s);
        }
    }
    return std::nullopt;
}

} // namespace gaugeview

#pragma once
// The user's key-value preferences (string, integer and float values) kept in one file under the
// user's state directory. Changes stay in memory until Save, which replaces the file atomically
// and leaves it readable by the user only, since the session token is kept here.
// One process-wide store (Preferences::Default); tests point it at a temporary folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    // The file used when no location was set: $XDG_STATE_HOME/scmj/preferences.json, or
    // ~/.local/state/scmj/preferences.json when XDG_STATE_HOME is unset or not absolute.
    static std::filesystem::path DefaultLocation();

    // The process-wide store.
    static Preferences& Default();

    explicit Preferences(std::filesystem::path file = DefaultLocation());

    // Points the store at another file; what was held and not saved is dropped and the new file is
    // read on the next access.
    void SetLocation(std::filesystem::path file);
    const std::filesystem::path& Location() const { return _file; }

    bool HasKey(const std::string& key);
    // A value stored with another type counts as absent for these getters.
    std::optional<std::string> GetString(const std::string& key);
    std::optional<int32_t> GetInt(const std::string& key);
    std::optional<float> GetFloat(const std::string& key);

    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);

    // Writes every value to the file (temporary file + rename). False, with an error logged, when
    // the file could not be written; the values stay in memory either way.
    bool Save();

private:
    using Value = std::variant<std::string, int32_t, float>;

    void Load();

    std::filesystem::path _file;
    std::map<std::string, Value> _values;
    bool _loaded = false;
    // The file on disk could not be read: it is moved aside before the first save overwrites it.
    bool _corruptOnDisk = false;
};

}  // namespace engine

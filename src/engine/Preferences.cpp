/*
 * Keeps typed values in a map that is filled from a JSON file on first access and written back
 * only by Save. Each getter, setter and Save calls Load first, which reads the file once per
 * location. A file that cannot be parsed leaves the store empty and sets _corruptOnDisk, which
 * tells Save to move that file aside before writing. Save writes a temporary file, syncs it and
 * renames it over the old one. There is no lock, so callers on several threads must take turns.
 */
#include "engine/Preferences.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// The file is a JSON object of typed entries: {"key": {"type": "float", "value": 0.5}}, so an
// integer and a float of the same number stay apart.
nlohmann::json Encode(const std::map<std::string, std::variant<std::string, int32_t, float>>& values) {
    // Made an object explicitly, so an empty store is written as {} and not as null, which Load
    // would reject.
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            entries[key] = {{"type", "string"}, {"value", *text}};
        } else if (const auto* integer = std::get_if<int32_t>(&value)) {
            entries[key] = {{"type", "int"}, {"value", *integer}};
        } else {
            // A double holds every finite float exactly, so the cast back in Load yields the same
            // number.
            entries[key] = {{"type", "float"}, {"value", static_cast<double>(std::get<float>(value))}};
        }
    }
    return entries;
}

// Loops because write may take fewer bytes than it was given; `written` marks where the next call
// goes on. A call interrupted by a signal before writing anything is repeated, and other errors
// end the loop with errno still set for the caller.
bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path Preferences::DefaultLocation() {
    std::filesystem::path base;
    // A relative XDG_STATE_HOME is passed over like an unset one, and HOME is tried next. The
    // system's temporary folder is the last resort.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "scmj" / "preferences.json";
}

Preferences& Preferences::Default() {
    static Preferences store;
    return store;
}

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {}

// Clearing _loaded makes the next access read the new file. _corruptOnDisk described the old file;
// if it stayed set, the next Save could move a readable file aside.
void Preferences::SetLocation(std::filesystem::path file) {
    _file = std::move(file);
    _values.clear();
    _loaded = false;
    _corruptOnDisk = false;
}

void Preferences::Load() {
    if (_loaded) return;
    // Set before reading, so a missing or unreadable file is not tried again on each access; only
    // SetLocation resets it.
    _loaded = true;
    std::error_code ec;
    if (std::filesystem::exists(_file, ec) && !std::filesystem::is_regular_file(_file, ec)) {
        Log::Error("preferences file {} is not a regular file; starting with no stored preferences", _file.string());
        return;
    }
    std::ifstream in(_file, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Filled apart from _values, so a file that fails at a later entry leaves the store empty
    // instead of half loaded.
    std::map<std::string, Value> values;
    try {
        auto document = nlohmann::json::parse(buffer.str());
        if (!document.is_object()) throw std::runtime_error("top level is not an object");
        for (const auto& [key, entry] : document.items()) {
            // A missing "type" or "value", or a "type" that is not a string, throws here and is
            // handled as a corrupt file by the catch below.
            const auto& type = entry.at("type").get_ref<const std::string&>();
            const auto& value = entry.at("value");
            if (type == "string") {
                values[key] = value.get<std::string>();
            } else if (type == "int") {
                values[key] = value.get<int32_t>();
            } else if (type == "float") {
                values[key] = static_cast<float>(value.get<double>());
            } else {
                throw std::runtime_error("unknown type \"" + type + "\" of key " + key);
            }
        }
    } catch (const std::exception& error) {
        Log::Error("preferences file {} is unreadable ({}); starting with no stored preferences",
                   _file.string(), error.what());
        _corruptOnDisk = true;
        return;
    }
    _values = std::move(values);
}

bool Preferences::HasKey(const std::string& key) {
    Load();
    return _values.count(key) > 0;
}

std::optional<std::string> Preferences::GetString(const std::string& key) {
    Load();
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    // The stored type must match exactly: after SetInt(key, 3), GetString and GetFloat both return
    // nothing for that key.
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return std::nullopt;
}

std::optional<int32_t> Preferences::GetInt(const std::string& key) {
    Load();
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    if (const auto* integer = std::get_if<int32_t>(&found->second)) return *integer;
    return std::nullopt;
}

std::optional<float> Preferences::GetFloat(const std::string& key) {
    Load();
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    if (const auto* number = std::get_if<float>(&found->second)) return *number;
    return std::nullopt;
}

void Preferences::SetString(const std::string& key, std::string value) {
    Load();
    // Replaces the old value together with its type, so a key holds one type at a time.
    _values[key] = std::move(value);
}

void Preferences::SetInt(const std::string& key, int32_t value) {
    Load();
    _values[key] = value;
}

void Preferences::SetFloat(const std::string& key, float value) {
    Load();
    _values[key] = value;
}

void Preferences::DeleteKey(const std::string& key) {
    Load();
    _values.erase(key);
}

bool Preferences::Save() {
    // Needed even when nothing was accessed yet: otherwise saving an untouched store would replace
    // the file with an empty one.
    Load();
    std::error_code ec;
    auto folder = _file.parent_path();
    // A bare file name has no parent folder, so there is nothing to create or restrict.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Log::Error("cannot create the preferences folder {}: {}", folder.string(), ec.message());
            return false;
        }
        // The folder holds the token file: nobody else needs to list it.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    if (_corruptOnDisk) {
        // Keep the unreadable file for inspection instead of overwriting it.
        auto aside = _file;
        // Appended to the whole name: preferences.json becomes preferences.json.corrupt. The
        // rename replaces an earlier file of that name.
        aside += ".corrupt";
        std::filesystem::rename(_file, aside, ec);
        if (ec) Log::Warning("cannot move the unreadable preferences file aside: {}", ec.message());
        _corruptOnDisk = false;
    }

    const std::string bytes = Encode(_values).dump(2) + "\n";
    // Placed next to the target because rename works only within one file system. mkstemp replaces
    // the six X characters in this buffer, so afterwards it holds the real name used by rename and
    // unlink.
    std::string temporary = _file.string() + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());  // created with mode 0600
    if (fd < 0) {
        Log::Error("cannot create a temporary preferences file next to {}: {}", _file.string(),
                   std::strerror(errno));
        return false;
    }
    // The data is synced before the rename; otherwise a crash could leave the final name on a file
    // whose contents never reached the disk.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close and unlink may overwrite errno before it is logged.
    int savedErrno = errno;
    // close stands on the left of && so that the descriptor is released even when writing has
    // already failed.
    ok = (::close(fd) == 0) && ok;
    // The rename swaps the file in one step: a reader finds either the old contents or the new,
    // and a failure before it leaves the target untouched.
    if (ok && ::rename(temporary.c_str(), _file.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        Log::Error("cannot write the preferences file {}: {}", _file.string(), std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine

/*
 * Checks a typed key-value store that holds its values in memory and writes them to a JSON file on
 * Save. Several tests save with one store and read with a second on the same path, so the values
 * compared have been through the file. Others cover permissions, replacement while a reader runs,
 * corrupt or unwritable files, and the default path taken from the environment. Reported errors
 * are counted by capturing log lines.
 */
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

using engine::Preferences;
using scmj::testing::TempFolder;

namespace {

// A file that cannot be opened gives an empty string. That is not valid JSON, so the racing reader
// below counts a missing file as unreadable.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Collects log lines of level error and above while it lives. The lines are declared before the
// capture, so they exist before it can call in and are destroyed after it. The callback holds this
// object's address, so the object has to stay where it was made.
struct CapturedErrors {
    std::vector<std::string> lines;
    engine::Log::Capture capture{[this](spdlog::level::level_enum level, const std::string& line) {
        if (level >= spdlog::level::err) lines.push_back(line);
    }};
};

}  // namespace

TEST(Preferences, SavedValuesOfEachTypeAreReadBackByANewStore) {
    TempFolder folder;
    // The folders state/scmj are not made here, so Save has to create them.
    auto file = folder / "state/scmj/preferences.json";
    {
        Preferences store(file);
        store.SetString("local_key_token", "abc\"def");
        store.SetInt("local_key_agree_privacy", 1);
        store.SetFloat("local_key_music_volume", 0.1f);
        store.SetInt("negative", -7);
        ASSERT_TRUE(store.Save());
    }
    Preferences again(file);
    EXPECT_EQ(again.GetString("local_key_token"), "abc\"def");
    EXPECT_EQ(again.GetInt("local_key_agree_privacy"), 1);
    // Compared exactly: 0.1f must come back from the text as the same float.
    EXPECT_EQ(again.GetFloat("local_key_music_volume"), 0.1f);
    EXPECT_EQ(again.GetInt("negative"), -7);
    EXPECT_TRUE(again.HasKey("local_key_token"));
    EXPECT_FALSE(again.HasKey("missing"));
    EXPECT_EQ(again.GetString("missing"), std::nullopt);
}

TEST(Preferences, AValueOfAnotherTypeIsAbsentForTheTypedGetter) {
    TempFolder folder;
    Preferences store(folder / "p.json");
    store.SetInt("n", 3);
    // A whole number on purpose: the file has to record the type, or 3.0 could come back as an
    // int.
    store.SetFloat("f", 3.0f);
    EXPECT_EQ(store.GetFloat("n"), std::nullopt);
    EXPECT_EQ(store.GetString("n"), std::nullopt);
    EXPECT_EQ(store.GetInt("f"), std::nullopt);
    ASSERT_TRUE(store.Save());
    Preferences again(folder / "p.json");
    EXPECT_EQ(again.GetInt("n"), 3);
    EXPECT_EQ(again.GetFloat("n"), std::nullopt);
    EXPECT_EQ(again.GetFloat("f"), 3.0f);
}

TEST(Preferences, NothingReachesTheFileBeforeSave) {
    TempFolder folder;
    auto file = folder / "p.json";
    Preferences store(file);
    store.SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    store.DeleteKey("a");
    // The change to 2 and the deletion were never saved, so a new store still reads 1.
    EXPECT_EQ(Preferences(file).GetInt("a"), 1);
}

TEST(Preferences, TheFileAndItsFolderAreForTheUserOnly) {
    TempFolder folder;
    auto file = folder / "state/scmj/preferences.json";
    ::umask(0022);
    Preferences store(file);
    store.SetString("local_key_token", "secret");
    ASSERT_TRUE(store.Save());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Under the umask 0022 a file created with the usual 0666 would end up as 0644, so 0600 has to
    // come from the store.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    // Only the bits for group and others are checked on the folder.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST(Preferences, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    TempFolder folder;
    auto file = folder / "p.json";
    Preferences store(file);
    // Large enough that a reader could catch a write in place half done.
    store.SetString("big", std::string(200000, 'x'));
    ASSERT_TRUE(store.Save());

    // A reader racing many saves sees either the old or the new file, never a part of one.
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            std::string text = ReadFile(file);
            ++reads;
            if (!nlohmann::json::accept(text)) ++unreadable;
        }
    });
    for (int i = 0; i < 60; ++i) {
        // Length and letter change each round, from 200000 times 'a' up to 259000 times 'h' at i =
        // 59.
        store.SetString("big", std::string(200000 + i * 1000, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(store.Save());
    }
    // The reader loops until this is set, so it must come before the join.
    done = true;
    reader.join();
    // Without this the test would also pass if the reader had never run.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(unreadable.load(), 0);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Preferences, ACorruptFileIsReportedOnceReadAsEmptyAndKeptAside) {
    TempFolder folder;
    auto file = folder / "p.json";
    // In turn: text cut off in the middle, an array instead of an object, an unknown type name,
    // and a value that does not fit its type.
    for (const char* broken : {"{\"a\": {\"type\": \"int\", \"val", "[1, 2]", "{\"a\": {\"type\": \"blob\", \"value\": 1}}",
                               "{\"a\": {\"type\": \"int\", \"value\": \"x\"}}"}) {
        SCOPED_TRACE(broken);
        std::ofstream(file, std::ios::binary) << broken;
        CapturedErrors errors;
        Preferences store(file);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a"), std::nullopt);
        EXPECT_FALSE(store.HasKey("a"));
        // Three lookups have gone before, yet the broken file is reported a single time.
        EXPECT_EQ(errors.lines.size(), 1u);
        store.SetInt("b", 2);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Preferences(file).GetInt("b"), 2);
        auto aside = file;
        aside += ".corrupt";
        // Saving the new value must not cost the user the old bytes, so they are compared whole.
        EXPECT_EQ(ReadFile(aside), broken);
        // Removed so that the next round has to make its own copy and cannot pass on this one.
        std::filesystem::remove(aside);
    }
}

TEST(Preferences, SaveThatCannotWriteReportsFailureAndKeepsValues) {
    TempFolder folder;
    // A regular file holds the name of the folder, so the folder cannot be created.
    std::ofstream(folder / "state") << "a file where the folder should be";
    auto file = folder / "state/p.json";
    CapturedErrors errors;
    Preferences store(file);
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(errors.lines.empty());
    // A failed save leaves the values in memory, so a later save can still write them.
    EXPECT_EQ(store.GetInt("a"), 1);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 1);

    // A folder where the file should be: the temporary file is written, the rename fails.
    errors.lines.clear();
    auto blocked = folder / "blocked.json";
    std::filesystem::create_directories(blocked / "inside");
    store.SetLocation(blocked);
    // Set again, because changing the location dropped the unsaved value.
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(errors.lines.size(), 2u);  // not a regular file; cannot write
    entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 2);  // no temporary file left behind
    EXPECT_TRUE(std::filesystem::exists(blocked / "inside"));
}

TEST(Preferences, SetLocationDropsUnsavedValuesAndReadsTheNewFile) {
    TempFolder folder;
    Preferences first(folder / "a.json");
    first.SetInt("k", 1);
    ASSERT_TRUE(first.Save());
    Preferences store(folder / "b.json");
    store.SetInt("k", 2);
    store.SetLocation(folder / "a.json");
    EXPECT_EQ(store.GetInt("k"), 1);
}

TEST(Preferences, TheDefaultLocationFollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, since the setenv calls below may invalidate what getenv returned.
    std::string keep = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", "/tmp/xdg-state", 1);
    EXPECT_EQ(Preferences::DefaultLocation(), std::filesystem::path("/tmp/xdg-state/scmj/preferences.json"));
    ::setenv("XDG_STATE_HOME", "relative/path", 1);  // not absolute: ignored, as XDG says
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(Preferences::DefaultLocation(),
              std::filesystem::path("/home/someone/.local/state/scmj/preferences.json"));
    // The old pointer serves only as a null test here: a variable that was unset is unset again,
    // not left empty.
    if (saved) ::setenv("XDG_STATE_HOME", keep.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

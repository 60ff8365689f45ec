#pragma once
// Prints a replay file record by record, for developers looking at a recorded game.
#include <iosfwd>
#include <optional>
#include <string>

namespace scmj {

struct ReplayDump {
    // Writes one line per record: its time, its position tag, and the text forms of the envelope
    // and of its payload as the dump command prints them. Returns what went wrong, if anything:
    // the reader's failure line for a damaged file, or the count of frames that did not decode.
    static std::optional<std::string> Run(const std::string& path, std::ostream& out);
};

}  // namespace scmj

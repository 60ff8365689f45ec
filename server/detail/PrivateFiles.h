#pragma once
// Files only the server's user may read: the database and its journals, replays, login codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj::server::detail {

// Creates the missing folders of `directory` with mode 0700; folders that exist keep their modes.
inline void CreatePrivateDirectories(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> missing;
    for (auto path = directory; !path.empty() && !std::filesystem::exists(path); path = path.parent_path()) {
        missing.push_back(path);
        if (path == path.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create folder " + it->string());
}

// Creates `file` with mode 0600 when it is missing, and takes group and other rights off an
// existing one.
inline void CreatePrivateFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot create file " + file.string());
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

}  // namespace scmj::server::detail

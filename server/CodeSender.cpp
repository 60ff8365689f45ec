/*
 * Appends each login code to a local file, making its directory and the file itself on demand and
 * opening it anew for each code.
 */
#include "CodeSender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "detail/PrivateFiles.h"

namespace scmj::server {

FileCodeSender::FileCodeSender(std::filesystem::path file) : _file(std::move(file)) {}

void FileCodeSender::Send(const std::string& phone, const std::string& code) {
    std::lock_guard lock(_mutex);
    if (_file.has_parent_path()) detail::CreatePrivateDirectories(_file.parent_path());
    int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write the login code file " + _file.string());
    std::string line = phone + " " + code + "\n";
    ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
    // A short write counts as a failure, so the caller never takes half a line for a delivered
    // code.
    if (written != static_cast<ssize_t>(line.size())) throw std::runtime_error("cannot write the login code file");
}

std::string MaskPhone(const std::string& phone) {
    // Short numbers are hidden whole: "1234" gives "****", while "5551234" gives "***1234".
    if (phone.size() <= 4) return std::string(phone.size(), '*');
    return std::string(phone.size() - 4, '*') + phone.substr(phone.size() - 4);
}

}  // namespace scmj::server

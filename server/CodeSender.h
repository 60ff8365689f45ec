#pragma once
// Delivers login codes to a phone. No SMS service exists here: the development form appends each
// code to a private file (never to the server log, which must carry no code).
#include <filesystem>
#include <mutex>
#include <string>

namespace scmj::server {

class CodeSender {
public:
    virtual ~CodeSender() = default;
    virtual void Send(const std::string& phone, const std::string& code) = 0;
};

// Appends "phone code" lines to a file readable by its owner only.
class FileCodeSender : public CodeSender {
public:
    explicit FileCodeSender(std::filesystem::path file);
    void Send(const std::string& phone, const std::string& code) override;
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    std::mutex _mutex;
};

// A phone number as it may appear in a log: all but the last four digits hidden.
std::string MaskPhone(const std::string& phone);

}  // namespace scmj::server

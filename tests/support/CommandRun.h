#pragma once
// Runs the built scmj executable in a folder of its own and keeps its exit status and output.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"

namespace scmj::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CommandRun {
public:
    explicit CommandRun(std::string executable) : _executable(std::move(executable)) {}

    // Variable assignments ("NAME=value ...") put before the command of every later run.
    void SetEnvironment(std::string assignments) { _environment = std::move(assignments) + " "; }

    // `arguments` go to the shell as they stand; standard input comes from `input`.
    Outcome Run(const std::string& arguments, const std::string& input = "") {
        const auto in = Write("stdin", input);
        const std::string command = _environment + _executable + " " + arguments + " < " + in.string() + " > " +
                                    (_folder / "out").string() + " 2> " + (_folder / "err").string();
        const int raw = std::system(command.c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("out"), Read("err")};
    }

    const std::filesystem::path& Folder() const { return _folder.Path(); }

    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const auto path = _folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::string Read(const std::string& name) {
        std::ifstream file(_folder / name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string _executable;
    std::string _environment;
    TempFolder _folder;
};

}  // namespace scmj::testing

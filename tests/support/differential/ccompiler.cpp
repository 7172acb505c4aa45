#include "support/differential/ccompiler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>

namespace differential {

TempDir::TempDir(const std::string& prefix) {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    }
    m_path = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = std::filesystem::path(m_path) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file.string();
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        result.output = "cannot start: " + command;
        return result;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, read);
    }
    int status = pclose(pipe);
    result.status = status == -1 ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return result;
}

CommandResult CCompiler::probe() {
    CommandResult result = runCommand(std::string(command()) + " --version");
    if (!result.ok()) {
        result.output = std::string("the system C compiler '") + command() +
                        "' does not run (install the Debian package gcc): " + result.output;
    }
    return result;
}

namespace {

std::string commandLine(const std::vector<std::string>& includeDirs) {
    std::string line = CCompiler::command();
    for (const std::string& flag : CCompiler::flags()) {
        line += " " + flag;
    }
    for (const std::string& dir : includeDirs) {
        line += " -I" + shellQuoted(dir);
    }
    return line;
}

} // namespace

CommandResult CCompiler::build(const std::vector<std::string>& sources,
                               const std::vector<std::string>& includeDirs,
                               const std::string& executable,
                               const std::vector<std::string>& linkFlags) {
    std::string line = commandLine(includeDirs);
    for (const std::string& source : sources) {
        line += " " + shellQuoted(source);
    }
    line += " -o " + shellQuoted(executable);
    for (const std::string& flag : linkFlags) {
        line += " " + shellQuoted(flag);
    }
    line += " -lm";
    CommandResult result = runCommand(line);
    if (!result.ok()) {
        result.output = line + "\n" + result.output;
    }
    return result;
}

CommandResult CCompiler::compile(const std::string& source,
                                 const std::vector<std::string>& includeDirs,
                                 const std::string& object) {
    std::string line =
        commandLine(includeDirs) + " -c " + shellQuoted(source) + " -o " + shellQuoted(object);
    CommandResult result = runCommand(line);
    if (!result.ok()) {
        result.output = line + "\n" + result.output;
    }
    return result;
}

} // namespace differential

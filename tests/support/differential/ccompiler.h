// The system C compiler as the differential tests call it, and the temporary
// directory each test compiles in.
#pragma once

#include <string>
#include <vector>

namespace differential {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes the file (creating subdirectories); returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};

struct CommandResult {
    // The exit status; -1 when the command could not be started.
    int status = -1;
    // Standard output and standard error together.
    std::string output;
    bool ok() const { return status == 0; }
};

// Runs a command through the shell.
CommandResult runCommand(const std::string& command);

// Quotes a path or argument for the shell.
std::string shellQuoted(const std::string& text);

struct CCompiler {
    // The compiler and the flags every differential build uses.
    static const char* command() { return "cc"; }
    static std::vector<std::string> flags() { return {"-std=c99", "-Wall", "-Werror"}; }
    // Whether the compiler answers at all; the text says what to install.
    static CommandResult probe();
    // Compiles and links the sources into an executable (with the given
    // libraries, e.g. -lopenblas, and the math library).
    static CommandResult build(const std::vector<std::string>& sources,
                               const std::vector<std::string>& includeDirs,
                               const std::string& executable,
                               const std::vector<std::string>& linkFlags = {});
    // Compiles one source to an object, for sources without a main.
    static CommandResult compile(const std::string& source,
                                 const std::vector<std::string>& includeDirs,
                                 const std::string& object);
};

} // namespace differential

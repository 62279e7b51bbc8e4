// Runs a program of the build as a user would, and gives back what it
// printed and its exit code: a child process started with an argument list
// (no shell between, so no quoting), in a folder of its choosing, its
// standard output and error caught apart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
    int exitCode = -1;  // -1: it could not be started or did not exit normally
    std::string out;    // line ends as "\n" on every system
    std::string err;
};

// `arguments` come after the program's own name; `folder` empty: this
// process's folder.
ProgramResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder = {});

// This process's identifier, for file names of its own (ctest runs tests
// side by side).
std::string ProcessTag();

// The words of `line` split at spaces (the tests' command lines quote
// nothing).
std::vector<std::string> Words(const std::string& line);

}  // namespace test_support

// Starting a child is the one thing the tests do that Windows and Linux
// spell differently: CreateProcessA with inherited file handles there,
// fork and execv here.
#include "run_program.h"

#include <atomic>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include "winapi/windows.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The text a program printed, its line ends as "\n" (a Windows program's
// text streams write "\r\n").
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened or is empty leaves the text empty, with no error raised.
    text << in.rdbuf();
    std::string s = text.str();
    // Each round takes out the "\r" and keeps the "\n", searching again from the start: "a\r\r\nb"
    // goes through "a\r\nb" to "a\nb". A "\r" with no "\n" after it stays.
    for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 1);
    return s;
}

fs::path TempFile(const char* what) {
    // The process tag keeps processes apart, the counter the calls within one; it is atomic so
    // that two threads cannot draw the same number. The first run in process 4711 gets
    // run_program_4711_0.out and run_program_4711_1.err.
    static std::atomic<int> serial{0};
    return fs::temp_directory_path() /
           ("run_program_" + ProcessTag() + "_" + std::to_string(serial++) + "." + what);
}

#if defined(_WIN32)

// One argument as the C runtime's command-line parser reads it back:
// quoted, inner quotes and the backslashes before them escaped.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            // Backslashes are held back until the next character shows whether they need escaping.
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote itself, so one
        // backslash and a quote come out as three and a quote. Before any other character they go
        // out as they came.
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

int Run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
        const fs::path& out, const fs::path& err) {
    std::string line = Quoted(program.string());
    for (const std::string& a : arguments) line += " " + Quoted(a);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto open = [&](const fs::path& path) {
        return CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE outFile = open(out), errFile = open(err);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    const std::string dir = folder.string();
    // With no application name given, the program is taken from the first quoted word of the line.
    // The TRUE lets the child inherit the two file handles, which were themselves opened as
    // inheritable.
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        dir.empty() ? nullptr : dir.c_str(), &startup, &process);
    // The child has its own inherited handles, so these copies are closed whether or not it
    // started.
    CloseHandle(outFile);
    CloseHandle(errFile);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return int(code);
}

#else

int Run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
        const fs::path& out, const fs::path& err) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not change or grow from here until
    // execv.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit, so it neither flushes stdio buffers copied from the parent
        // nor runs the parent's exit handlers.
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
        // The folder changes before execv, so a relative program path is looked up from the new
        // folder.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

}  // namespace

std::string ProcessTag() {
#if defined(_WIN32)
    return std::to_string(GetCurrentProcessId());
#else
    return std::to_string(getpid());
#endif
}

ProgramResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                         const fs::path& folder) {
    const fs::path out = TempFile("out"), err = TempFile("err");
    ProgramResult result;
    // Run returns only after a started child has ended, so both files are complete when they are
    // read.
    result.exitCode = Run(program, arguments, folder, out, err);
    result.out = Slurp(out);
    result.err = Slurp(err);
    // With an error code passed in, a file that cannot be removed does not throw and lose the
    // result.
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    return result;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Runs of white space count as one separator, and a blank line gives no words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace test_support

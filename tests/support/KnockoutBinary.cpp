// Process plumbing for the scenario tests, through files so that no pipe can fill up.
#include "support/KnockoutBinary.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ks::test {
namespace {

// A file that cannot be opened reads as empty text, the same as a program that printed nothing.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("knockout-scenarios-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

std::string KnockoutBinary::Path() {
    const char* dir = std::getenv("KS_BINARY_DIR");
    return dir ? std::string(dir) + "/src/knockout" : std::string();
}

// The unnamed stream is closed at the end of its statement, so the text is on disk before the path
// is handed out. Using a name again replaces the earlier file.
std::string KnockoutBinary::WriteTemp(const std::string& name, const std::string& text) {
    const std::string path = (TempDir() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ProgramRun KnockoutBinary::Run(const std::string& args, const std::string& input) {
    // Gives each run in this process its own file names: in0, out0 and err0, then in1 and so on.
    static int counter = 0;
    const std::string tag = std::to_string(counter++);
    const std::string in = WriteTemp("in" + tag, input);
    const std::string out = (TempDir() / ("out" + tag)).string();
    const std::string err = (TempDir() / ("err" + tag)).string();
    // Every run keeps its settings in a folder of its own, never in the player's.
    std::string dataArgs;
    // A caller that passes its own --data-dir keeps that folder untouched, which lets several runs
    // share settings. Otherwise the folder is emptied first, as an earlier process with the same
    // id may have left one.
    if (args.find("--data-dir") == std::string::npos) {
        const std::filesystem::path data = TempDir() / ("data" + tag);
        std::filesystem::remove_all(data);
        dataArgs = " --data-dir '" + data.string() + "'";
    }
    const std::string command =
        "'" + Path() + "' " + args + dataArgs + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // The status is the shell's: 127 usually means it found no program at that path. -1 covers
    // everything but a normal exit, including a failure of system itself.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
}

}  // namespace ks::test

// Frames per second and milliseconds per frame of the window host under SDL's offscreen driver
// (Mesa llvmpipe), the light mode's race under way with its crowd at 25, 500 and 2,000
// contestants, and the game's peak memory; and the cold start, from launch to the first frame
// shown. The game runs as its own process driven through the control protocol, so each frame
// is the real one: events, the world's step, drawing and the swap.
//   bench_window_frame [--benchmark_...]; KS_BINARY_DIR picks the build holding src/knockout.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
constexpr int kFramesPerIteration = 60;

std::string Knockout() {
    if (const char* dir = std::getenv("KS_BINARY_DIR")) return std::string(dir) + "/src/knockout";
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path exe(n > 0 ? std::string(self, static_cast<size_t>(n)) : ".");
    return (exe.parent_path().parent_path() / "src" / "knockout").string();
}

// The game with a pipe each way; its stderr is dropped.
class Game {
  public:
    explicit Game(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        const std::string binary = Knockout();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Game() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && !reaped_) waitpid(pid_, nullptr, 0);
    }

    Json Request(const Json& request) {
        const std::string line = request.dump() + "\n";
        if (pid_ <= 0 || write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {{"ok", false}, {"error", "the game is not running"}};
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                Json answer = Json::parse(buffer_.substr(0, end), nullptr, false);
                buffer_.erase(0, end + 1);
                return answer;
            }
            char chunk[4096];
            const ssize_t n = read(from_, chunk, sizeof chunk);
            if (n <= 0) return {{"ok", false}, {"error", "the game ended"}};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Quits and waits; the game's peak resident memory in MiB.
    double QuitAndPeakMiB() {
        Request({{"op", "quit"}});
        close(to_);
        to_ = -1;
        rusage usage{};
        int status = 0;
        if (wait4(pid_, &status, 0, &usage) != pid_) return -1;
        reaped_ = true;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }

  private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

void BM_WindowFrame(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    const std::string data =
        (std::filesystem::temp_directory_path() / ("ks-bench-window-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(data);
    Game game({"--control", "--seed", "1", "--data-dir", data, "--crowd", std::to_string(crowd)});
    // The tutorial tapped away and the first green light on: the crowd is running.
    bool ready = game.Request({{"op", "advance"}, {"frames", 30}}).value("ok", false) &&
                 game.Request({{"op", "click"}, {"path", "Canvas/TutorialText/TutorialButton"}})
                     .value("ok", false) &&
                 game.Request({{"op", "advance"}, {"frames", 30}}).value("ok", false);
    if (!ready) {
        state.SkipWithError(("the game does not run: " + Knockout()).c_str());
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Json answer = game.Request({{"op", "advance"}, {"frames", kFramesPerIteration}});
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!answer.value("ok", false)) {
            state.SkipWithError("advance refused");
            break;
        }
        state.SetIterationTime(spent.count());
        total += spent.count();
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
    state.counters["ms_per_frame"] = frames > 0 ? total * 1000.0 / frames : 0;
    state.counters["fps"] = total > 0 ? frames / total : 0;
    state.counters["draw_calls"] = game.Request({{"op", "renderStats"}}).value("drawCalls", -1);
    state.counters["peak_rss_MiB"] = game.QuitAndPeakMiB();
    std::filesystem::remove_all(data);
}

// From starting the program to the answer of its first frame: the scene built, the window and
// its GL context made, and one frame drawn and shown.
void BM_ColdStart(benchmark::State& state) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("ks-bench-start-" + std::to_string(getpid())))
            .string();
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const auto start = std::chrono::steady_clock::now();
        Game game({"--control", "--seed", "1", "--data-dir", data});
        const Json answer = game.Request({{"op", "advance"}, {"frames", 1}});
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!answer.value("ok", false)) {
            state.SkipWithError(("the game does not run: " + Knockout()).c_str());
            break;
        }
        state.SetIterationTime(spent.count());
        game.QuitAndPeakMiB();
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame)
    ->ArgName("contestants")
    ->Arg(25)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

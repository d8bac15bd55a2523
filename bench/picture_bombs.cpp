// Peak memory of the real program against hostile pictures. Two parts, each a child `tarvena
// play` whose peak resident memory the kernel reports when it ends:
//  - rows: a loopback server answers the start-up catalogue search with 250 rows whose pictures
//    are all one bomb (a progressive and a baseline JPEG of 8192x8192, a 4000x4000 PNG, a 1-bit
//    PNG of 16000x16000, a 60 MB body), one kind a run; every row's picture is asked for.
//  - camera: `--camera` given 20 hostile files and folders, one a run; each is to cost one error
//    line at most.
// The goal for every run is a peak of at most 200 MB. Run by hand: build/release/bench/picture_bombs
// [--keep DIR]. The bombs are made in a scratch folder (removed afterwards) from nothing but
// the encoders, so the run needs no file from elsewhere.
#include <httplib.h>
#include <spng.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/image/CraftedPictures.h"

namespace {

namespace fs = std::filesystem;

// The search answer holds this many rows, and the printed label of each rows run repeats the
// number.
constexpr int kRows = 250;
// Kept in kilobytes because Linux reports ru_maxrss in that unit, so the two compare directly: 200
// * 1024 = 204800.
constexpr long kGoalKb = 200 * 1024;

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete on return
    // and a child process can read it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A smooth picture: it compresses to little, as a bomb does.
std::vector<std::uint8_t> gradient(int width, int height) {
    // The width is widened before the multiplication. A side of 8192 takes 8192 * 8192 * 4 bytes,
    // 256 MB, in this process.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The shift keeps the value the same for 32 pixels at a time, and within a byte for
            // the sides used: 8191 >> 5 is 255, 3999 >> 5 is 124.
            p[0] = static_cast<std::uint8_t>(x >> 5);
            p[1] = static_cast<std::uint8_t>(y >> 5);
            p[2] = 128;
            p[3] = 255;
        }
    return rgba;
}

std::vector<std::uint8_t> jpeg(int side, bool progressive) {
    const auto rgba = gradient(side, side);
    void* handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of 0, TurboJPEG allocates the output itself, so it must be
    // given back with tjFree after the copy below. The pitch of 0 means rows without padding.
    tjCompress2(handle, rgba.data(), side, 0, side, TJPF_RGBA, &out, &size, TJSAMP_420, 75,
                progressive ? TJFLAG_PROGRESSIVE : 0);
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                              const std::vector<std::uint8_t>& rows) {
    return runtime::test::pngOfRows(width, height, static_cast<std::uint8_t>(bitDepth),
                                    static_cast<std::uint8_t>(colourType), rows);
}

std::vector<std::uint8_t> oneBitPng(std::uint32_t side) {
    // Eight pixels share a byte and a row rounds up to whole bytes: 16000 pixels take 2000 bytes,
    // so the rows come to 32,000,000 bytes, all zero.
    return png(side, side, 1, SPNG_COLOR_TYPE_GRAYSCALE,
               std::vector<std::uint8_t>(static_cast<std::size_t>((side + 7) / 8) * side, 0));
}

struct Run {
    long peakKb = 0;
    // The child's own exit code, or 128 plus the signal number when a signal ended it.
    int status = -1;
    std::string out, err;
};

// Starts the program for the runs. A child's peak counts the memory it was forked with, so the
// runs are forked by this launcher, forked itself before the bombs take any memory here: each run
// is counted from the launcher's few megabytes. One request a line (the arguments separated by
// NUL bytes), one answer: the peak in KB and the exit status.
class Launcher {
public:
    Launcher() {
        // One pipe carries requests to the launcher and the other brings answers back.
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) std::abort();
        pid_ = ::fork();
        // Each process closes the pipe ends it does not use. If the launcher kept the writing end
        // of its own request pipe, it would never see end of file there, and the destructor would
        // wait for it forever.
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            serve(toChild[0], fromChild[1]);
            // Leaves without running the destructors or exit handlers this process copied from its
            // parent.
            std::_Exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
    }
    // Closing the request pipe has to come first: it makes the read in serve fail, the launcher
    // leaves its loop, and only then can waitpid return.
    ~Launcher() {
        ::close(to_);
        ::waitpid(pid_, nullptr, 0);
    }
    // Blocks until the run has ended. The files out and err in the scratch folder are written
    // afresh by each run, so their text is taken into the Run before the next one starts.
    Run play(const std::vector<std::string>& args, const fs::path& scratch) {
        // The first two parts are the files for the child's output and errors; serve takes them
        // off before it passes on the rest as arguments.
        std::string request = (scratch / "out").string() + '\0' + (scratch / "err").string();
        for (const auto& a : args) request += '\0' + a;
        // The length goes first as eight raw bytes, since the pipe itself marks no boundary
        // between requests. Both ends are the same program, so the layout agrees.
        const std::uint64_t size = request.size();
        writeAll(to_, &size, sizeof size);
        writeAll(to_, request.data(), request.size());
        long answer[2] = {0, -1};
        readAll(from_, answer, sizeof answer);
        Run run;
        run.peakKb = answer[0];
        run.status = static_cast<int>(answer[1]);
        // The answer is sent only after the child has been waited for, so both files are finished
        // by now.
        const auto o = readBytes(scratch / "out"), e = readBytes(scratch / "err");
        run.out.assign(o.begin(), o.end());
        run.err.assign(e.begin(), e.end());
        return run;
    }

private:
    // A pipe may take fewer bytes than offered, hence the loop. A message cut short would leave
    // the two sides out of step, so a failure ends the process.
    static void writeAll(int fd, const void* data, std::size_t size) {
        const auto* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd, p, size);
            if (n <= 0) std::abort();
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    // Returns false on end of file as well as on an error; serve takes either as the sign to stop.
    static bool readAll(int fd, void* data, std::size_t size) {
        auto* p = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = ::read(fd, p, size);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static void serve(int in, int out) {
        for (;;) {
            std::uint64_t size = 0;
            if (!readAll(in, &size, sizeof size)) return;
            std::string request(size, '\0');
            if (!readAll(in, request.data(), size)) return;
            std::vector<std::string> parts;
            // Splits at the NUL bytes and keeps empty arguments. For "a", NUL, "b" the size is 3:
            // the first part ends at 1, the second starts at 2 and ends at 3, and the next start,
            // 4, ends the loop. A request ending in NUL gives a last, empty part.
            for (std::size_t at = 0; at <= request.size();) {
                const std::size_t end = std::min(request.find('\0', at), request.size());
                parts.push_back(request.substr(at, end - at));
                at = end + 1;
            }
            const pid_t child = ::fork();
            if (child == 0) {
                // Only the child's streams are redirected. Exit code 126 means the files could not
                // be opened, and 127 below that the program could not be started.
                if (!std::freopen(parts[0].c_str(), "w", stdout) ||
                    !std::freopen(parts[1].c_str(), "w", stderr))
                    std::_Exit(126);
                // The program's path stands as argument 0 and the caller's arguments start at part
                // 2. The pointers lead into parts, which must stay unchanged until execv; the null
                // at the end is required by it.
                std::vector<char*> argv{const_cast<char*>(TARVENA_PROGRAM)};
                for (std::size_t i = 2; i < parts.size(); ++i) argv.push_back(parts[i].data());
                argv.push_back(nullptr);
                ::execv(TARVENA_PROGRAM, argv.data());
                std::_Exit(127);
            }
            int status = 0;
            // Filled by wait4 for this child alone. The total that getrusage keeps for children
            // holds the largest peak so far, so one heavy run would hide all later ones.
            rusage usage{};
            ::wait4(child, &status, 0, &usage);
            // A child that returns 1 answers 1; one killed by signal 9 answers 128 + 9 = 137.
            long answer[2] = {usage.ru_maxrss,
                              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
            writeAll(out, answer, sizeof answer);
        }
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

// A line counts when it holds both texts, in either order. An empty text is found in every line,
// so the default for the second adds no condition, and an empty first text counts all lines.
std::size_t countLines(const std::string& text, const std::string& containing, const std::string& also = {}) {
    std::size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.find(containing) != std::string::npos && line.find(also) != std::string::npos;
    return n;
}

// The catalogue server: the search answers kRows rows, each row's picture the bomb of the run.
class BombServer {
public:
    BombServer() {
        // The port is read when a request arrives, by which time the constructor has set it. Each
        // row has its own picture address, though all of them lead to the same bytes.
        http_.Post("/PHPSellos/BuscarSellos_02.php5", [this](const httplib::Request&, httplib::Response& r) {
            std::string reply = "3;";
            for (int i = 0; i < kRows; ++i)
                reply += "Sello " + std::to_string(i) +
                         ";Tema;2019;http://127.0.0.1:" + std::to_string(port_) + "/PHPSellos/imagenes/" +
                         std::to_string(i) + ".jpg;Un sello;1,50;";
            r.set_content(reply, "text/plain; charset=utf-8");
        });
        // The number in the address is matched but not used. The response's copy of the bomb lives
        // in this process, so it does not count towards the child's peak.
        http_.Get(R"(/PHPSellos/imagenes/(\d+)\.jpg)", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(reinterpret_cast<const char*>(body_->data()), body_->size(), "image/jpeg");
        });
        // The system picks a free port. Binding before the thread starts means the port is known
        // before url() or a handler can read it.
        port_ = http_.bind_to_any_port("127.0.0.1");
        // The thread stays in listen_after_bind until stop() is called. The constructor waits for
        // the server to run, so the child can connect at once.
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BombServer() {
        http_.stop();
        thread_.join();
    }
    // Set between runs only, while no request is answered.
    void serve(const std::vector<std::uint8_t>* body) { body_ = body; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    // Not owned: the bytes must outlive the server's use of them, and a run must be given its body
    // before the first picture is asked for.
    const std::vector<std::uint8_t>* body_ = nullptr;
};

// Judges the peak alone, and exactly 204800 KB still passes. The exit status is printed but does
// not change the result.
bool report(const std::string& what, const Run& run, const std::string& note) {
    const bool good = run.peakKb <= kGoalKb;
    std::printf("%-44s peak %6.1f MB  exit %3d  %s%s\n", what.c_str(), run.peakKb / 1024.0, run.status,
                note.c_str(), good ? "" : "  OVER THE GOAL");
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    // This must stay the first statement. Besides the memory, the fork then comes before the
    // server's thread exists and before anything is printed; text waiting in stdout's buffer would
    // be copied and flushed again by each child's freopen.
    Launcher launcher;
    fs::path scratch = fs::temp_directory_path() / ("tarvena-bombs-" + std::to_string(::getpid()));
    // Only the exact form with a folder counts; any other arguments are ignored and the temporary
    // folder is used.
    const bool keep = argc == 3 && std::string(argv[1]) == "--keep";
    if (keep) scratch = argv[2];
    fs::create_directories(scratch);
    bool good = true;

    std::printf("making the bombs in %s\n", scratch.c_str());
    // The order matters: the camera part below picks the first four by position. The last is 60 *
    // 2^20 = 62,914,560 equal bytes and serves the rows only.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bombs = {
        {"progressive JPEG 8192x8192", jpeg(8192, true)},
        {"baseline JPEG 8192x8192", jpeg(8192, false)},
        {"PNG 4000x4000", png(4000, 4000, 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, gradient(4000, 4000))},
        {"1-bit PNG 16000x16000", oneBitPng(16000)},
        {"60 MB body", std::vector<std::uint8_t>(60u << 20, 0xFF)},
    };

    // The rows.
    {
        BombServer server;
        std::ofstream(scratch / "rows.scn") << "fps 30\nseed 7\nplatform android\nscene Buscador\nuntil 30\n";
        for (const auto& [what, bytes] : bombs) {
            server.serve(&bytes);
            // Each run starts without the data folder, so nothing left by the run before can
            // change its peak.
            fs::remove_all(scratch / "data");
            const Run run =
                launcher.play({"play", (scratch / "rows.scn").string(), "--data", (scratch / "data").string(),
                               "--server", server.url(), "--realtime"},
                              scratch);
            // A picture that failed counts as answered too. These counts only inform the reader;
            // the verdict on the rows comes from the peak.
            const std::size_t answered =
                countLines(run.out, "imagenes/", " done") + countLines(run.out, "imagenes/", " failed");
            const std::size_t refused = countLines(run.out, "No se puede mostrar la imagen");
            // With &= the call is made even after an earlier run has missed the goal, so every run
            // gets its line.
            good &= report(
                std::to_string(kRows) + " rows of " + what + " (" + std::to_string(bytes.size() / 1024) +
                    " KB)",
                run,
                std::to_string(answered) + " pictures answered, " + std::to_string(refused) + " refused");
        }
    }

    // The camera: each input on its own run.
    const fs::path in = scratch / "camera";
    fs::create_directories(in);
    // This helper and the next write the input and return its path, so the list of cameras creates
    // its files while it is being built.
    auto folderWith = [&](const std::string& name, const std::string& file,
                          const std::vector<std::uint8_t>& b) {
        fs::create_directories(in / name);
        writeBytes(in / name / file, b);
        return in / name;
    };
    auto fileOf = [&](const std::string& name, const std::vector<std::uint8_t>& b) {
        writeBytes(in / name, b);
        return in / name;
    };
    const auto& progressive = bombs[0].second;
    const auto& baseline = bombs[1].second;
    const auto& bigPng = bombs[2].second;
    const auto& oneBit = bombs[3].second;
    // The first third of the file: its header still announces 8192x8192, but the picture data
    // breaks off.
    std::vector<std::uint8_t> truncated(baseline.begin(),
                                        baseline.begin() + static_cast<long>(baseline.size() / 3));
    std::vector<std::uint8_t> noise(300000);
    // The noise is worked out from the index, so it is the same each time: the cast keeps the low
    // byte of the shifted product, giving 0 for index 0 and 187 for index 1.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    // At 16000x16000 a 4:2:0 frame needs 384,000,000 bytes, yet the file ends right after the
    // frame marker, so memory set aside on the header's word alone would show in the peak.
    const std::string y4m = "YUV4MPEG2 W16000 H16000 F30:1 Ip A1:1 C420jpeg\nFRAME\n";
    const std::vector<std::pair<std::string, fs::path>> cameras = {
        {"1-bit PNG 16000x16000", fileOf("onebit.png", oneBit)},
        {"progressive JPEG 8192x8192", fileOf("progressive.jpg", progressive)},
        {"baseline JPEG 8192x8192 (67 MP)", fileOf("baseline.jpg", baseline)},
        {"PNG 4000x4000", fileOf("big.png", bigPng)},
        {"PNG named .jpg, 1-bit 16000x16000", fileOf("onebit-named.jpg", oneBit)},
        {"empty .jpg", fileOf("empty.jpg", {})},
        {"truncated JPEG", fileOf("truncated.jpg", truncated)},
        {"noise named .png", fileOf("noise.png", noise)},
        {"noise named .mp4", fileOf("noise.mp4", noise)},
        {"JPEG bomb named .mp4", fileOf("bomb.mp4", progressive)},
        {"y4m claiming 16000x16000", fileOf("huge.y4m", {y4m.begin(), y4m.end()})},
        {"folder of a 1-bit PNG bomb", folderWith("f-onebit", "1.png", oneBit)},
        {"folder of a progressive JPEG bomb", folderWith("f-progressive", "1.jpg", progressive)},
        {"folder of a truncated JPEG", folderWith("f-truncated", "1.jpg", truncated)},
        {"folder of noise named .png", folderWith("f-noise", "1.png", noise)},
        {"folder holding no pictures", folderWith("f-none", "notes.txt", {'h', 'i'})},
        {"folder of a PNG 4000x4000", folderWith("f-big", "1.png", bigPng)},
        {"missing path", in / "nothing-here"},
        {"a name that sets the terminal's title", fileOf("evil\x1b]0;pwned\x07.png", noise)},
        {"a FIFO named .jpg",
         [&] {
             ::mkfifo((in / "fifo.jpg").c_str(), 0600);
             // Nothing opens the other end, so an ordinary blocking open for reading would never
             // return.
             return in / "fifo.jpg";
         }()},
    };
    std::ofstream(scratch / "camera.scn") << "fps 10\nseed 3\noffline\nscene 01_PrincipalRA\nuntil 2\n";
    for (const auto& [what, path] : cameras) {
        fs::remove_all(scratch / "data");
        const Run run = launcher.play({"play", (scratch / "camera.scn").string(), "--data",
                                       (scratch / "data").string(), "--camera", path.string()},
                                      scratch);
        // Every line on the error stream counts, blank ones too, and so does each output line
        // containing "log error".
        const std::size_t errors = countLines(run.err, "") + countLines(run.out, "log error");
        // No error line at all passes as well. A raw escape byte on the error stream fails the run
        // even on a single line, which is what the file name with the terminal sequence tests.
        const bool oneLine = errors <= 1 && run.err.find('\x1b') == std::string::npos;
        good &= oneLine;
        // The note shows the first line of the error stream or, if that is empty, the output from
        // its first "log error" to the end of that line.
        std::string first = run.err.empty() ? run.out.substr(0, 0) : run.err.substr(0, run.err.find('\n'));
        for (const auto& line : {std::string("log error")})
            if (first.empty() && run.out.find(line) != std::string::npos)
                first = run.out.substr(run.out.find(line),
                                       run.out.find('\n', run.out.find(line)) - run.out.find(line));
        // 107 characters and three dots make 110 at most.
        if (first.size() > 110) first = first.substr(0, 107) + "...";
        good &= report("camera: " + what, run,
                       std::to_string(errors) + " error line(s)" + (oneLine ? "" : " (TOO MANY)") +
                           (first.empty() ? "" : ": " + first));
    }
    if (!keep) fs::remove_all(scratch);
    std::printf(good ? "every run within 200 MB, one error line at most\n" : "SOME RUNS MISSED THE GOAL\n");
    // The exit status is 0 only if every peak met the goal and every camera run kept to the error
    // line rule, so a script can rely on it.
    return good ? 0 : 1;
}

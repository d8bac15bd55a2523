// The bundle download, the catalogue search and the contact post against a scripted server that
// misbehaves in one way at a time (refused, reset mid-body, stall, trickle, garbage, truncated,
// bit flips, oversized, redirect loop, another scheme). Each fault is played by 100 runs of the
// app at once, on the real transport over loopback, frames paced to the wall clock. A run must end
// in the app's error (or give-up) or in the correct content, never hang; a give-up must come at
// its time limit plus at most one frame. Run by hand: build/release/bench/network_faults.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppClasses.h"
#include "ar/RemoteContentHandler.h"
#include "catalogue/ConexionBDD.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/CurlTransport.h"
#include "platform/web/VersionCache.h"
#include "platform/web/WorldWeb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Plays each listed fault against each selected endpoint and tables how the runs ended. For an
// endpoint, main starts one FaultServer holding the correct reply, sets the fault, lets the
// endpoint's launch build and start each run of a batch, then steps the worlds frame by frame and
// asks judge after each frame until none is pending or a time cap passes. Judges read the events
// traced by the sink that prepareWorld installs, and main times a run from its first "web" event.
// Server threads share the fault and a generation counter with main, so the fault must be set
// before a launch and held connections released after a batch.
enum class Fault {
    Refused,
    Reset,
    Stall,
    Trickle,
    Garbage,
    Truncated,
    BitFlips,
    Oversized,
    RedirectLoop,
    OtherScheme
};
// The order here is the order of the rows printed. A fault with a case in serve but no entry here
// is not played.
const std::vector<std::pair<Fault, const char*>> kFaults = {{Fault::Refused, "refused"},
                                                            {Fault::Reset, "reset mid-body"},
                                                            {Fault::Stall, "stall"},
                                                            {Fault::Trickle, "trickle"},
                                                            {Fault::Garbage, "garbage"},
                                                            {Fault::Truncated, "truncated"},
                                                            {Fault::BitFlips, "bit flips"},
                                                            {Fault::Oversized, "oversized"},
                                                            {Fault::RedirectLoop, "redirect loop"},
                                                            {Fault::OtherScheme, "another scheme"}};

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened yields an empty
// string, not an error.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A server on loopback that answers every request with `good` spoiled by the current fault.
class FaultServer {
public:
    // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname
    // reads back which.
    explicit FaultServer(std::string good) : good_(std::move(good)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, 512);
        // Started last, in the body and not the initialiser list, so that the socket is listening
        // and the members declared after the thread, such as the mutex, already exist when it
        // runs.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // Order matters: the flag is set first so that the accept loop and the held connections see
    // it, then the accept is woken. The acceptor is joined before the connection threads are
    // walked, since it appends to that list. The mutex is not held here, because a connection
    // recording a post needs it to finish.
    ~FaultServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        acceptor_.join();
        for (auto& t : connections_) t.join();
    }
    // A connection reads the fault after it has read its request, so one still being read plays
    // the new fault.
    void setFault(Fault f) { fault_ = f; }
    // Ends stalls and trickles still holding connections open.
    void releaseHeld() { ++generation_; }
    int port() const { return port_; }
    // Returns a copy, so the caller can search it while connection threads go on appending.
    std::vector<std::string> bodiesReceived() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    void clearBodies() {
        std::lock_guard lock(mutex_);
        bodies_.clear();
    }

private:
    // Each connection gets its own thread, so a stalled one does not delay the others. A failed
    // accept goes round to test the stop flag again.
    void acceptLoop() {
        while (!stopping_) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }
    // A connection accepted at generation 4 holds on until releaseHeld makes it 5 or the server
    // stops.
    bool held(unsigned generation) const { return !stopping_ && generation_ == generation; }
    // A send may take part of the bytes, so the rest is offered again. MSG_NOSIGNAL keeps a client
    // that has hung up from killing the process with SIGPIPE; the remaining bytes are then dropped
    // quietly.
    static void sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // The length is announced apart from what is sent, which lets a fault promise the whole body
    // and deliver half.
    std::string head(std::size_t length) const {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: "
               "close\r\nContent-Length: " +
               std::to_string(length) + "\r\n\r\n";
    }
    void serve(int fd) {
        // Noted before the request is read, so a release during the reading also frees this
        // connection.
        const unsigned generation = generation_;
        std::string request;
        char buffer[8192];
        // Reads until the blank line that ends the headers; the size bound stops a client that
        // does not send one.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t end = request.find("\r\n\r\n");
        std::size_t length = 0;
        // Only a match before the blank line counts, so the same text in a body is ignored. 16 is
        // the length of the searched text, and stoul stops at the line's end.
        if (auto at = request.find("Content-Length: "); at != std::string::npos && at < end)
            length = std::stoul(request.substr(at + 16));
        // The reads above may already have taken in part of the body, so it starts with what
        // follows the four bytes of the blank line.
        std::string body = end == std::string::npos ? "" : request.substr(end + 4);
        while (body.size() < length) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            body.append(buffer, static_cast<std::size_t>(n));
        }
        // Recorded before any reply is sent, so the body is on the list by the time an answer can
        // reach the client.
        if (request.starts_with("POST")) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(body);
        }
        // Takes the text between the first two spaces: in "GET /luna.bundle HTTP/1.1" they are at
        // 3 and 16, giving 12 characters from 4. With no space at all, npos + 1 wraps to 0 and the
        // whole request is taken, without an exception.
        const std::string path = request.substr(
            request.find(' ') + 1, request.find(' ', request.find(' ') + 1) - request.find(' ') - 1);
        const std::string half = good_.substr(0, good_.size() / 2);
        switch (fault_.load()) {
            // main plays this fault on a port without a listener, so a connection that does come
            // here is closed unanswered.
            case Fault::Refused:
                break;
            case Fault::Reset: {
                sendAll(fd, head(good_.size()) + half);
                // Lingering for zero seconds makes the close send a reset in place of the normal
                // end of stream, which is what sets this case apart from Truncated.
                linger hard{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                break;
            }
            // Half the promised body, then silence on an open connection. The 10 ms poll bounds
            // how long a release takes to be noticed.
            case Fault::Stall:
                sendAll(fd, head(good_.size()) + half);
                while (held(generation)) std::this_thread::sleep_for(10ms);
                break;
            // At four bytes a second the 67-byte search reply would need nearly 17 s and the
            // 4096-byte contact reply 1024 s, both well past their 7 s limit.
            case Fault::Trickle:
                sendAll(fd, head(good_.size()));
                for (std::size_t i = 0; i < good_.size() && held(generation); ++i) {
                    sendAll(fd, std::string_view(&good_[i], 1));
                    std::this_thread::sleep_for(250ms);
                }
                break;
            case Fault::Garbage: {
                // Seeded with the descriptor, so a connection with the same number sends the same
                // noise.
                std::mt19937 random(static_cast<unsigned>(fd));
                std::string noise(300, '\0');
                for (char& c : noise) c = static_cast<char>(random());
                sendAll(fd, noise);
                break;
            }
            // Ends the stream in the normal way halfway through, so the client can tell from the
            // announced length that bytes are lacking.
            case Fault::Truncated:
                sendAll(fd, head(good_.size()) + half);
                break;
            // The flips fall anywhere in the reply, head included, so they may spoil the status
            // line or the length as well as the content.
            case Fault::BitFlips: {
                std::string reply = head(good_.size()) + good_;
                std::mt19937 random(static_cast<unsigned>(fd) * 7919u);
                for (int i = 0; i < 3; ++i)
                    reply[random() % reply.size()] ^= static_cast<char>(1 << (random() % 8));
                sendAll(fd, reply);
                break;
            }
            case Fault::Oversized:
                // Announces 10 GiB but sends at most 64 blocks of 64 KiB, 4 MiB in all, before
                // closing.
                sendAll(fd, head(std::size_t{10} << 30));
                for (int i = 0; i < 64 && held(generation); ++i) sendAll(fd, std::string(65536, 'x'));
                break;
            // Sends the client back to the path it asked for, where the next connection gets the
            // same answer.
            case Fault::RedirectLoop:
                sendAll(fd, "HTTP/1.1 302 Found\r\nLocation: " + path +
                                "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
                break;
            case Fault::OtherScheme:
                sendAll(
                    fd,
                    "HTTP/1.1 307 Temporary Redirect\r\nLocation: file:///etc/passwd\r\nConnection: close\r\n"
                    "Content-Length: 0\r\n\r\n");
                break;
        }
        ::close(fd);
    }

    // Read by the connection threads without a lock, which holds as long as nothing changes it
    // after construction.
    std::string good_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<Fault> fault_{Fault::Stall};
    std::atomic<unsigned> generation_{0};
    std::thread acceptor_;
    // Guards the received bodies and the appends to the connection list.
    std::mutex mutex_;
    // Finished threads stay here until the destructor joins them, so the list grows over all the
    // faults of an endpoint.
    std::vector<std::thread> connections_;
    std::vector<std::string> bodies_;
};

// A port with nothing listening on it.
int closedPort() {
    // The kernel hands out a free port, and closing the socket without ever listening leaves it
    // refusing connections unless another process takes it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// How one run ended.
struct Outcome {
    // Pending means not ended yet, and hung once main stops stepping. AsReceived is an end without
    // a logged error where the expected content or post was not found.
    enum Kind { Pending, Error, GaveUp, Correct, AsReceived } kind = Pending;
    // Filled from the traced event's time on the world's clock; main subtracts the time of the
    // request event to get the wait. Correct outcomes leave it 0, as their timing is not judged.
    double at = 0;  // world seconds since the request went out
    std::string detail;
};

// One run of the app: a world, the moment its request went out, and how to read its outcome.
struct Run {
    // The trace sink keeps a reference to this Run, so it must not move once prepareWorld has run.
    std::unique_ptr<runtime::World> world;
    std::shared_ptr<runtime::PhysicsWorld> physics;
    // Runs in parallel with wallTimes: the same index is the same event.
    std::vector<runtime::TraceEvent> events;
    std::vector<Clock::time_point> wallTimes;  // when each event was traced, on the wall clock
    Clock::time_point lastFrame, frameBefore;  // when its last frame and the one before began
    Outcome outcome;
    fs::path folder;
};

// A screen or download under test, with its limits in seconds. launch must prepare the world and
// load its scene; judge is called after each frame and returns Pending until the run has ended.
struct Endpoint {
    const char* name;
    std::string good;     // the correct reply body
    double stallLimit;    // the give-up the app or the transport applies to a stall
    double trickleLimit;  // ... and to a trickle
    // The app's own give-ups count the app's clock; the transport's limits count the wall clock.
    bool wallClock;
    runtime::CurlTransport::Options transfers;
    std::function<void(Run&, const std::string& base)> launch;
    std::function<Outcome(Run&, const Endpoint&, const std::vector<std::string>& posted)> judge;
};

// Finds the oldest matching log event. The pointer goes into the run's event list, so it is good
// until the next event is traced.
const runtime::TraceEvent* firstLog(const Run& run, const std::string& part) {
    for (auto& e : run.events)
        if (e.kind == "log" && e.detail.find(part) != std::string::npos) return &e;
    return nullptr;
}

// Must come before the scene is loaded, since it registers the app's classes and installs the
// settings and web services in the run's own folder.
void prepareWorld(Run& run, const std::string& base, const runtime::CurlTransport::Options& transfers,
                  bool cache) {
    run.world = std::make_unique<runtime::World>();
    auto& w = *run.world;
    tarvena::registerAppClasses(w.classes());
    w.paths().persistentData = run.folder;
    w.trace().setClock([&w] { return w.time().realtimeSinceStartup(); });
    w.trace().addSink([&run](const runtime::TraceEvent& e) {
        run.events.push_back(e);
        run.wallTimes.push_back(Clock::now());
    });
    w.provide(std::make_shared<runtime::SettingsStore>(run.folder / "settings.json"));
    // Each run gets its own transport and, if asked, a cache in its own folder, so no run is
    // served a bundle that another has fetched.
    runtime::installWeb(w,
                        std::make_shared<runtime::WebClient>(
                            std::make_unique<runtime::CurlTransport>(transfers),
                            cache ? std::make_shared<runtime::VersionCache>(run.folder / "cache") : nullptr));
    // This event marks the start of the wait that main measures.
    runtime::web(w).setObserver([&w](std::string_view method, std::string_view url, bool) {
        w.trace().emit("web", method, {runtime::bare("url", std::string(url))});
    });
    w.setRunSetting("catalogueBaseUrl", base + "PHPSellos/");
    w.setRunSetting("contentBaseUrl", base);
    // The contact screen would leave after 2.5 s; here it stays, so its task is seen to its end.
    w.setSceneBuilder([](runtime::World&, const runtime::SceneRequest&) { return true; });
    w.setSceneCheck([](const runtime::SceneRequest&) { return false; });
}

// Builds a scene into a run's world; the harness cannot measure anything without it.
void loadScene(runtime::World& world, const std::string& name, const runtime::Result<nlohmann::json>& scene) {
    // A scene that could not be read passes its error on as a failed load, so the one branch below
    // reports both.
    auto loaded = scene ? runtime::SceneLoader(world, world.classes(), name).load(*scene)
                        : runtime::Result<void>(scene.error());
    if (!loaded) {
        std::fprintf(stderr, "network_faults: %s\n", loaded.error().message.c_str());
        std::exit(1);
    }
}

std::vector<Endpoint> endpoints(const fs::path& source, const fs::path& binary) {
    std::vector<Endpoint> list;
    // The search judge compares the name and the closing A with this record, so change them
    // together.
    const std::string searchReply = "1;Faro de Tarvena;Faros;2019;http://127.0.0.1:9/faro.jpg;Un faro;A;";
    // Both limits are 7 s on the app's clock: a give-up passes from 7 s to 7 s plus one frame,
    // about 7.017 s.
    Endpoint search{"search", searchReply, 7.0, 7.0, false, {}, {}, {}};
    // The path is captured by value because the launch is called after this function has returned.
    search.launch = [source](Run& run, const std::string& base) {
        prepareWorld(run, base, {}, false);
        loadScene(*run.world, "Buscador", runtime::readSceneFile(source / "scenes" / "Buscador.scene.json"));
    };
    // Logged errors and give-ups are looked for first, so a run that failed is not taken for one
    // that merely finished.
    search.judge = [](Run& run, const Endpoint&, const std::vector<std::string>&) {
        if (auto* e = firstLog(run, "Error en la web: ")) return Outcome{Outcome::Error, e->time, e->detail};
        if (auto* e = firstLog(run, "Se ha agotado el tiempo de conexion"))
            return Outcome{Outcome::GaveUp, e->time, {}};
        auto* client = run.world->findIncludingInactive("ConexionBDD")->getComponent<tarvena::ConexionBDD>();
        if (firstLog(run, "Nombre de sello encontrado") && client->listaSellos.size() == 1 &&
            client->listaSellos[0].nombre == "Faro de Tarvena" && client->listaSellos[0].tarifa == "A")
            return Outcome{Outcome::Correct, 0, {}};
        // A reply whose bytes were altered on the way but still read as a reply: the wire format
        // carries no checksum, so the client shows what came (an unknown status shows nothing).
        if (client->web && client->web->isDone() && client->runningTasks() == 0)
            return Outcome{Outcome::AsReceived, run.world->time().realtimeSinceStartup(), {}};
        return Outcome{};
    };
    list.push_back(search);

    // The reply's text is not examined by the judge, which looks at what the server received; its
    // size gives the faults something to cut and slow down.
    Endpoint contact{"contact", std::string(4096, 'k'), 7.0, 7.0, false, {}, {}, {}};
    contact.launch = [source](Run& run, const std::string& base) {
        prepareWorld(run, base, {}, false);
        loadScene(*run.world, "Contacto", runtime::readSceneFile(source / "scenes" / "Contacto.scene.json"));
        run.world->frame(1.0 / 60);
        run.world->findIncludingInactive("InputMensaje")
            ->getComponent<runtime::InputField>()
            ->type("Hola desde el banco de pruebas");
        run.world->findIncludingInactive("BotonEnviar")->getComponent<runtime::Button>()->click();
    };
    contact.judge = [](Run& run, const Endpoint&, const std::vector<std::string>& posted) {
        if (auto* e = firstLog(run, "Error en la web: ")) return Outcome{Outcome::Error, e->time, e->detail};
        if (auto* e = firstLog(run, "Se ha agotado el tiempo de conexion"))
            return Outcome{Outcome::GaveUp, e->time, {}};
        auto* contacto = run.world->findIncludingInactive("Contacto");
        (void)contacto;
        // Right after the launch, nothing in flight may just mean that the request has not gone
        // out, so the first half second is not judged.
        if (run.world->time().realtimeSinceStartup() > 0.5 && !runtime::web(*run.world).inFlight()) {
            // The message was the one field typed, so the other two are empty; its spaces arrive
            // as %20.
            const bool arrived =
                std::count(posted.begin(), posted.end(),
                           "nombre=&mail=&mensaje=Hola%20desde%20el%20banco%20de%20pruebas") > 0;
            return Outcome{arrived ? Outcome::Correct : Outcome::AsReceived, 0, {}};
        }
        return Outcome{};
    };
    list.push_back(contact);

    Endpoint bundle{"bundle", fileText(binary / "content" / "luna.bundle"), 2.0, 5.0, true, {}, {}, {}};
    // Shorter limits than the app's 15 s and 120 s, so the harness runs in minutes; the rule measured is the
    // same.
    bundle.transfers.stallLimit = 2s;
    // The trickle meets this limit, as its bytes keep arriving well within the stall limit. Both
    // values must match the 2.0 and 5.0 given to the endpoint above, which main measures against.
    bundle.transfers.totalLimit = 5s;
    // The options are copied into the launch here, so the limits have to be set before this line.
    bundle.launch = [transfers = bundle.transfers](Run& run, const std::string& base) {
        prepareWorld(run, base, transfers, true);
        run.physics = runtime::PhysicsWorld::install(*run.world);
        loadScene(*run.world, "bundle", nlohmann::json::parse(R"({
          "name": "01_PrincipalRA",
          "objects": [
            {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]},
            {"id": "sm", "name": "ScriptManager", "components": [{"type": "AnimacionLuna"}]},
            {"id": "tl", "name": "ImageTarget_Luna", "components": [{"type": "ImageTarget", "targetName": "Luna"},
                {"type": "TevrinLuna", "assetLink": "luna.bundle", "version": 1, "parent": {"ref": "sitio"}, "loading": {"ref": "cargando"}}],
             "children": [{"id": "sitio", "name": "ContenidoLunaSitio"},
                          {"id": "cargando", "name": "CargandoLuna", "components": [{"type": "Renderer"}]}]}]})"));
        run.world->frame(1.0 / 60);
        run.world->tracker().report("Luna", runtime::TargetStatus::Tracked, runtime::StatusInfo::Normal);
    };
    // There is no GaveUp here: a transfer stopped by a time limit shows up as a download error.
    // The second message covers bytes that arrived but do not load as a bundle.
    bundle.judge = [](Run& run, const Endpoint&, const std::vector<std::string>&) {
        if (auto* e = firstLog(run, "WWW download had an error:"))
            return Outcome{Outcome::Error, e->time, e->detail};
        if (auto* e = firstLog(run, "cannot load bundle "))
            return Outcome{Outcome::Error, e->time, e->detail};
        auto* handler = run.world->findIncludingInactive("ImageTarget_Luna")
                            ->getComponent<tarvena::RemoteContentHandler>();
        // Both the handler's flag and the cloned object are required, so a flag set without
        // content does not pass.
        if (handler->contentInstantiated && run.world->findIncludingInactive("ContenidoLuna(Clone)"))
            return Outcome{Outcome::Correct, 0, {}};
        return Outcome{};
    };
    list.push_back(bundle);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path source = TARVENA_SOURCE_DIR;
    const fs::path binary = TARVENA_BINARY_DIR;
    // The process id keeps two harnesses running side by side out of each other's folders.
    const fs::path scratch =
        fs::temp_directory_path() / ("tarvena-network-faults-" + std::to_string(::getpid()));
    // Must be a multiple of the batch size, because each batch indexes a full 25 runs: with 90,
    // the last batch would reach run 99.
    constexpr int kRuns = 100;
    constexpr int kBatch = 25;
    constexpr double kFrame = 1.0 / 60;
    bool allGood = true;
    std::printf("%-16s %-15s %6s %6s %6s %6s %6s %10s  %s\n", "endpoint", "fault", "error", "gaveup", "right",
                "as-got", "hung", "late(ms)", "first error");
    for (const Endpoint& endpoint : endpoints(source, binary)) {
        // An endpoint's name as the only argument plays that one alone.
        if (argc > 1 && std::string(argv[1]) != endpoint.name) continue;
        FaultServer server(endpoint.good);
        for (const auto& [fault, faultName] : kFaults) {
            server.setFault(fault);
            server.clearBodies();
            const int port = fault == Fault::Refused ? closedPort() : server.port();
            const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
            // Sized once and not grown afterwards, as the worlds' sinks point at these elements.
            std::vector<Run> runs(kRuns);
            // In batches, so that a frame of every run in a batch fits in a frame's time.
            for (int first = 0; first < kRuns; first += kBatch) {
                for (int i = first; i < first + kBatch; ++i) {
                    runs[i].folder = scratch / std::to_string(i);
                    fs::create_directories(runs[i].folder);
                    endpoint.launch(runs[i], base);
                }
                // Frames for every run in step, paced to the wall clock, until each has ended.
                const auto start = Clock::now();
                int frame = 0;
                std::size_t open = kBatch;
                // Five seconds past the trickle limit: 12 s for the search, or 720 frames. A run
                // still open then counts as hung.
                const double cap = endpoint.trickleLimit + 5.0;
                while (open > 0 && frame * kFrame < cap) {
                    ++frame;
                    // Sleeps until a moment counted from the start, not for a fixed span, so one
                    // slow frame does not push back the rest; when behind, the sleep returns at
                    // once and the frames catch up.
                    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<double>(frame * kFrame)));
                    const auto posted = server.bodiesReceived();
                    const Clock::time_point thisFrame = Clock::now();
                    open = 0;
                    for (int i = first; i < first + kBatch; ++i) {
                        Run& run = runs[i];
                        // An ended run is not stepped again, which keeps its last frame times and
                        // last event as they were when it ended.
                        if (run.outcome.kind != Outcome::Pending) continue;
                        run.frameBefore = run.lastFrame;
                        run.lastFrame = thisFrame;
                        run.world->frame(kFrame);
                        run.outcome = endpoint.judge(run, endpoint, posted);
                        if (run.outcome.kind == Outcome::Pending) ++open;
                    }
                }
                // Frees the server threads still holding this batch's connections; those of the
                // next batch note the new generation.
                server.releaseHeld();
            }
            std::map<Outcome::Kind, int> tally;
            // Values no run can reach: if late is unchanged at the end, nothing was timed and the
            // row shows a dash.
            double late = -1e9, early = 1e9;
            int lateRuns = 0;
            std::string firstError;
            for (Run& run : runs) {
                ++tally[run.outcome.kind];
                // From the moment the request went out to the frame that saw it end; on the wall
                // clock also whether the frame before began before the limit had passed, that is
                // whether the end was seen in the first frame after it.
                double elapsed = 0;
                bool firstFrameAfter = true;
                for (std::size_t i = 0; i < run.events.size(); ++i) {
                    if (run.events[i].kind != "web") continue;
                    if (!endpoint.wallClock) {
                        elapsed = run.outcome.at - run.events[i].time;
                    } else if (!run.wallTimes.empty()) {
                        // The run stopped being stepped once it ended, so its last event belongs
                        // to the frame that saw the end.
                        elapsed =
                            std::chrono::duration<double>(run.wallTimes.back() - run.wallTimes[i]).count();
                        const double before =
                            std::chrono::duration<double>(run.frameBefore - run.wallTimes[i]).count();
                        const double limit =
                            fault == Fault::Stall ? endpoint.stallLimit : endpoint.trickleLimit;
                        // With a 2 s limit and frames begun at 1.990 and 2.007, an end seen in the
                        // second passes, since 1.990 is below 2.003. Seen one frame later, the
                        // frame before is 2.007 and the run is late.
                        firstFrameAfter = before < limit + 0.003;
                    }
                    // The first request alone sets the start of the wait; later ones are ignored.
                    break;
                }
                const bool limited = fault == Fault::Stall || fault == Fault::Trickle;
                const double limit = fault == Fault::Stall ? endpoint.stallLimit : endpoint.trickleLimit;
                // Error counts beside GaveUp because the bundle's time limits are reported as
                // errors. A run that got its content is not timed.
                if (limited && (run.outcome.kind == Outcome::Error || run.outcome.kind == Outcome::GaveUp)) {
                    late = std::max(late, elapsed - limit);
                    early = std::min(early, elapsed - limit);
                    // Loopback's own latency (the first bytes, the transport's wake-up) is allowed 3 ms.
                    if (elapsed < limit - 1e-9) allGood = false;
                    // On the app's clock the end may come up to one frame after the limit; the
                    // tiny margin absorbs rounding.
                    if (endpoint.wallClock ? !firstFrameAfter : elapsed > limit + kFrame + 1e-9) {
                        allGood = false;
                        ++lateRuns;
                    }
                }
                if (firstError.empty() && !run.outcome.detail.empty()) firstError = run.outcome.detail;
            }
            // Hanging is the one outcome that fails a run by itself; the other failures come from
            // the timing checks above.
            if (tally[Outcome::Pending] > 0) allGood = false;
            // Smallest and largest overshoot in milliseconds, then the number of late runs: 0.004
            // s and 0.0163 s with none late print as "4..16 0x". A negative first figure means a
            // run gave up early.
            const std::string timing = late > -1e8
                                           ? std::to_string(static_cast<int>(early * 1000 + 0.5)) + ".." +
                                                 std::to_string(static_cast<int>(late * 1000 + 0.5)) + " " +
                                                 std::to_string(lateRuns) + "x"
                                           : "-";
            std::printf("%-16s %-15s %6d %6d %6d %6d %6d %10s  %.60s\n", endpoint.name, faultName,
                        tally[Outcome::Error], tally[Outcome::GaveUp], tally[Outcome::Correct],
                        tally[Outcome::AsReceived], tally[Outcome::Pending], timing.c_str(),
                        firstError.c_str());
            std::fflush(stdout);
            server.releaseHeld();
            // The worlds go before their folders are deleted, so none is still using its settings
            // or cache files.
            runs.clear();
            fs::remove_all(scratch);
        }
    }
    std::printf(allGood ? "every run ended in an error, a give-up on time or the content\n"
                        : "SOME RUNS HUNG OR GAVE UP OFF TIME\n");
    // The exit status lets a script tell a failed session without reading the table.
    return allGood ? 0 : 1;
}

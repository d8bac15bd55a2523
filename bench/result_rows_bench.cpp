// Thirty result rows whose pictures come from loopback: the wall time of filling them all at once
// beside the sum of thirty rows filled one at a time. The rows download in parallel, so all thirty
// should take well under the sum. Measured against the reference server, and against a plain server
// of the same pictures that closes each connection after its reply, which shows what the client
// itself achieves when the server does not hold idle kept-alive connections.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/AppClasses.h"
#include "catalogue/ConexionBDD.h"
#include "catalogue/RellenarResultados.h"
#include "platform/core/World.h"
#include "platform/web/CurlTransport.h"
#include "platform/web/WorldWeb.h"
#include "server/ReferenceServer.h"
#include "server/SampleCatalogue.h"

namespace {

constexpr std::size_t kRows = 30;
using Clock = std::chrono::steady_clock;

// One record of a search reply for a stamp of the sample catalogue whose picture is at `link`.
std::string replyRecord(const tarvena::CatalogueStamp& s, const std::string& link) {
    return s.nombre + ";" + s.tema + ";" + s.year + ";" + link + ";" + s.descripcion + ";" + s.tarifa + ";";
}

class Loopback {
public:
    Loopback() {
        folder_ = std::filesystem::temp_directory_path() / "tarvena-rows-bench";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        server_ = std::make_unique<tarvena::ReferenceServer>(
            tarvena::ServerOptions{.catalogue = folder_ / "c.sqlite"});
        if (auto started = server_->start(); !started) throw std::runtime_error(started.error().message);
        const auto& stamps = tarvena::SampleCatalogue::stamps();
        if (stamps.size() < kRows) throw std::runtime_error("the sample catalogue has fewer than 30 stamps");
        for (std::size_t i = 0; i < kRows; ++i)
            records_.push_back(
                replyRecord(stamps[i], server_->baseUrl() + "PHPSellos/imagenes/" + stamps[i].picture));
    }
    ~Loopback() {
        server_->stop();
        std::filesystem::remove_all(folder_);
    }
    const std::vector<std::string>& records() const { return records_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<tarvena::ReferenceServer> server_;
    std::vector<std::string> records_;
};

Loopback& loopback() {
    static Loopback l;
    return l;
}

// The same thirty pictures, one request per connection.
class PlainPictureServer {
public:
    PlainPictureServer() {
        for (std::size_t i = 0; i < kRows; ++i) pictures_.push_back(tarvena::SampleCatalogue::picture(i));
        http_.set_keep_alive_max_count(1);
        http_.set_tcp_nodelay(true);
        http_.set_socket_options([this](socket_t socket) { listening_ = socket; });
        http_.Get(R"(/p/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const auto& picture = pictures_.at(std::stoul(request.matches[1]));
            response.set_content(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size(),
                                 picture.contentType);
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        // The library listens with a backlog of 5: thirty connections at once would see dropped SYNs
        // and a second's retransmit. Listening again on Linux only raises the backlog.
        ::listen(listening_, 64);
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto& stamps = tarvena::SampleCatalogue::stamps();
        for (std::size_t i = 0; i < kRows; ++i)
            records_.push_back(replyRecord(
                stamps[i], "http://127.0.0.1:" + std::to_string(port_) + "/p/" + std::to_string(i)));
    }
    ~PlainPictureServer() {
        http_.stop();
        thread_.join();
    }
    const std::vector<std::string>& records() const { return records_; }

private:
    std::vector<tarvena::StampPicture> pictures_;
    httplib::Server http_;
    socket_t listening_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::string> records_;
};

PlainPictureServer& plainServer() {
    static PlainPictureServer s;
    return s;
}

// A search screen reduced to what filling rows needs: the client, the panel and the row template.
class Rows {
public:
    Rows() {
        tarvena::registerAppClasses(world_.classes());
        runtime::installWeb(world_, std::make_shared<runtime::WebClient>(
                                        std::make_unique<runtime::CurlTransport>(), nullptr));
        auto* fila = world_.createObject("FilaSello", nullptr, true);
        fila->setTag("BotonBuscador");
        world_.createObject("ImagenFila", &fila->transform())->addComponent<runtime::Image>();
        fila->addComponent<tarvena::RellenarResultados>();
        panel_ = world_.createObject("Contenido");
        client_ = world_.createObject("ConexionBDD")->addComponent<tarvena::ConexionBDD>();
        client_->plantillaFila = fila;
        client_->tfPanelCargarDatos = &panel_->transform();
    }

    // Fills rows for a reply of `records` and runs frames until every row shows its picture; returns
    // the wall time.
    Clock::duration fill(const std::vector<std::string>& records) {
        client_->BorrarResultadosAnteriores();
        world_.frame(0.001);
        std::string reply = "3;";
        for (const auto& r : records) reply += r;
        const auto start = Clock::now();
        client_->listaSellos.add(std::move(reply));
        client_->VerRegistros();
        while (!allPictured()) {
            world_.frame(0.001);
            if (Clock::now() - start > std::chrono::seconds(20))
                throw std::runtime_error("pictures never came");
        }
        return Clock::now() - start;
    }

private:
    bool allPictured() {
        for (auto* row : panel_->transform().children())
            if (!row->object().child(0)->getComponent<runtime::Image>()->sprite()) return false;
        return true;
    }

    runtime::World world_;
    runtime::SceneObject* panel_ = nullptr;
    tarvena::ConexionBDD* client_ = nullptr;
};

// `wall_ratio` is the time of all thirty rows together over the sum of thirty rows one by one.
void measure(benchmark::State& state, const std::vector<std::string>& records) {
    Rows rows;
    Clock::duration together{}, oneByOne{};
    for (auto _ : state) {
        together += rows.fill(records);
        for (const auto& record : records) oneByOne += rows.fill({record});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["all_ms"] = std::chrono::duration<double, std::milli>(together).count() / n;
    state.counters["sum_ms"] = std::chrono::duration<double, std::milli>(oneByOne).count() / n;
    state.counters["wall_ratio"] =
        std::chrono::duration<double>(together).count() / std::chrono::duration<double>(oneByOne).count();
}

void BM_ThirtyRowsFromTheReferenceServer(benchmark::State& state) {
    measure(state, loopback().records());
}
BENCHMARK(BM_ThirtyRowsFromTheReferenceServer)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ThirtyRowsFromAPlainServer(benchmark::State& state) {
    measure(state, plainServer().records());
}
BENCHMARK(BM_ThirtyRowsFromAPlainServer)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

/*
 * Starts the servers that a deployment needs, each as a child process on a loopback port with its
 * files in a given folder. Each start() follows the same path: pick or take a port, launch the
 * process, then poll until it is ready, has ended or runs out of time. On failure it returns null
 * and puts the reason in whyNot. The caller owns the returned object, which in turn owns the child
 * process. The free functions read files, query PostgreSQL and find a free port.
 */
#pragma once
#include <fmt/format.h>
#include <glob.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "tests/deploy/ChildProcess.h"

namespace tarvena::testing {

// A file that cannot be opened reads as an empty string, so an output file can be polled before it
// exists.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows of a PostgreSQL query as text.
inline std::vector<std::vector<std::string>> postgresRows(const std::string& uri, const std::string& sql) {
    // When the connection or the query fails, the result has no tuples and the caller gets an
    // empty list, as for an empty table.
    PGconn* connection = PQconnectdb(uri.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < PQntuples(result); ++row) {
        std::vector<std::string> values;
        // An SQL NULL comes out as an empty string here.
        for (int column = 0; column < PQnfields(result); ++column)
            values.emplace_back(PQgetvalue(result, row, column));
        rows.push_back(values);
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

// A port nobody listens on now (the kernel's pick; another process could take it before we do).
inline int freePort() {
    // sin_port stays 0 in the cleared address, so bind() lets the kernel choose, and getsockname()
    // writes the chosen port back into address. The socket is closed before returning, or the
    // server could not bind the port itself.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Polls ready() every 20 ms and gives up as soon as the process has ended, so a server that fails
// at once does not cost the whole limit. ready() is asked first, so its success counts even if the
// process has just ended. False means ended or timed out.
template <class Ready>
bool waitUntil(Ready&& ready, ChildProcess& process, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        if (!process.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A throw-away PostgreSQL cluster in a folder of its own, on a free loopback port, run as the
// "postgres" user when the test runs as root (the server refuses to run as root).
class PostgresCluster {
public:
    // Nothing, with the reason in `whyNot`, when the cluster cannot be made or started.
    // `durable`: every commit reaches the disk, as in production; tests run without that.
    static std::unique_ptr<PostgresCluster> start(const std::filesystem::path& folder, std::string& whyNot,
                                                  bool durable = false) {
        const std::string bin = serverFolder();
        if (bin.empty()) {
            whyNot = "PostgreSQL's server programs are not installed (initdb under /usr/lib/postgresql)";
            return nullptr;
        }
        auto cluster = std::unique_ptr<PostgresCluster>(new PostgresCluster(folder));
        if (::geteuid() == 0) {
            const passwd* account = ::getpwnam("postgres");
            if (account == nullptr) {
                whyNot = "running as root and there is no postgres user to run the database server as";
                return nullptr;
            }
            // Kept in the cluster because initdb and the server must both run as this user. The
            // folder is handed to it as well, or initdb could not create the data folder inside.
            cluster->user_ = ChildProcess::User{account->pw_uid, account->pw_gid};
            std::filesystem::create_directories(folder);
            [[maybe_unused]] int ignored = ::chown(folder.c_str(), account->pw_uid, account->pw_gid);
        }
        const auto log = folder / "postgres.log";
        {
            // The user name matches the one in uri(), and trust lets it log in without a password.
            // -N skips waiting for the files to reach the disk.
            ChildProcess initdb({bin + "/initdb", "-D", (folder / "data").string(), "-U", "tarvena",
                                 "--auth=trust", "--encoding=UTF8", "--locale=C", "-N"},
                                folder / "initdb.out", log, cluster->user_);
            if (initdb.wait() != 0) {
                whyNot = "initdb failed: " + readText(log);
                return nullptr;
            }
        }
        cluster->port_ = freePort();
        // The Unix socket goes into the cluster's folder, since the server may not be allowed to
        // write to its default place. This process makes the folder, so as root it has to hand it
        // to the server's user too.
        std::filesystem::create_directories(folder / "socket");
        if (cluster->user_) {
            [[maybe_unused]] int ignored =
                ::chown((folder / "socket").c_str(), cluster->user_->uid, cluster->user_->gid);
        }
        cluster->server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{bin + "/postgres", "-D", (folder / "data").string(), "-p",
                                     std::to_string(cluster->port_), "-k", (folder / "socket").string(), "-c",
                                     "listen_addresses=127.0.0.1", "-c", durable ? "fsync=on" : "fsync=off",
                                     "-c", "max_connections=200"},
            folder / "postgres.out", log, cluster->user_);
        // initdb creates the postgres database, so it can be named before any other exists.
        // PQping() needs no valid login and reports OK once the server accepts connections.
        const std::string probe = cluster->uri("postgres");
        if (!waitUntil([&] { return PQping(probe.c_str()) == PQPING_OK; }, *cluster->server_)) {
            whyNot = "the PostgreSQL server did not start: " + readText(log);
            return nullptr;
        }
        return cluster;
    }

    std::string uri(const std::string& database) const {
        return fmt::format("postgresql://tarvena@127.0.0.1:{}/{}", port_, database);
    }

    // A new empty database; its address.
    pid_t pid() const { return server_->pid(); }  // the postmaster; the backends are its children

    // The name goes into the SQL unquoted, where PostgreSQL folds it to lower case, while the
    // returned address keeps it as given. It therefore has to be a plain lower-case identifier,
    // such as answers.
    std::string createDatabase(const std::string& name) {
        PGconn* connection = PQconnectdb(uri("postgres").c_str());
        PGresult* result = PQexec(connection, fmt::format("CREATE DATABASE {}", name).c_str());
        PQclear(result);
        PQfinish(connection);
        return uri(name);
    }

    // server_ is empty when start() gave up before launching it. SIGINT makes PostgreSQL drop its
    // clients instead of waiting for them, and the wait gives it up to 10 seconds to close its
    // files.
    ~PostgresCluster() {
        if (server_) {
            server_->signal(SIGINT);  // fast shutdown
            server_->wait(std::chrono::seconds(10));
        }
    }

private:
    explicit PostgresCluster(std::filesystem::path folder) : folder_(std::move(folder)) {}

    static std::string serverFolder() {
        glob_t found{};
        std::string folder;
        // glob() sorts its matches as text, so with versions 14 and 16 installed the last one is
        // 16. The result is the bin folder, or empty when nothing matches.
        if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
            folder = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
        }
        ::globfree(&found);
        return folder;
    }

    std::filesystem::path folder_;
    // Set only when running as root; without it the children are started with no change of user
    // asked for.
    std::optional<ChildProcess::User> user_;
    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
};

// `tarvena serve` as its own process.
class ServeProcess {
public:
    static std::unique_ptr<ServeProcess> start(const std::filesystem::path& folder, const std::string& name,
                                               std::vector<std::string> options, std::string& whyNot) {
        auto serve = std::unique_ptr<ServeProcess>(new ServeProcess);
        serve->port_ = freePort();
        std::vector<std::string> argv = {TARVENA_PROGRAM, "serve", "--port", std::to_string(serve->port_)};
        argv.insert(argv.end(), options.begin(), options.end());
        const auto out = folder / (name + ".out");
        const auto err = folder / (name + ".err");
        serve->process_ = std::make_unique<ChildProcess>(argv, out, err);
        // The server counts as started once Serving appears in its output file, so that word in
        // the program's output must stay.
        if (!waitUntil([&] { return readText(out).find("Serving") != std::string::npos; },
                       *serve->process_)) {
            whyNot = "tarvena serve did not start: " + readText(err);
            return nullptr;
        }
        return serve;
    }

    int port() const { return port_; }
    ChildProcess& process() { return *process_; }

private:
    ServeProcess() = default;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

// nginx on a free loopback port with the site of deploy/nginx in front of `backends`, serving `root`.
class NginxFront {
public:
    static std::unique_ptr<NginxFront> start(const std::filesystem::path& folder, int port,
                                             const std::filesystem::path& root,
                                             const std::vector<int>& backends, std::string& whyNot,
                                             const std::string& workerProcesses = "2") {
        const std::filesystem::path program = "/usr/sbin/nginx";
        if (!std::filesystem::exists(program)) {
            whyNot = "nginx is not installed (/usr/sbin/nginx)";
            return nullptr;
        }
        auto front = std::unique_ptr<NginxFront>(new NginxFront);
        front->port_ = port;
        const auto conf = folder / "conf";
        std::filesystem::create_directories(conf);
        std::filesystem::create_directories(folder / "temp");
        // nginx resolves the relative include below against the folder of nginx.conf, so the
        // site's files are copied next to it.
        std::filesystem::copy(
            std::filesystem::path(TARVENA_SOURCE_DIR) / "deploy" / "nginx" / "tarvena", conf / "tarvena",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::string upstream;
        for (const int backend : backends) upstream += fmt::format("        server 127.0.0.1:{};\n", backend);
        // Doubled braces are literal ones for fmt. daemon off keeps nginx in the foreground, so
        // the child process is the master itself and can be watched. The temp paths point into
        // this folder, so the system's own are not needed. The stream is a temporary, closed at
        // the end of the statement, so the file is complete before nginx reads it.
        std::ofstream(conf / "nginx.conf") << fmt::format(
            R"(daemon off;
worker_processes {4};
pid {0}/nginx.pid;
error_log {0}/error.log;
events {{ worker_connections 1024; }}
http {{
    access_log off;
    client_body_temp_path {0}/temp/body;
    proxy_temp_path {0}/temp/proxy;
    fastcgi_temp_path {0}/temp/fastcgi;
    uwsgi_temp_path {0}/temp/uwsgi;
    scgi_temp_path {0}/temp/scgi;
    upstream tarvena_catalogue {{
{1}        keepalive 32;
    }}
    server {{
        listen 127.0.0.1:{2};
        root {3};
        include tarvena/locations.inc;
    }}
}}
)",
            folder.string(), upstream, front->port_, root.string(), workerProcesses);
        front->process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{program.string(), "-p", folder.string(), "-c",
                                     (conf / "nginx.conf").string(), "-e", (folder / "error.log").string()},
            folder / "nginx.out", folder / "nginx.err");
        // A successful connect is the sign that nginx is ready, so no output has to be read for
        // it. Each try uses a new socket and closes it.
        auto listening = [port] {
            const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool connected =
                ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            return connected;
        };
        if (!waitUntil(listening, *front->process_)) {
            whyNot =
                "nginx did not start: " + readText(folder / "nginx.err") + readText(folder / "error.log");
            return nullptr;
        }
        return front;
    }

    int port() const { return port_; }
    // Ends in a slash, as the embedded address in the tests does, so one can be replaced by the
    // other in a program's output.
    std::string url() const { return fmt::format("http://127.0.0.1:{}/", port_); }
    pid_t pid() const { return process_->pid(); }  // the master; its workers are its children

private:
    NginxFront() = default;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace tarvena::testing

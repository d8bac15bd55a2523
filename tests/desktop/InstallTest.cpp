// The install and its Debian package: the program finds its files relative to itself, wherever
// the installed tree is put, and plays as the build tree's program does with the source and build
// trees out of its reach.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <regex>

#include "tests/e2e/ProgramRun.h"

namespace {

// Runs a shell command; its standard output and standard error together, and its exit status.
e2e::Run shell(const std::string& cmd) {
    e2e::Run r{};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The program started from another folder with none of the variables that point it elsewhere.
std::string playCommand(const std::filesystem::path& program, const std::filesystem::path& data,
                        const std::string& extra = "") {
    return "cd / && env -u TARVENA_HOME -u TARVENA_CONTENT " + program.string() + " play --data " +
           data.string() + " " + extra;
}

// Whether a command can be run with the source and build trees out of its reach: in a mount
// namespace of its own (which needs no rights a user lacks, where the system allows user
// namespaces), each tree covered by an empty folder that only it sees. The other tests, running
// meanwhile, still see both. The scratch folder must lie outside them. The sanitizers' lists of
// what they let pass, which a sanitizer build's tests name by their place in the source tree, are
// kept in `scratch` to be put back there: the sanitizer reads them, never the program.
bool treesCanBeHidden(const std::filesystem::path& scratch) {
    const auto inside = [&](const std::string& tree) { return scratch.string().rfind(tree + "/", 0) == 0; };
    if (inside(TARVENA_SOURCE_DIR) || inside(TARVENA_BINARY_DIR) ||
        shell("unshare --user --map-root-user --mount true").status != 0)
        return false;
    std::filesystem::create_directories(scratch / "sanitizer-lists");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TARVENA_SOURCE_DIR) / "tests"))
        if (entry.path().extension() == ".supp")
            std::filesystem::copy_file(entry.path(), scratch / "sanitizer-lists" / entry.path().filename());
    return true;
}

// `cmd` (which holds no single quote) run so, when `hide`; the trees are checked gone first.
std::string withTheTreesHidden(const std::string& cmd, const std::filesystem::path& scratch, bool hide) {
    if (!hide) return cmd;
    const std::string source = TARVENA_SOURCE_DIR, binary = TARVENA_BINARY_DIR;
    return "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs hidden " + binary +
           " && mount -t tmpfs hidden " + source + " && test ! -e " + source +
           "/CMakeLists.txt && test ! -e " + binary + "/CMakeCache.txt && mkdir " + source +
           "/tests && cp -R " + (scratch / "sanitizer-lists").string() + "/. " + source + "/tests && " + cmd +
           "'";
}

// The four runs are apart from each other (each its own data folder and server), so they run at once.
// The installed program's, when `hide`, cannot reach the source and build trees.
void expectPlaysAsTheBuildTree(const std::filesystem::path& installed, const std::filesystem::path& scratch,
                               bool hide) {
    struct Tour {
        std::string extra;
        std::future<e2e::Run> built, copy;
    };
    std::vector<Tour> tours;
    for (const std::string extra : {"", "--offline"})
        tours.push_back(
            {extra,
             std::async(std::launch::async, shell,
                        playCommand(TARVENA_PROGRAM, scratch / ("built" + extra), extra)),
             std::async(std::launch::async, shell,
                        withTheTreesHidden(playCommand(installed, scratch / ("installed" + extra), extra),
                                           scratch, hide))});
    for (auto& tour : tours) {
        SCOPED_TRACE("tour " + tour.extra);
        const auto built = tour.built.get();
        const auto copy = tour.copy.get();
        ASSERT_EQ(built.status, 0) << built.out;
        ASSERT_EQ(copy.status, 0) << copy.out;
        EXPECT_GT(std::count(copy.out.begin(), copy.out.end(), '\n'), 100);
        EXPECT_EQ(copy.out, built.out);
    }
}

TEST(Install, ACopiedInstallFindsItsFilesAndPlaysTheTour) {
    TemporaryFolder scratch;
    const auto prefix = scratch.path() / "prefix";
    const auto installed = shell(std::string(TARVENA_CMAKE) + " --install " + TARVENA_BINARY_DIR +
                                 " --prefix " + prefix.string() + " --strip");
    ASSERT_EQ(installed.status, 0) << installed.out;
    // Put somewhere else than it was installed to.
    const auto moved = scratch.path() / "elsewhere" / "tarvena";
    std::filesystem::create_directories(moved.parent_path());
    std::filesystem::rename(prefix, moved);

    for (const char* file :
         {"bin/tarvena", "share/tarvena/scenes/build.json", "share/tarvena/scenarios/tour.scn",
          "share/tarvena/assets/StreamingAssets/ImageTargets/La_Cama_Sol.dat",
          "share/tarvena/assets/stamps/Luna.png", "share/tarvena/content/luna.bundle",
          "share/tarvena/stamp-sheet.pdf", "share/doc/tarvena/copyright"})
        EXPECT_TRUE(std::filesystem::is_regular_file(moved / file)) << file;
#ifndef __SANITIZE_ADDRESS__
    // Nothing in the program or its modules names the trees it was built from. (A sanitizer build
    // records its sources' names for its own reports, so only a plain build is held to this.)
    std::vector<std::filesystem::path> binaries{moved / "bin/tarvena"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(moved / "lib"))
        if (entry.path().extension() == ".so") binaries.push_back(entry.path());
    ASSERT_GE(binaries.size(), 2u);
    for (const auto& binary : binaries) {
        const std::string bytes = readBytes(binary);
        EXPECT_EQ(bytes.find(TARVENA_SOURCE_DIR), std::string::npos) << binary;
        EXPECT_EQ(bytes.find(TARVENA_BINARY_DIR), std::string::npos) << binary;
    }
#endif

    const bool hide = treesCanBeHidden(scratch.path());
    expectPlaysAsTheBuildTree(moved / "bin/tarvena", scratch.path(), hide);
    // Its modules are found beside it too.
    const auto printed =
        shell(withTheTreesHidden("cd / && " + (moved / "bin/tarvena").string() + " print-stamps " +
                                     (scratch.path() / "sheet.pdf").string(),
                                 scratch.path(), hide));
    EXPECT_EQ(printed.status, 0) << printed.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path() / "sheet.pdf"));
    if (!hide)
        GTEST_SKIP() << "played with the source and build trees in reach: no mount namespace of its own";
}

TEST(Install, TheDebianPackageListsDebiansRuntimePackagesAndPlays) {
    TemporaryFolder scratch;
    const auto packed = shell(std::string(TARVENA_CPACK) + " -G DEB -B " + scratch.path().string() +
                              " --config " + TARVENA_BINARY_DIR + "/CPackConfig.cmake");
    ASSERT_EQ(packed.status, 0) << packed.out;
    std::filesystem::path deb;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << packed.out;

    const auto depends = shell("dpkg-deb --field " + deb.string() + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.out;
    // Read off the program and its modules: the libraries it links, as Debian names their packages;
    // and those it opens by name.
    for (const char* package : {"libc6 \\(", "libstdc\\+\\+6 \\(", "libcurl4 \\(", "libsqlite3-0 \\(",
                                "libopencv-core406 \\(", "libcairo2 \\(", "libegl1", "libgles2"})
        EXPECT_TRUE(std::regex_search(depends.out, std::regex(std::string("(^|, )") + package)))
            << package << " in " << depends.out;

    // Unpacked into an empty root, as dpkg would install it, the program plays from there.
    const auto root = scratch.path() / "root";
    const auto unpacked = shell("dpkg-deb -x " + deb.string() + " " + root.string());
    ASSERT_EQ(unpacked.status, 0) << unpacked.out;
    // Debian's checker reads the package while the unpacked program plays.
    const bool haveLintian = shell("command -v lintian").status == 0;
    std::future<e2e::Run> linted;
    if (haveLintian)
        linted = std::async(std::launch::async, shell, "lintian --no-tag-display-limit " + deb.string());
    const bool hide = treesCanBeHidden(scratch.path());
    expectPlaysAsTheBuildTree(root / "usr/bin/tarvena", scratch.path(), hide);

    if (!hide)
        GTEST_SKIP() << "played with the source and build trees in reach: no mount namespace of its own";
    if (!haveLintian) GTEST_SKIP() << "lintian is not installed";
    const auto lint = linted.get();
    EXPECT_FALSE(std::regex_search(lint.out, std::regex("^[EW]: ", std::regex::multiline))) << lint.out;
}

}  // namespace

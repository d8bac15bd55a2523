#pragma once
#include <cstddef>

namespace tarvena::testing {

// Injects faults into the calls that change files (creating, writing, flushing, closing a file
// written to, renaming, making folders, unlinking), for the code this test executable runs. While
// armed, every such call is counted; the one with the chosen number fails as planned. The libc
// functions of the same names are replaced in this executable only.
struct FileFaults {
    enum class Kind {
        None,
        Eio,         // the call fails with EIO
        NoSpace,     // ENOSPC
        TooLarge,    // EFBIG, as a file-size limit gives
        ShortWrite,  // the Nth write writes half of what it was given (writes only)
        KillBefore,  // the process dies before the Nth sync point (a flush or a rename)
        KillAfter,   // ... or right after it
    };
    struct Counts {
        std::size_t calls = 0;   // every call that changes files
        std::size_t writes = 0;  // write and writev
        std::size_t syncs = 0;   // fsync, fdatasync, rename
    };

    // From now on, fail the `at`-th call of the kind's sort (1-based) with `kind`.
    static void arm(Kind kind, std::size_t at);
    // Stops counting; returns what was counted since arm() and whether the fault was injected.
    static Counts disarm(bool* injected = nullptr);
};

}  // namespace tarvena::testing

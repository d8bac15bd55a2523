#pragma once
#include <memory>
#include <string>

#include "platform/files/Result.h"

namespace runtime {

// Opens an address in the user's browser by starting an opener program (xdg-open, or whatever
// the run names) with the address as its one argument: no shell in between, so nothing in the
// address is ever read as a command. The opener runs on its own; it is reaped later, never
// waited for on the frame. Its standard input and output are closed off so it cannot read the
// terminal or write into the trace.
class BrowserLauncher {
public:
    explicit BrowserLauncher(std::string opener = "xdg-open");

    // Starts the opener, or says why it could not be started.
    Result<void> operator()(const std::string& url) const;

    // Waits for every opener started so far (for tests and orderly ends).
    void waitAll() const;
    const std::string& opener() const { return opener_; }

private:
    struct Children;
    std::string opener_;
    std::shared_ptr<Children> children_;  // shared by copies: Device keeps one in a std::function
};

}  // namespace runtime
